// libFuzzer target for the parser: any bytes, any source kind. The first
// byte picks the module kind and JSX; the rest is the text. The tree is
// dumped and its facts collected, so the walks see every tree the parser
// can build.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "detect/syntax/arena.h"
#include "detect/syntax/dump.h"
#include "detect/syntax/facts.h"
#include "detect/syntax/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaron;
  if (size == 0) return 0;
  SourceKind kind;
  kind.module_kind = static_cast<ModuleKind>(data[0] & 3);
  kind.jsx = (data[0] & 4) != 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  Arena arena;
  ParseResult result = parse(arena, text, kind);
  if (result.program == nullptr) __builtin_trap();
  if (result.gave_up && (result.program->body.size != 0 || result.diagnostics.size() != 1)) __builtin_trap();
  for (const Diagnostic& d : result.diagnostics) {
    if (d.offset > text.size()) __builtin_trap();
  }
  dump_tree(result.program, text);
  tree_facts(result.program);
  return 0;
}
