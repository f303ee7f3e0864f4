#pragma once
#include <string>

namespace tessaron {

// The system's description of `errno_value` followed by " (os error N)",
// e.g. "No such file or directory (os error 2)".
std::string os_error_text(int errno_value);

}  // namespace tessaron
