// libFuzzer target for the whole per-file scan (parse, declared names, the
// four rules, findings) in every source kind. The first byte picks a file
// name, and with it the kind; the rest is the text, which the intake only
// ever hands over as valid UTF-8, so other inputs are skipped. Every
// finding must point into the text: its line within the line count, its
// column within its line, its snippet a part of that line. The scan's
// shortcuts must not change what it finds: the findings of its single walk
// are those of the declared-names walk followed by the rule walk, and a
// text that the screen passes over unparsed has none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "config/config.h"
#include "config/scan_rules.h"
#include "detect/binding_collector.h"
#include "detect/finding_screen.h"
#include "detect/rule_pass.h"
#include "detect/scan_file.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/parser.h"

namespace {

constexpr std::string_view kPaths[] = {
    "a.js", "a.mjs", "a.cjs", "a.jsx", "a.ts", "a.mts", "a.cts", "a.tsx", "a.d.ts", "a.d.mts", "a.d.cts",
};

// The text of line `line` (1-based), without its LF.
std::string_view line_text(std::string_view text, uint32_t line) {
  size_t start = 0;
  for (uint32_t i = 1; i < line; ++i) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) return {};
    start = lf + 1;
  }
  size_t end = text.find('\n', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaron;
  if (size == 0) return 0;
  std::string_view path = kPaths[data[0] % std::size(kPaths)];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!is_valid_utf8(text)) return 0;
  static const ScanRules rules = build_scan_rules(builtin_config()).value();
  std::vector<Violation> violations;
  uint64_t scanned = 0;
  scan_file(path, text, rules, violations, scanned);
  if (scanned != 1) __builtin_trap();
  // The same tree through both forms of the passes, without the screen.
  Arena arena;
  const Program* program = parse_source(arena, path, text);
  const LineIndex line_index = build_line_index(text);
  WalkStack stack;
  LocalNames one_walk_names;
  std::vector<Finding> one_walk;
  std::vector<std::pair<size_t, std::string_view>> candidates;
  run_passes_in_one_walk(program, rules, one_walk_names, line_index, stack, one_walk, candidates);
  LocalNames names;
  collect_local_names(program, stack, names);
  std::vector<Finding> two_walks;
  run_rule_pass(program, rules, names, line_index, stack, two_walks);
  if (one_walk.size() != two_walks.size()) __builtin_trap();
  for (size_t i = 0; i < one_walk.size(); ++i) {
    const Finding& a = one_walk[i];
    const Finding& b = two_walks[i];
    if (a.line != b.line || a.col != b.col || a.rule != b.rule || a.message != b.message || a.snippet != b.snippet) {
      __builtin_trap();
    }
  }
  static const FindingScreen screen(rules);
  if (!screen.may_have_findings(text) && !two_walks.empty()) __builtin_trap();
  if (violations.size() != two_walks.size()) __builtin_trap();

  for (const Violation& v : violations) {
    if (v.file != path || v.line == 0 || v.col == 0) __builtin_trap();
    const std::string_view line = line_text(text, v.line);
    if (v.col > line.size() + 1) __builtin_trap();
    if (line.find(v.snippet) == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
