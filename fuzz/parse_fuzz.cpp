// libFuzzer target for the parser: any bytes, in every source kind. The
// first byte picks a file name, and with it the kind (language, module kind,
// JSX); the rest is the text. Each input is parsed both ways the program
// can: the full parse with every diagnostic, and the checker's own parse
// (early_errors off), which skips the checks whose diagnostics it
// discards. The two must build the same tree; the tree is dumped and its
// facts collected, so the walks see every tree the parser can build.
// TypeScript's trial parses must stay linear in the text: work that grows
// exponentially with nesting traps here at a few levels, long before it
// would show as a timeout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "detect/syntax/arena.h"
#include "detect/syntax/dump.h"
#include "detect/syntax/facts.h"
#include "detect/syntax/parser.h"
#include "source_paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaron;
  if (size == 0) return 0;
  std::string_view path = fuzzing::source_path_for(data[0]);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  Arena arena;
  ParseResult result = parse(arena, text, parse_options_for_path(path));
  if (result.program == nullptr) __builtin_trap();
  if (result.gave_up && (result.program->body.size != 0 || result.diagnostics.size() != 1)) __builtin_trap();
  for (const Diagnostic& d : result.diagnostics) {
    if (d.offset > text.size()) __builtin_trap();
  }
  // Each trial starts at a `(` or `<` and is remembered where it failed: a
  // few per byte at most, over both attempts of the JSX retry.
  if (result.trial_parses > 4 * text.size() + 64) __builtin_trap();
  const std::string full = dump_tree(result.program, text);
  tree_facts(result.program);
  Arena product_arena;
  const Program* product = parse(product_arena, text, parse_options_for_path(path, false)).program;
  if (product == nullptr || dump_tree(product, text) != full) __builtin_trap();
  return 0;
}
