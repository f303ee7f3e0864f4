#pragma once
#include <string>
#include <string_view>

namespace tessaron {

// True when `bytes` is well-formed UTF-8 (no overlongs, no surrogates,
// nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` decoded as UTF-8 with every maximal invalid subpart replaced by
// one U+FFFD, as the Unicode standard recommends.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tessaron
