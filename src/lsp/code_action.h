#pragma once
// The quick fix "Ignore on this line": a suppression comment above the
// finding's line, in the form the gate reads there (a block comment in
// braces among JSX children, a line comment elsewhere). The reason is left
// for the user to write after the colon: until they do, the gate and the
// server say that the comment gives none, and it covers nothing.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lsp/position.h"

namespace tessaron::lsp {

inline constexpr std::string_view kIgnoreTitle = "Ignore on this line";

// One document parsed once for the quick fixes of every line a request
// asks about.
class FixLines {
 public:
  FixLines(std::string_view path_text, std::string_view text);
  // As suppression_line() and line_starts_in_jsx() below.
  std::string suppression_line(uint32_t line, std::string_view rule) const;
  bool starts_in_jsx(uint32_t line) const;

 private:
  std::string_view text_;
  LineMap map_;
  // Sorted spans where a line's first non-blank byte stands among JSX
  // children.
  std::vector<std::pair<size_t, size_t>> jsx_;
};

// The line to insert before line `line` (0-based) of `text`, with its
// indentation and line break, suppressing `rule`, its reason empty:
// "// tessaron-ignore-next-line RULE: " or
// "{/* tessaron-ignore-next-line RULE:  */}".
std::string suppression_line(std::string_view path_text, std::string_view text, uint32_t line, std::string_view rule);

// Whether the first non-blank byte of line `line` stands among the children
// of a JSX element or fragment, where a line comment would be text.
bool line_starts_in_jsx(std::string_view path_text, std::string_view text, uint32_t line);

}  // namespace tessaron::lsp
