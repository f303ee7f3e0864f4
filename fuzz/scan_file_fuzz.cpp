// libFuzzer target for the whole per-file scan (parse, declared names, the
// four rules, findings) in every source kind. The first byte picks a file
// name, and with it the kind; the rest is the text, which the intake only
// ever hands over as valid UTF-8, so other inputs are skipped. Every
// finding must point into the text: its line within the line count, its
// column within its line, its snippet a part of that line. The scan's
// shortcuts must not change what it finds: its single walk reports a
// global-I/O call exactly when a separate count over the tree finds the
// callee's name undeclared; the scan, which walks only near the places the
// screen's search stops at, finds what a walk of the whole tree finds, in
// the same order; and a text that the screen passes over unparsed, with
// any of the searches this processor can run, has no finding (and the
// searches of a kind, by whole bytes or by halves, give the same answer).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "config/config.h"
#include "config/scan_rules.h"
#include "detect/block_search.h"
#include "detect/finding_screen.h"
#include "detect/rule_pass.h"
#include "detect/scan_file.h"
#include "detect/syntax/line_cursor.h"
#include "detect/syntax/parser.h"
#include "report/violation.h"
#include "source_paths.h"

namespace {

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

// Every name the tree declares.
struct OracleNames {
  std::set<std::string_view> names;
  bool enter(const tessaron::Node* n) {
    if (n->kind == tessaron::NodeKind::kBindingIdentifier) {
      names.insert(static_cast<const tessaron::Identifier*>(n)->name);
    }
    return true;
  }
};

// How many calls of a plain name in global_calls the file does not declare.
struct IoCalls {
  const tessaron::ScanRules& rules;
  const std::set<std::string_view>& declared;
  size_t undeclared;
  bool enter(const tessaron::Node* n) {
    if (n->kind != tessaron::NodeKind::kCallExpression) return true;
    const tessaron::Node* callee = static_cast<const tessaron::CallExpression*>(n)->callee;
    if (callee->kind != tessaron::NodeKind::kIdentifier) return true;
    std::string_view name = static_cast<const tessaron::Identifier*>(callee)->name;
    for (const std::string& entry : rules.global_calls) {
      if (entry == name) {
        undeclared += declared.count(name) == 0;
        break;
      }
    }
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tessaron;
  if (size == 0) return 0;
  std::string_view path = fuzzing::source_path_for(data[0]);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!is_valid_utf8(text)) return 0;
  static const ScanRules rules = build_scan_rules(builtin_config()).value();
  std::vector<FileFindings> files;
  uint64_t scanned = 0;
  scan_file(path, text, rules, files, scanned);
  if (scanned != 1 || files.size() > 1) __builtin_trap();
  std::vector<Violation> violations;
  for (const FileFindings& f : files) append_violations(f, violations);
  // The tree once more, without the screen: the rule pass against a count
  // of the declared names and of the global-I/O calls, made walk by walk.
  Arena arena;
  const Program* program = parse(arena, text, parse_options_for_path(path, false)).program;
  WalkStack stack;
  LocalNames names;
  std::vector<Finding> findings;
  RulePass::Candidates candidates;
  LineCursor line_index;
  run_rule_pass(program, rules, names, text, line_index, stack, findings, candidates);
  OracleNames declared;
  walk_tree(program, stack, declared);
  IoCalls io{rules, declared.names, 0};
  walk_tree(program, stack, io);
  size_t io_findings = 0;
  for (const Finding& f : findings) io_findings += f.rule == RuleId::kRawGlobalIo;
  if (io_findings != io.undeclared) __builtin_trap();
  // The scan walks only near the screen's candidate places: it finds what
  // the walk of the whole tree finds, in the same order.
  if (violations.size() != findings.size()) __builtin_trap();
  for (size_t k = 0; k < findings.size(); ++k) {
    const Violation& v = violations[k];
    if (v.line != findings[k].line || v.col != findings[k].col || v.rule != findings[k].rule_id()) __builtin_trap();
  }
  static const FindingScreen screen(rules);
  static const std::vector<FindingScreen> searches = [] {
    std::vector<FindingScreen> all;
    for (FindingScreen::Search search : FindingScreen::available_searches()) all.emplace_back(rules, search);
    return all;
  }();
  const ParseOptions options = parse_options_for_path(path, false);
  if (!screen.may_have_findings(text, options.kind.jsx || options.jsx_retry) && !findings.empty()) __builtin_trap();
  if (!screen.may_have_findings(text) && !findings.empty()) __builtin_trap();
  static const std::vector<FindingScreen::Search> kinds = FindingScreen::available_searches();
  std::optional<bool> by_kind[2];
  for (size_t k = 0; k < searches.size(); ++k) {
    const bool maybe = searches[k].may_have_findings(text);
    if (!maybe && !findings.empty()) __builtin_trap();
    // Every search of a kind finds what the bytes do.
    std::optional<bool>& kind = by_kind[block_search_detail::by_whole_bytes(kinds[k])];
    if (kind && *kind != maybe) __builtin_trap();
    kind = maybe;
  }

  for (const Violation& v : violations) {
    if (v.file != path || v.line == 0 || v.col == 0) __builtin_trap();
    const std::string_view line = line_text(text, v.line);
    if (v.col > line.size() + 1) __builtin_trap();
    if (line.find(v.snippet) == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
