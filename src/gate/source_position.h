#pragma once
// Turning a report's positions into the forms other tools want.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::gate {

// Byte offsets of the line starts of one source text (lines end at LF).
std::vector<size_t> line_starts(std::string_view text);

// The 1-based column in UTF-16 code units of the 1-based byte column `col`
// on line `line` of `text`. When the text has no such line, `col` is
// returned as it is; bytes past the end of the line count one unit each.
uint32_t utf16_column(std::string_view text, const std::vector<size_t>& starts, uint32_t line,
                      uint32_t col);

// A report's file path as a URI reference: relative paths stay relative
// (a leading "./" dropped), absolute ones become file:// URIs; every byte
// but letters, digits, "-._~/" is percent-encoded.
std::string path_to_uri(std::string_view path);

}  // namespace tessaron::gate
