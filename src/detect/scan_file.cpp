#include "detect/scan_file.h"

#include "detect/binding_collector.h"
#include "detect/rule_pass.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/parser.h"

namespace tessaron {
namespace {

constexpr size_t kKeptStackItems = size_t{1} << 16;

}  // namespace

void FileScanner::scan(std::string_view path_text, std::string_view source_text, const ScanRules& scan_rules,
                       std::vector<Violation>& run_violations, uint64_t& scanned) {
  const Program* program = parse_source(arena_, path_text, source_text);
  // Every name the file declares is known before the first rule runs, so a
  // declaration below a call still counts for it.
  collect_local_names(program, stack_, local_names_);
  LineIndex line_index = build_line_index(source_text);
  run_rule_pass(program, scan_rules, local_names_, line_index, stack_, findings_);

  for (Finding& f : findings_) {
    run_violations.push_back(Violation{std::string(path_text), f.line, f.col, std::move(f.rule),
                                       std::move(f.severity), std::move(f.message), std::move(f.snippet)});
  }
  // The names are views into the tree and the text: they go with them.
  findings_.clear();
  local_names_.clear();
  arena_.reset();
  // A walk stack grown by one deep file is not kept for the rest of the run.
  if (stack_.capacity() > kKeptStackItems) WalkStack().swap(stack_);
  ++scanned;
}

void scan_file(std::string_view path_text, std::string_view source_text, const ScanRules& scan_rules,
               std::vector<Violation>& run_violations, uint64_t& scanned) {
  FileScanner scanner;
  scanner.scan(path_text, source_text, scan_rules, run_violations, scanned);
}

}  // namespace tessaron
