// Paths opened beneath a folder by the kernel (openat2 with
// RESOLVE_BENEATH), or, on a kernel without it, one component at a time.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/unix/shared.h"

namespace tessaron::platform {

// Tries openat2 while the root says the kernel has it, else walks the path with walk_to_last and
// opens the last component itself. The caller closes the descriptor returned.
int open_beneath(BeneathRoot& root, const std::string& relative, int flags) {
  if (root.dir == kNoDir) {
    errno = ENOENT;
    return -1;
  }
  if (root.kernel_resolves) {
    struct open_how how {};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    long fd = ::syscall(SYS_openat2, root.dir, relative.c_str(), &how, sizeof how);
    // Only ENOSYS leads on to the walk. Another failure, such as EXDEV for a path leading out, is
    // the final answer.
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    // Kept in the caller's root, so later opens through it go straight to the walk.
    root.kernel_resolves = false;
  }
  // Without openat2: no link is followed at all.
  std::string last;
  const int dir = walk_to_last(root.dir, relative, last);
  if (dir < 0) return -1;
  const int fd = ::openat(dir, last.c_str(), flags | O_NOFOLLOW);
  close_keeping_errno(dir);
  return fd;
}

bool look_up_beneath(BeneathRoot& root, const std::string& relative, bool folder, FileIdentity* id) {
  // O_PATH asks for no read permission on the entry, and with O_NOFOLLOW it opens a final link
  // itself, so fstat below describes the link.
  const int fd =
      open_beneath(root, relative, folder ? O_PATH | O_DIRECTORY | O_CLOEXEC : O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  if (id != nullptr) {
    struct stat st;
    ok = ::fstat(fd, &st) == 0;
    if (ok) *id = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  close_keeping_errno(fd);
  return ok;
}

FileHandle open_beneath_to_read(BeneathRoot& root, const std::string& relative) {
  // O_NONBLOCK lets a FIFO without a writer open at once.
  return open_beneath(root, relative, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
}

}  // namespace tessaron::platform
