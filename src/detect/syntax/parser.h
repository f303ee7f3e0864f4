#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "detect/syntax/arena.h"
#include "detect/syntax/ast.h"
#include "detect/syntax/diagnostic.h"
#include "detect/syntax/source_kind.h"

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

// How much arena memory one parse of a text may take by default: a floor
// for small texts plus 64 bytes per byte of text, at most 2 GiB. Real code
// takes about 4 bytes per byte and the densest valid input (`a;a;a;...`,
// `<a b c d/>`) under 64, so only a text of hundreds of megabytes ever
// meets the limit; the cap keeps such a text from exhausting the memory.
inline constexpr size_t kArenaFloor = size_t{16} << 20;
inline constexpr size_t kArenaBytesPerSourceByte = 64;
inline constexpr size_t kArenaCap = size_t{2} << 30;
size_t default_arena_limit(size_t source_size);

struct ParseOptions {
  // Most bytes the tree of one parse may take in the arena (each attempt of
  // the JSX retry has its own); past it the parser gives up. 0 means
  // default_arena_limit of the text's size.
  size_t arena_limit = 0;
};

// Parses `source` as `kind` into `arena`. Texts of 4 GiB or more are refused
// (offsets are 32-bit). TypeScript kinds turn on the TypeScript grammar, and
// declaration files are parsed as ambient code.
ParseResult parse(Arena& arena, std::string_view source, SourceKind kind, const ParseOptions& options = {});

// parse(), and when that gives up on a text parsed with JSX off, a second
// parse with JSX on; the second result is taken only if it does not give up.
ParseResult parse_with_jsx_retry(Arena& arena, std::string_view source, SourceKind kind,
                                 const ParseOptions& options = {});

// Whether the file name's extension is one whose files get the JSX retry
// (.js, .mjs, .cjs).
bool retries_with_jsx(std::string_view path_text);

// Parses with the kind that `path_text` calls for. A .js, .mjs or .cjs file
// that the parser gives up on with JSX off is parsed once more with JSX on,
// so React code kept in .js files is not skipped; a file that parses without
// JSX is never affected.
ParseResult parse_path(Arena& arena, std::string_view path_text, std::string_view source,
                       const ParseOptions& options = {});

// parse_path without the diagnostics: always returns a Program (an empty one
// when the parser gave up).
const Program* parse_source(Arena& arena, std::string_view path_text, std::string_view source_text);

// How deep constructs may nest before the parser gives up rather than risk
// the stack.
inline constexpr int kMaxParseDepth = 1000;

}  // namespace tessaron
