#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "detect/syntax/arena.h"
#include "detect/syntax/ast.h"
#include "detect/syntax/comment_span.h"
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
  // How many trial parses (a stretch of TypeScript read one way, then
  // perhaps another: an arrow's head, type arguments, a parameter pattern)
  // the parse began, over both attempts of a JSX retry: a measure of its
  // work that tests can hold linear in the text.
  size_t trial_parses = 0;
};

// How to parse one text.
struct ParseOptions {
  // The grammar: language, module kind, JSX. TypeScript kinds turn on the
  // TypeScript grammar, and declaration files are parsed as ambient code.
  SourceKind kind;
  // When the parse gives up on a text parsed with JSX off for a reason JSX
  // could explain (jsx_retry_could_succeed), parse once more with JSX on,
  // after the first attempt's tree is released from the arena; the second
  // result is taken only if it does not give up, else the first one's error
  // stands (with an empty program).
  bool jsx_retry = false;
  // Off, the parser skips the checks that only produce diagnostics (names,
  // redeclarations, parameters, exports): for callers that discard them.
  // The tree and the decision to give up are the same.
  bool early_errors = true;
  // Most bytes the tree of one parse may take in the arena (each attempt of
  // the JSX retry has its own); past it the parser gives up. 0 means
  // default_arena_limit of the text's size (parse_limits.h).
  size_t arena_limit = 0;
  // How many levels constructs may nest before the parser gives up rather
  // than risk the stack. 0 means max_parse_depth_for_stack() of the thread
  // that parses, measured only when a parse nests deeper than
  // kParseDepthFloor (real code hardly ever does), so that the common parse
  // pays nothing for it. A program that parses many files can measure once
  // and pass the figure.
  int max_depth = 0;
  // When given, the comments of the text, in its order (the hashbang line
  // and, outside modules, the `<!--` and `-->` comments among them): each
  // once, those of trial parses the parser abandoned left out. Only what
  // the lexer skips between tokens counts, so JSX text is never a comment.
  // Cleared first; left empty when the parse gives up. The parse does the
  // same work without one.
  std::vector<CommentSpan>* comments = nullptr;
};

// The options a file is parsed with: the kind that `path_text` calls for,
// and for a .js, .mjs or .cjs file the JSX retry, so that React code kept
// in .js files is not skipped (a file that parses without JSX is never
// affected). The checker, which discards the diagnostics, passes
// `early_errors` false.
ParseOptions parse_options_for_path(std::string_view path_text, bool early_errors = true);

// The one way into the parser: parses `source` into `arena`. Texts of
// 4 GiB or more are refused (offsets are 32-bit).
ParseResult parse(Arena& arena, std::string_view source, const ParseOptions& options);

// Whether a parse with JSX on could succeed where `failed`, a parse of
// `source` with JSX off, gave up: not when it stopped on a limit (nesting,
// tree size, text size), which JSX does not change, nor without a `<` in
// the text.
bool jsx_retry_could_succeed(const ParseResult& failed, std::string_view source);

// Whether the file name's extension is one whose files get the JSX retry
// (.js, .mjs, .cjs).
bool retries_with_jsx(std::string_view path_text);

// max_parse_depth for the calling thread: the limit is the stack size limit
// (getrlimit RLIMIT_STACK, its soft value; 64 MiB assumed when unlimited),
// and what is in use is the distance from `stack_top` (an address near the
// top of this thread's stack, such as a local variable of main) to here;
// without one, nothing is counted in use beyond what the margins cover (the
// call is then meant for code running a few frames from the thread's
// start, as every caller of the parser does).
int max_parse_depth_for_stack(const void* stack_top = nullptr);

}  // namespace tessaron
