#pragma once
// In-source suppressions: a comment on the line before a finding,
//
//   // tessaron-ignore-next-line raw-global-io-in-component: health check, no data
//
// covers the findings of that rule on the next line; a list of rules
// separated by commas covers each of them. The reason after the colon is
// required. Only real comments count, as the checker's parser finds them:
// the same text in a string, a template or JSX text is not a suppression.
// Inside JSX, where a line comment would be text, the block forms
// `{/* tessaron-ignore-next-line RULE: REASON */}` and `/* ... */` are read
// the same way.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/syntax/comment_span.h"
#include "detect/syntax/parser.h"
#include "detect/syntax/source_kind.h"

namespace tessaron::gate {

inline constexpr std::string_view kSuppressionMarker = "tessaron-ignore-next-line";

struct Suppression {
  uint32_t line = 0;   // the comment's own line, from 1
  uint32_t col = 0;    // where the comment starts, in bytes from 1
  std::string rule;    // empty when the comment names none
  std::string reason;  // trimmed; empty when missing
};

// Every suppression comment of `text` that stands alone on its line (lines
// end at LF; a byte order mark before the first line counts as white
// space), one Suppression per rule it names, in the order of the text. The
// comments are those of a parse of `kind` (source_kind_for_path of the
// file); a text that does not parse (a syntax error, a limit) has its
// comments found by the lexer alone, token by token, and where it gives up
// (JSX text), from the next line on. A text or a line number beyond 32 bits
// is not read.
std::vector<Suppression> find_suppressions(std::string_view text, SourceKind kind);

// The options the gate parses a source of `kind` with: the checker's (the
// JSX retry for JavaScript), early errors off, the comments into `comments`.
ParseOptions gate_parse_options(SourceKind kind, std::vector<CommentSpan>* comments);

// find_suppressions for a text the caller parsed with gate_parse_options:
// `parsed` holds that parse's comments, or is null when it gave up (the
// comments are then the lexer's).
std::vector<Suppression> suppressions_in(std::string_view text, const std::vector<CommentSpan>* parsed);

}  // namespace tessaron::gate
