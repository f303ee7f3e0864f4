#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaron {

// Appends `text` as a JSON string: quotes and backslashes escaped, \b \t \n
// \f \r, other bytes below 0x20 as \u00xx; everything else unchanged (the
// text is UTF-8 already, so nothing above 0x7F needs escaping).
void append_json_string(std::string& out, std::string_view text);

// The same without the quotes around it: escaping goes byte by byte, so the
// bodies of several texts in a row are the body of the texts joined.
void append_json_string_body(std::string& out, std::string_view text);

// Per byte value: true for the bytes a JSON string escapes.
inline constexpr std::array<bool, 256> kJsonEscaped = [] {
  std::array<bool, 256> escaped{};
  for (size_t c = 0; c < 0x20; ++c) escaped[c] = true;
  escaped['"'] = escaped['\\'] = true;
  return escaped;
}();

// The index of the first byte of `text` that a JSON string escapes, or its
// size when there is none.
inline size_t first_json_escaped(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && !kJsonEscaped[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

}  // namespace tessaron
