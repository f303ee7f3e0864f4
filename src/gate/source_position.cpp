/*
 * Converts byte positions to UTF-16 columns and file paths to URIs. The column conversion relies
 * on a table of line starts, which Utf16Columns builds once per file and reuses.
 */
#include "gate/source_position.h"

namespace tessaron::gate {

std::vector<size_t> line_starts(std::string_view text) {
  // Offset 0 is always there, so even an empty text has one line; "a\nb\n" gives 0, 2 and 4.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

uint32_t utf16_column(std::string_view text, const std::vector<size_t>& starts, uint32_t line, uint32_t col) {
  if (line == 0 || col == 0 || line > starts.size()) return col;
  size_t begin = starts[line - 1];
  size_t line_end = line < starts.size() ? starts[line] - 1 : text.size();
  size_t end = begin + (col - 1);
  // On a 3-byte ASCII line, column 6 lies 2 bytes past the end: 2 units here, 3 from the loop,
  // plus 1, gives 6 again.
  uint64_t units = end > line_end ? end - line_end : 0;
  for (size_t i = begin; i < end && i < line_end; ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) continue;  // continuation byte
    units += b >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
  }
  return static_cast<uint32_t>(units + 1);
}

uint32_t Utf16Columns::of(const std::string& file, uint32_t line, uint32_t col) {
  auto src = sources_.find(file);
  if (src == sources_.end()) return col;
  auto [it, fresh] = starts_.try_emplace(file);
  if (fresh) it->second = line_starts(src->second);
  return utf16_column(src->second, it->second, line, col);
}

std::string path_to_uri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  if (path.starts_with("/")) {
    out = "file://";
  } else {
    while (path.starts_with("./")) path.remove_prefix(2);
  }
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace tessaron::gate
