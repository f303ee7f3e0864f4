#pragma once
#include <string_view>
#include <vector>

#include "detect/arena.h"
#include "detect/ast.h"
#include "detect/diagnostic.h"
#include "detect/source_kind.h"

namespace tessaron {

// What one parse produced. `program` is never null: when the parser gave up
// it is an empty Program (no statements) and `gave_up` is set; the first
// diagnostic then says why. Without giving up, the diagnostics are errors
// about where well-formed constructs stand (strict-mode rules, early errors,
// import/export in a script) and the tree is complete. After giving up, the
// only diagnostic is the error that made the parser give up.
struct ParseResult {
  const Program* program = nullptr;
  std::vector<Diagnostic> diagnostics;
  bool gave_up = false;
};

// Parses `source` as `kind` into `arena`. Texts of 4 GiB or more are refused
// (offsets are 32-bit). TypeScript is parsed as JavaScript for now.
ParseResult parse(Arena& arena, std::string_view source, SourceKind kind);

// parse(), and when that gives up on a text parsed with JSX off, a second
// parse with JSX on; the second result is taken only if it does not give up.
ParseResult parse_with_jsx_retry(Arena& arena, std::string_view source, SourceKind kind);

// Whether the file name's extension is one whose files get the JSX retry
// (.js, .mjs, .cjs).
bool retries_with_jsx(std::string_view path_text);

// Parses with the kind that `path_text` calls for. A .js, .mjs or .cjs file
// that the parser gives up on with JSX off is parsed once more with JSX on,
// so React code kept in .js files is not skipped; a file that parses without
// JSX is never affected.
ParseResult parse_path(Arena& arena, std::string_view path_text, std::string_view source);

// parse_path without the diagnostics: always returns a Program (an empty one
// when the parser gave up).
const Program* parse_source(Arena& arena, std::string_view path_text, std::string_view source_text);

// How deep constructs may nest before the parser gives up rather than risk
// the stack.
inline constexpr int kMaxParseDepth = 1000;

}  // namespace tessaron
