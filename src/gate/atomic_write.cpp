#include "gate/atomic_write.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/os_error.h"

namespace tessaron::gate {

Status write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return Ok{};
}

Status write_file_atomically(const std::string& path, std::string_view content) {
  mode_t mode;
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Error{os_error_text(errno)};

  // The first failure is kept; whatever failed, the descriptor is closed and
  // the temporary file removed.
  Status done = write_all(fd, content);
  if (done.ok() && ::fchmod(fd, mode) != 0) done = Error{os_error_text(errno)};
  if (done.ok() && ::fsync(fd) != 0) done = Error{os_error_text(errno)};
  if (::close(fd) != 0 && done.ok()) done = Error{os_error_text(errno)};
  if (done.ok() && ::rename(temp.c_str(), path.c_str()) != 0) done = Error{os_error_text(errno)};
  if (!done.ok()) ::unlink(temp.c_str());
  return done;
}

}  // namespace tessaron::gate
