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
  // How many levels constructs may nest before the parser gives up rather
  // than risk the stack. 0 means max_parse_depth_for_stack() of the thread
  // that parses, measured only when a parse nests deeper than
  // kParseDepthFloor (real code hardly ever does), so that the common parse
  // pays nothing for it. A program that parses many files can measure once
  // and pass the figure.
  int max_depth = 0;
};

// Parses `source` as `kind` into `arena`. Texts of 4 GiB or more are refused
// (offsets are 32-bit). TypeScript kinds turn on the TypeScript grammar, and
// declaration files are parsed as ambient code.
ParseResult parse(Arena& arena, std::string_view source, SourceKind kind, const ParseOptions& options = {});

// parse(), and when that gives up on a text parsed with JSX off for a
// reason JSX could explain (jsx_retry_could_succeed), a second parse with
// JSX on, after the first attempt's tree is released from the arena; the
// second result is taken only if it does not give up, else the first one's
// error stands (with an empty program).
ParseResult parse_with_jsx_retry(Arena& arena, std::string_view source, SourceKind kind,
                                 const ParseOptions& options = {});

// Whether a parse with JSX on could succeed where `failed`, a parse of
// `source` with JSX off, gave up: not when it stopped on a limit (nesting,
// tree size, text size), which JSX does not change, nor without a `<` in
// the text.
bool jsx_retry_could_succeed(const ParseResult& failed, std::string_view source);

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

// The nesting bound comes from the stack there is. One level takes at most
// about 800 bytes of stack in an optimized build on the deepest shapes
// measured (TypeScript parameters with defaults, generic arrows), about
// 2.7 KB with AddressSanitizer, more without optimization; the cost per
// level assumed here leaves more than twice that.
#if defined(__SANITIZE_ADDRESS__)
#define TESSARON_PARSE_LARGE_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARON_PARSE_LARGE_FRAMES 1
#endif
#endif
#if !defined(TESSARON_PARSE_LARGE_FRAMES) && !defined(__OPTIMIZE__)
#define TESSARON_PARSE_LARGE_FRAMES 1
#endif
#ifdef TESSARON_PARSE_LARGE_FRAMES
inline constexpr size_t kParseStackBytesPerLevel = 6 << 10;
#else
inline constexpr size_t kParseStackBytesPerLevel = 2 << 10;
#endif
// Stack kept free beyond the levels: the frames of the parser's callers and
// of the deepest calls below one level.
inline constexpr size_t kParseStackReserve = 256 << 10;
// A depth that fits in any stack of 512 KiB or more: parses go that deep
// without measuring the stack.
inline constexpr int kParseDepthFloor = static_cast<int>((size_t{256} << 10) / kParseStackBytesPerLevel);
// The most levels ever allowed, however large the stack.
inline constexpr int kParseDepthCap = 1 << 20;

// The nesting bound for a stack of `stack_limit` bytes of which
// `stack_in_use` are already taken: a quarter of the limit is kept for the
// arguments and environment (Linux lets them take that much at the top of
// the main thread's stack), then kParseStackReserve, and the rest is
// divided by kParseStackBytesPerLevel; never below kParseDepthFloor nor
// above kParseDepthCap.
int max_parse_depth(size_t stack_limit, size_t stack_in_use);

// max_parse_depth for the calling thread: the limit is the stack size limit
// (getrlimit RLIMIT_STACK, its soft value; 64 MiB assumed when unlimited),
// and what is in use is the distance from `stack_top` (an address near the
// top of this thread's stack, such as a local variable of main) to here;
// without one, nothing is counted in use beyond what the margins cover (the
// call is then meant for code running a few frames from the thread's
// start, as every caller of the parser does).
int max_parse_depth_for_stack(const void* stack_top = nullptr);

}  // namespace tessaron
