#pragma once
#include <string_view>

#include "common/result.h"

namespace tessaron {

// Writes all of `content` to the open descriptor `fd`, retrying short
// writes and interruptions. The error is the system's description of the
// cause.
Status write_all(int fd, std::string_view content);

}  // namespace tessaron
