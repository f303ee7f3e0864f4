/*
 * Shrinks the view by what each platform::write_some call took, until it is empty or a call fails.
 */
#include "common/write_all.h"

#include <cerrno>

#include "common/os_error.h"
#include "platform/file.h"

namespace tessaron {

Status write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    long long n = platform::write_some(fd, content.data(), content.size());
    if (n < 0) {
      // An interrupted call wrote nothing, so the same bytes go again.
      if (errno == EINTR) continue;
      return Error{os_error_text(errno)};
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return Ok{};
}

}  // namespace tessaron
