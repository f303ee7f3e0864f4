/*
 * Reads the running program's path from /proc/self/exe, with readlink's count as the length since
 * it writes no NUL.
 */
#include <limits.h>
#include <unistd.h>

#include "platform/process.h"

namespace tessaron::platform {

std::string own_executable() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace tessaron::platform
