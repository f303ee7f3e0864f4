#pragma once
// The parser's limits and how they are tuned: how much arena memory and how
// much nesting one parse may take. Private to the parser and its tests:
// callers set ParseOptions (parser.h) and leave these alone.
#include <cstddef>

namespace tessaron {

// How much arena memory one parse of a text may take by default: a floor
// for small texts plus 64 bytes per byte of text, at most 2 GiB. Real code
// takes about 4 bytes per byte and the densest valid input (`a;a;a;...`,
// `<a b c d/>`) under 64, so only a text of hundreds of megabytes ever
// meets the limit; the cap keeps such a text from exhausting the memory.
inline constexpr size_t kArenaFloor = size_t{16} << 20;
inline constexpr size_t kArenaBytesPerSourceByte = 64;
inline constexpr size_t kArenaCap = size_t{2} << 30;
size_t default_arena_limit(size_t source_size);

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

}  // namespace tessaron
