#include "detect/scan_file.h"

#include "detect/syntax/arena.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/parser.h"

namespace tessaron {

// Parses the file and builds its line index; the rules are not wired in
// yet, so the file yields no findings. Everything of the file (arena, tree,
// line index) is released when the call returns.
void scan_file(std::string_view path_text, std::string_view source_text, const ScanRules&,
               std::vector<Violation>&, uint64_t& scanned) {
  Arena arena;
  const Program* program = parse_source(arena, path_text, source_text);
  LineIndex line_index = build_line_index(source_text);
  (void)program;
  (void)line_index;
  ++scanned;
}

}  // namespace tessaron
