#pragma once
#include <string_view>
#include <system_error>

namespace tessaron::platform {

// Reads the whole of `text`, a JSON number, as the nearest double, as
// std::from_chars does: std::errc::result_out_of_range when it is too large
// or too small for a double (`value` then left as it was on overflow).
std::errc parse_double(std::string_view text, double& value);

}  // namespace tessaron::platform
