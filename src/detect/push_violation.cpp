#include "detect/push_violation.h"

#include <algorithm>

namespace tessaron {
namespace {

uint8_t byte_at(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// Length in bytes of the White_Space character that `s` starts with, 0 if
// it starts with anything else.
size_t leading_space(std::string_view s) {
  if (s.empty()) return 0;
  uint8_t b0 = byte_at(s, 0);
  if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
  if (b0 < 0xC2 || s.size() < 2) return 0;
  uint8_t b1 = byte_at(s, 1);
  if (b0 == 0xC2) return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
  if (s.size() < 3) return 0;
  uint8_t b2 = byte_at(s, 2);
  switch (b0) {
    case 0xE1:  // U+1680
      return (b1 == 0x9A && b2 == 0x80) ? 3 : 0;
    case 0xE2:  // U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
      if (b1 == 0x80) return (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) ? 3 : 0;
      return (b1 == 0x81 && b2 == 0x9F) ? 3 : 0;
    case 0xE3:  // U+3000
      return (b1 == 0x80 && b2 == 0x80) ? 3 : 0;
    default: return 0;
  }
}

// Length in bytes of the White_Space character that `s` ends with. The
// candidate's first byte is a lead byte, so a match is a whole character.
size_t trailing_space(std::string_view s) {
  size_t n = s.size();
  if (n == 0) return 0;
  uint8_t last = byte_at(s, n - 1);
  if (last < 0x80) return leading_space(s.substr(n - 1));
  if (n >= 2 && byte_at(s, n - 2) == 0xC2) return leading_space(s.substr(n - 2));
  if (n >= 3) return leading_space(s.substr(n - 3)) == 3 ? 3 : 0;
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view line) {
  while (size_t k = leading_space(line)) line.remove_prefix(k);
  while (size_t k = trailing_space(line)) line.remove_suffix(k);
  return line;
}

void push_violation(std::vector<Finding>& findings, LineCursor& lines, uint32_t offset, RuleId rule,
                    std::string_view name) {
  const LineCursor::Line at = lines.line_of(offset);
  std::string_view line = lines.text().substr(at.start, at.end - at.start);
  Finding& f = findings.emplace_back();
  f.line = at.number;
  f.col = offset - at.start + 1;
  f.rule = rule;
  f.name = name;
  f.snippet = trim_white_space(line);
}

}  // namespace tessaron
