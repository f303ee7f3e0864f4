#pragma once
// Turning a report's positions into the forms other tools want.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::gate {

// Byte offsets of the line starts of one source text (lines end at LF).
std::vector<size_t> line_starts(std::string_view text);

// The 1-based column in UTF-16 code units of the 1-based byte column `col`
// on line `line` of `text`. When the text has no such line, `col` is
// returned as it is; bytes past the end of the line count one unit each.
uint32_t utf16_column(std::string_view text, const std::vector<size_t>& starts, uint32_t line, uint32_t col);

// UTF-16 columns for the files whose text the gate has read; each file's
// line starts are found once, when first asked for.
class Utf16Columns {
 public:
  explicit Utf16Columns(const std::map<std::string, std::string>& sources) : sources_(sources) {}
  // utf16_column for `file` when its text was read; `col` as it is when not.
  uint32_t of(const std::string& file, uint32_t line, uint32_t col);

 private:
  const std::map<std::string, std::string>& sources_;
  std::map<std::string, std::vector<size_t>> starts_;
};

// A report's file path as a URI reference: relative paths stay relative
// (a leading "./" dropped), absolute ones become file:// URIs; every byte
// but letters, digits, "-._~/" is percent-encoded.
std::string path_to_uri(std::string_view path);

}  // namespace tessaron::gate
