#include "select/walker.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaron {
namespace {

EntryType type_from_mode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::kRegular;
  if (S_ISDIR(mode)) return EntryType::kDirectory;
  if (S_ISLNK(mode)) return EntryType::kSymlink;
  return EntryType::kOther;
}

bool is_dot_or_dot_dot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The type of a listed entry: the one the kernel gave with the listing, and
// only when it gave none, the entry's own status (links not followed).
// False when the entry cannot be examined.
bool listed_type(DIR* dir, const dirent& d, EntryType& type) {
  switch (d.d_type) {
    case DT_REG:
      type = EntryType::kRegular;
      return true;
    case DT_DIR:
      type = EntryType::kDirectory;
      return true;
    case DT_LNK:
      type = EntryType::kSymlink;
      return true;
    case DT_UNKNOWN: {
      struct stat st;
      if (::fstatat(::dirfd(dir), d.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
      type = type_from_mode(st.st_mode);
      return true;
    }
    default:
      type = EntryType::kOther;
      return true;
  }
}

}  // namespace

// One directory being listed: through its open handle, or, once the handle
// had to be closed, from the entries read ahead into memory.
struct Walker::Frame {
  struct Stored {
    std::string name;
    EntryType type;
  };

  DIR* dir = nullptr;
  std::vector<Stored> rest;
  size_t next_rest = 0;
  size_t child_prefix = 0;  // length of the path up to its children's names
  size_t child_depth = 0;
};

Walker::Walker(std::string_view root) : root_(root) {}

Walker::~Walker() {
  for (Frame& frame : frames_) {
    if (frame.dir) ::closedir(frame.dir);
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
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    EntryType type;
    if (top.dir) {
      const dirent* d = ::readdir(top.dir);
      if (!d) {  // the end, or a listing error: either way this directory is done
        ::closedir(top.dir);
        --open_dirs_;
        frames_.pop_back();
        continue;
      }
      if (is_dot_or_dot_dot(d->d_name) || !listed_type(top.dir, *d, type)) continue;
      path_.resize(top.child_prefix);
      path_.append(d->d_name);
    } else {
      if (top.next_rest == top.rest.size()) {
        frames_.pop_back();
        continue;
      }
      const Frame::Stored& stored = top.rest[top.next_rest++];
      type = stored.type;
      path_.resize(top.child_prefix);
      path_.append(stored.name);
    }
    fill(entry, top.child_prefix, type, top.child_depth);
    if (type == EntryType::kDirectory) {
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
  struct stat st;
  if (::fstatat(AT_FDCWD, path_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  EntryType type = type_from_mode(st.st_mode);
  bool enter = type == EntryType::kDirectory;
  if (type == EntryType::kSymlink) {
    // A root that is a link to a directory is walked all the same.
    struct stat target;
    enter = ::stat(path_.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
  }
  size_t slash = path_.rfind('/');
  fill(entry, slash == std::string::npos ? 0 : slash + 1, type, 0);
  enter_next_ = enter;
  enter_as_root_ = true;
  return true;
}

void Walker::enter_directory(bool is_root) {
  if (open_dirs_ == kMaxOpenDirs) read_ahead_oldest();
  int fd;
  if (is_root) {
    fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else {
    // Listed as a directory; should it have become a link since, it is not
    // followed.
    EntryLocation at = locate();
    fd = ::openat(at.dir_fd, at.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  Frame frame;
  frame.dir = dir;
  frame.child_depth = is_root ? 1 : frames_.back().child_depth + 1;
  // Below the root every path ends in a name; a root that already ends in
  // "/" gets no second one.
  if (path_.back() != '/') path_.push_back('/');
  frame.child_prefix = path_.size();
  frames_.push_back(std::move(frame));
  ++open_dirs_;
}

void Walker::read_ahead_oldest() {
  // Handles are closed oldest first, so the open frames are always the
  // newest ones: the oldest open frame sits just below them.
  Frame& frame = frames_[frames_.size() - open_dirs_];
  while (const dirent* d = ::readdir(frame.dir)) {
    EntryType type;
    if (is_dot_or_dot_dot(d->d_name) || !listed_type(frame.dir, *d, type)) continue;
    frame.rest.push_back({d->d_name, type});
  }
  ::closedir(frame.dir);
  frame.dir = nullptr;
  --open_dirs_;
  read_ahead_entries_ += frame.rest.size();
}

EntryLocation Walker::locate() const {
  // The entry's parent is the newest frame (the root entry has none). When
  // its handle is still open the name alone is looked up in it; otherwise
  // every frame is closed and the whole path serves.
  if (!frames_.empty() && frames_.back().dir) {
    const Frame& top = frames_.back();
    return {::dirfd(top.dir), path_.c_str() + top.child_prefix};
  }
  return {AT_FDCWD, path_.c_str()};
}

void Walker::fill(WalkEntry& entry, size_t name_start, EntryType type, size_t depth) {
  entry.path = path_;
  entry.name = std::string_view(path_).substr(name_start);
  entry.type = type;
  entry.depth = depth;
}

}  // namespace tessaron
