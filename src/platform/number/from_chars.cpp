/*
 * Reads a double with std::from_chars, which needs no NUL and ignores the locale.
 */
#include <charconv>

#include "platform/number.h"

namespace tessaron::platform {

std::errc parse_double(std::string_view text, double& value) {
  return std::from_chars(text.data(), text.data() + text.size(), value).ec;
}

}  // namespace tessaron::platform
