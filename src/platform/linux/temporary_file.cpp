/*
 * Opens a scratch file without a name, or one unlinked at once where that fails.
 */
#include <fcntl.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/unix/shared.h"

namespace tessaron::platform {

FileHandle open_temporary_file() {
  const std::string folder = temporary_folder();
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Kernels older than O_TMPFILE see a folder opened for writing: EISDIR.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  return unlinked_temporary_file(folder);
}

}  // namespace tessaron::platform
