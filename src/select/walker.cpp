#include "select/walker.h"

namespace tessaron {

// One directory being walked: its entries, listed whole when it was
// entered, and while it has one, its handle to open them by name.
struct Walker::Frame {
  // The directory's handle: the one it was listed with, or, once that was
  // closed early, one opened again to open an entry by name; kNoDir if none.
  platform::DirHandle fd = platform::kNoDir;
  platform::DirEntries listing;
  size_t next = 0;
  size_t child_prefix = 0;  // length of the path up to its children's names
  size_t child_depth = 0;
};

Walker::Walker(std::string_view root) : root_(root) {}

Walker::~Walker() {
  for (size_t k = 0; k < depth_; ++k) {
    if (frames_[k].fd >= 0) platform::close_dir(frames_[k].fd);
  }
}

bool Walker::next(WalkEntry& entry) {
  if (!started_) {
    started_ = true;
    return start(entry);
  }
  if (enter_next_) {
    enter_next_ = false;
    enter_directory(enter_as_root_);
  }
  while (depth_ > 0) {
    Frame& top = frames_[depth_ - 1];
    if (top.next == top.listing.entries.size()) {
      leave_directory();
      continue;
    }
    const platform::DirEntries::Entry& listed = top.listing.entries[top.next++];
    path_.resize(top.child_prefix);
    path_.append(top.listing.names.data() + listed.name);
    fill(entry, top.child_prefix, listed.type, top.child_depth);
    if (listed.type == EntryType::kDirectory) {
      enter_next_ = true;
      enter_as_root_ = false;
    }
    return true;
  }
  return false;
}

bool Walker::start(WalkEntry& entry) {
  // The empty root names nothing, and a text with a NUL byte cannot be a path.
  if (root_.empty() || root_.find('\0') != std::string::npos) return false;
  path_ = root_;
  EntryType type;
  bool enter = false;
  if (!platform::root_type(path_.c_str(), type, enter)) return false;
  size_t slash = path_.rfind('/');
  fill(entry, slash == std::string::npos ? 0 : slash + 1, type, 0);
  enter_next_ = enter;
  enter_as_root_ = true;
  return true;
}

void Walker::enter_directory(bool is_root) {
  if (open_dirs_ == kMaxOpenDirs) close_oldest();
  if (frames_.size() == depth_) frames_.emplace_back();
  Frame& frame = frames_[depth_];
  // The root by its text, links followed; below it, an entry listed as a
  // directory that has become a link since is not followed.
  const platform::Place at = is_root ? platform::Place{platform::kNoDir, path_.c_str(), path_.c_str()} : locate();
  ++dir_opens_;
  platform::DirHandle fd = platform::open_and_list(at, is_root, frame.listing, listing_);
  if (fd == platform::kNoDir) return;
  frame.fd = fd;
  frame.next = 0;
  frame.child_depth = is_root ? 1 : frames_[depth_ - 1].child_depth + 1;
  // Below the root every path ends in a name; a root that already ends in
  // "/" gets no second one.
  if (path_.back() != '/') path_.push_back('/');
  frame.child_prefix = path_.size();
  ++depth_;
  ++open_dirs_;
}

void Walker::leave_directory() {
  Frame& top = frames_[depth_ - 1];
  if (top.fd >= 0) {
    // A parent whose handle was closed and whose path is too long to open
    // in one piece is reached from here, before this handle goes: opening
    // it from the root again would make a deep walk quadratic.
    if (depth_ >= 2) {
      Frame& parent = frames_[depth_ - 2];
      if (parent.fd < 0 && !platform::path_fits(parent.child_prefix)) {
        const std::string name = path_.substr(parent.child_prefix, top.child_prefix - 1 - parent.child_prefix);
        ++dir_opens_;
        parent.fd = platform::open_parent(top.fd, name.c_str());
        if (parent.fd >= 0) ++open_dirs_;
      }
    }
    platform::close_dir(top.fd);
    top.fd = platform::kNoDir;
    --open_dirs_;
  }
  --depth_;
}

void Walker::close_oldest() {
  // Handles are closed oldest first, so the frames holding one are always
  // the newest: the oldest of them sits just below the rest.
  Frame& frame = frames_[depth_ - open_dirs_];
  --open_dirs_;
  platform::close_dir(frame.fd);
  frame.fd = platform::kNoDir;
  read_ahead_entries_ += frame.listing.entries.size() - frame.next;
}

EntryLocation Walker::locate() {
  // The entry's parent is the newest frame (the root entry has none), and
  // the entry is looked up by its name in it.
  if (depth_ == 0) return {platform::kNoDir, path_.c_str(), path_.c_str()};
  Frame& top = frames_[depth_ - 1];
  const char* name = path_.c_str() + top.child_prefix;
  // Its handle was closed, and so were those of all the frames below it.
  // One handle opened again serves every entry of the rest of this
  // directory.
  if (top.fd < 0) {
    top.fd = reopen_top();
    // Fails as the path does.
    if (top.fd < 0) return {platform::kNoDir, path_.c_str(), path_.c_str()};
    ++open_dirs_;
  }
  return {top.fd, name, path_.c_str()};
}

platform::DirHandle Walker::reopen_top() {
  // Every frame is closed here. By the whole path when the system takes it
  // in one piece; a longer one is followed a directory at a time, never
  // holding more than two handles.
  const Frame& top = frames_[depth_ - 1];
  std::string dir_path = path_.substr(0, top.child_prefix);
  ++dir_opens_;
  if (platform::path_fits(dir_path.size())) {
    return platform::open_dir({platform::kNoDir, dir_path.c_str(), dir_path.c_str()});
  }
  platform::DirHandle fd = platform::open_dir({platform::kNoDir, root_.c_str(), root_.c_str()});
  for (size_t k = 1; fd >= 0 && k < depth_; ++k) {
    size_t start = frames_[k - 1].child_prefix;
    std::string name = path_.substr(start, frames_[k].child_prefix - 1 - start);
    std::string below = path_.substr(0, frames_[k].child_prefix - 1);
    ++dir_opens_;
    platform::DirHandle next = platform::open_dir({fd, name.c_str(), below.c_str()});
    platform::close_dir(fd);
    fd = next;
  }
  return fd;
}

void Walker::fill(WalkEntry& entry, size_t name_start, EntryType type, size_t depth) {
  entry.path = path_;
  entry.name = std::string_view(path_).substr(name_start);
  entry.type = type;
  entry.depth = depth;
}

}  // namespace tessaron
