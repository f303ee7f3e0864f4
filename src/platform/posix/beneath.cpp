// Paths opened beneath a folder one component at a time, as every POSIX
// system can: no symbolic link is followed at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/unix/shared.h"

namespace tessaron::platform {

// Opens `relative` beneath `root`, a final link not followed: a folder
// asked for (O_DIRECTORY) that is a link is refused as leading out.
int open_beneath(BeneathRoot& root, const std::string& relative, int flags) {
  if (root.dir == kNoDir) {
    errno = ENOENT;
    return -1;
  }
  std::string last;
  const int dir = walk_to_last(root.dir, relative, last);
  if (dir < 0) return -1;
  int fd = ::openat(dir, last.c_str(), flags | O_NOFOLLOW);
  int saved = errno;
  struct stat st;
  if (fd < 0 && (flags & O_DIRECTORY) != 0 && (saved == ELOOP || saved == ENOTDIR) &&
      ::fstatat(dir, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
    saved = EXDEV;
  }
  ::close(dir);
  errno = saved;
  return fd;
}

bool look_up_beneath(BeneathRoot& root, const std::string& relative, bool folder, FileIdentity* id) {
  struct stat st;
  if (folder) {
    const int fd = open_beneath(root, relative, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fstat(fd, &st) == 0;
    close_keeping_errno(fd);
    if (!ok) return false;
  } else {
    if (root.dir == kNoDir) {
      errno = ENOENT;
      return false;
    }
    std::string last;
    const int dir = walk_to_last(root.dir, relative, last);
    if (dir < 0) return false;
    const bool ok = ::fstatat(dir, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    close_keeping_errno(dir);
    if (!ok) return false;
  }
  if (id != nullptr) *id = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

FileHandle open_beneath_to_read(BeneathRoot& root, const std::string& relative) {
  return open_beneath(root, relative, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

}  // namespace tessaron::platform
