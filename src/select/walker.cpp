#include "select/walker.h"

#include <cerrno>
#include <climits>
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
  // Once read ahead: a handle opened again only to open entries by name,
  // when one of them is a file to read or a directory to enter; -1 if none.
  int lookup_fd = -1;
  std::vector<Stored> rest;
  size_t next_rest = 0;
  size_t child_prefix = 0;  // length of the path up to its children's names
  size_t child_depth = 0;
};

Walker::Walker(std::string_view root) : root_(root) {}

Walker::~Walker() {
  for (Frame& frame : frames_) {
    if (frame.dir) ::closedir(frame.dir);
    if (frame.lookup_fd >= 0) ::close(frame.lookup_fd);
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
        if (top.lookup_fd >= 0) {
          ::close(top.lookup_fd);
          --open_dirs_;
        }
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
  // Handles are closed oldest first, so the frames holding one are always
  // the newest: the oldest of them sits just below the rest.
  Frame& frame = frames_[frames_.size() - open_dirs_];
  --open_dirs_;
  if (!frame.dir) {  // already read ahead: only its lookup handle goes
    ::close(frame.lookup_fd);
    frame.lookup_fd = -1;
    return;
  }
  while (const dirent* d = ::readdir(frame.dir)) {
    EntryType type;
    if (is_dot_or_dot_dot(d->d_name) || !listed_type(frame.dir, *d, type)) continue;
    frame.rest.push_back({d->d_name, type});
  }
  ::closedir(frame.dir);
  frame.dir = nullptr;
  read_ahead_entries_ += frame.rest.size();
}

EntryLocation Walker::locate() {
  // The entry's parent is the newest frame (the root entry has none), and
  // the entry is looked up by its name in it.
  if (frames_.empty()) return {AT_FDCWD, path_.c_str()};
  Frame& top = frames_.back();
  const char* name = path_.c_str() + top.child_prefix;
  if (top.dir) return {::dirfd(top.dir), name};
  // Its handle was closed, and so were those of all the frames below it.
  // One lookup handle serves every entry of the rest of this directory.
  if (top.lookup_fd < 0) {
    top.lookup_fd = reopen_top();
    if (top.lookup_fd < 0) return {AT_FDCWD, path_.c_str()};  // fails as the path does
    ++open_dirs_;
  }
  return {top.lookup_fd, name};
}

int Walker::reopen_top() const {
  // Every frame is closed here. By the whole path when the system takes it
  // in one piece; a longer one is followed a directory at a time, never
  // holding more than two handles.
  const Frame& top = frames_.back();
  std::string dir_path = path_.substr(0, top.child_prefix);
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (dir_path.size() < PATH_MAX) return ::open(dir_path.c_str(), kFlags);
  int fd = ::open(root_.c_str(), kFlags);
  for (size_t k = 1; fd >= 0 && k < frames_.size(); ++k) {
    size_t start = frames_[k - 1].child_prefix;
    std::string name = path_.substr(start, frames_[k].child_prefix - 1 - start);
    int next = ::openat(fd, name.c_str(), kFlags | O_NOFOLLOW);
    ::close(fd);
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
