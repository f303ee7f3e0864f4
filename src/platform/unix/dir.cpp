// Folders on POSIX systems, but for the listing itself (linux/, posix/).
#include "platform/dir.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/unix/entry_type.h"

namespace tessaron::platform {

// A dangling link still gives true, with kSymlink and `leads_to_dir` false; false is returned only
// when the entry itself cannot be examined.
bool root_type(const char* path, EntryType& type, bool& leads_to_dir) {
  struct stat st;
  if (::fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  type = type_from_mode(st.st_mode);
  leads_to_dir = type == EntryType::kDirectory;
  if (type == EntryType::kSymlink) {
    // A root that is a link to a directory is walked all the same.
    struct stat target;
    leads_to_dir = ::stat(path, &target) == 0 && S_ISDIR(target.st_mode);
  }
  return true;
}

// On success the descriptor passes to the caller, who ends it with close_dir; when the listing
// fails it is closed here.
DirHandle open_and_list(Place at, bool follow, DirEntries& out, std::vector<char>& scratch) {
  int fd = follow && at.dir == kNoDir ? ::open(at.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                      : ::openat(at.dir == kNoDir ? AT_FDCWD : at.dir, at.name,
                                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) return kNoDir;
  if (!list_open_dir(fd, out, scratch)) {
    ::close(fd);
    return kNoDir;
  }
  return fd;
}

DirHandle open_dir(Place at) {
  if (at.dir == kNoDir) return ::open(at.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return ::openat(at.dir, at.name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

// The name ".." leads to where the folder really lies. If `child` was reached through a link or
// has been moved, `child_name` is missing there or has another device and inode, and the parent is
// refused.
DirHandle open_parent(DirHandle child, const char* child_name) {
  int parent = ::openat(child, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return kNoDir;
  struct stat self, listed;
  if (::fstat(child, &self) == 0 && ::fstatat(parent, child_name, &listed, AT_SYMLINK_NOFOLLOW) == 0 &&
      self.st_dev == listed.st_dev && self.st_ino == listed.st_ino) {
    return parent;
  }
  ::close(parent);
  return kNoDir;
}

// PATH_MAX counts the closing NUL, hence the strict comparison: with a limit of 4096, 4095 bytes
// fit and 4096 do not.
bool path_fits(size_t length) { return length < PATH_MAX; }

void close_dir(DirHandle dir) { ::close(dir); }

}  // namespace tessaron::platform
