#pragma once
// The quick fix "Ignore on this line": a suppression comment above the
// finding's line, in the form the gate reads there (a block comment in
// braces among JSX children, a line comment elsewhere). The reason is left
// for the user to write after the colon: until they do, the gate and the
// server say that the comment gives none, and it covers nothing.

#include <string>
#include <string_view>

#include "lsp/position.h"

namespace tessaron::lsp {

inline constexpr std::string_view kIgnoreTitle = "Ignore on this line";

// The line to insert before line `line` (0-based) of `text`, with its
// indentation and line break, suppressing `rule`, its reason empty:
// "// tessaron-ignore-next-line RULE: " or
// "{/* tessaron-ignore-next-line RULE:  */}".
std::string suppression_line(std::string_view path_text, std::string_view text, uint32_t line, std::string_view rule);

// Whether the first non-blank byte of line `line` stands among the children
// of a JSX element or fragment, where a line comment would be text.
bool line_starts_in_jsx(std::string_view path_text, std::string_view text, uint32_t line);

}  // namespace tessaron::lsp
