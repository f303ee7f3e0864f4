#include "select/walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace tessaron {
namespace {

// What getdents64 writes for each entry.
struct LinuxDirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

constexpr size_t kListingBytes = 32 * 1024;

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
bool listed_type(int dir_fd, unsigned char d_type, const char* name, EntryType& type) {
  switch (d_type) {
    case DT_REG: type = EntryType::kRegular; return true;
    case DT_DIR: type = EntryType::kDirectory; return true;
    case DT_LNK: type = EntryType::kSymlink; return true;
    case DT_UNKNOWN: {
      struct stat st;
      if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
      type = type_from_mode(st.st_mode);
      return true;
    }
    default: type = EntryType::kOther; return true;
  }
}

}  // namespace

// One directory being walked: its entries, listed whole when it was
// entered, and while it has one, its handle to open them by name.
struct Walker::Frame {
  struct Listed {
    uint32_t name;  // offset of the NUL-terminated name in `names`
    EntryType type;
  };

  // The directory's handle: the one it was listed with, or, once that was
  // closed early, one opened again to open an entry by name; -1 if none.
  int fd = -1;
  std::vector<char> names;
  std::vector<Listed> entries;
  size_t next = 0;
  size_t child_prefix = 0;  // length of the path up to its children's names
  size_t child_depth = 0;
};

Walker::Walker(std::string_view root) : root_(root) {}

Walker::~Walker() {
  for (size_t k = 0; k < depth_; ++k) {
    if (frames_[k].fd >= 0) ::close(frames_[k].fd);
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
    if (top.next == top.entries.size()) {
      if (top.fd >= 0) {
        ::close(top.fd);
        top.fd = -1;
        --open_dirs_;
      }
      --depth_;
      continue;
    }
    const Frame::Listed& listed = top.entries[top.next++];
    path_.resize(top.child_prefix);
    path_.append(top.names.data() + listed.name);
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
  if (open_dirs_ == kMaxOpenDirs) close_oldest();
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
  const size_t child_depth = is_root ? 1 : frames_[depth_ - 1].child_depth + 1;
  if (frames_.size() == depth_) frames_.emplace_back();
  Frame& frame = frames_[depth_];
  if (!list(fd, frame)) {
    ::close(fd);
    return;
  }
  frame.fd = fd;
  frame.next = 0;
  frame.child_depth = child_depth;
  // Below the root every path ends in a name; a root that already ends in
  // "/" gets no second one.
  if (path_.back() != '/') path_.push_back('/');
  frame.child_prefix = path_.size();
  ++depth_;
  ++open_dirs_;
}

// Lists the directory `fd` whole into `frame`. A listing that fails part
// way keeps what came before the failure; false when nothing could be
// listed at all.
bool Walker::list(int fd, Frame& frame) {
  frame.names.clear();
  frame.entries.clear();
  if (listing_.size() < kListingBytes) listing_.resize(kListingBytes);
  bool listed_any = false;
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd, listing_.data(), listing_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return listed_any || n == 0;
    listed_any = true;
    for (long at = 0; at < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent64*>(listing_.data() + at);
      at += d->d_reclen;
      EntryType type;
      if (is_dot_or_dot_dot(d->d_name) || !listed_type(fd, d->d_type, d->d_name, type)) continue;
      const size_t length = std::strlen(d->d_name);
      frame.entries.push_back({static_cast<uint32_t>(frame.names.size()), type});
      frame.names.insert(frame.names.end(), d->d_name, d->d_name + length + 1);
    }
  }
}

void Walker::close_oldest() {
  // Handles are closed oldest first, so the frames holding one are always
  // the newest: the oldest of them sits just below the rest.
  Frame& frame = frames_[depth_ - open_dirs_];
  --open_dirs_;
  ::close(frame.fd);
  frame.fd = -1;
  read_ahead_entries_ += frame.entries.size() - frame.next;
}

EntryLocation Walker::locate() {
  // The entry's parent is the newest frame (the root entry has none), and
  // the entry is looked up by its name in it.
  if (depth_ == 0) return {AT_FDCWD, path_.c_str()};
  Frame& top = frames_[depth_ - 1];
  const char* name = path_.c_str() + top.child_prefix;
  // Its handle was closed, and so were those of all the frames below it.
  // One handle opened again serves every entry of the rest of this
  // directory.
  if (top.fd < 0) {
    top.fd = reopen_top();
    if (top.fd < 0) return {AT_FDCWD, path_.c_str()};  // fails as the path does
    ++open_dirs_;
  }
  return {top.fd, name};
}

int Walker::reopen_top() const {
  // Every frame is closed here. By the whole path when the system takes it
  // in one piece; a longer one is followed a directory at a time, never
  // holding more than two handles.
  const Frame& top = frames_[depth_ - 1];
  std::string dir_path = path_.substr(0, top.child_prefix);
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (dir_path.size() < PATH_MAX) return ::open(dir_path.c_str(), kFlags);
  int fd = ::open(root_.c_str(), kFlags);
  for (size_t k = 1; fd >= 0 && k < depth_; ++k) {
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
