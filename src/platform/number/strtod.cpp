// For C++ libraries without std::from_chars for double (older libc++):
// strtod under the "C" locale, which reads a JSON number the same way.
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/number.h"

namespace tessaron::platform {

std::errc parse_double(std::string_view text, double& value) {
  // The program never sets a locale, so strtod reads "." as the point.
  std::string copy(text);
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(copy.c_str(), &end);
  // Out of range either way, `value` left as it was, as std::from_chars does.
  if (errno == ERANGE) return std::errc::result_out_of_range;
  value = d;
  return std::errc();
}

}  // namespace tessaron::platform
