#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include "platform/process.h"

namespace tessaron::platform {

std::string own_executable() {
  char buffer[PATH_MAX];
#if defined(__APPLE__)
  uint32_t size = sizeof buffer;
  if (_NSGetExecutablePath(buffer, &size) != 0) return "";
#else
  // Where the system has it (Linux, the BSDs' linprocfs), else nothing.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  buffer[n] = '\0';
#endif
  char real[PATH_MAX];
  if (::realpath(buffer, real) == nullptr) return "";
  return real;
}

}  // namespace tessaron::platform
