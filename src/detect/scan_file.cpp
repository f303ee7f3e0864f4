#include "detect/scan_file.h"

#include "detect/rule_pass.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/parser.h"

namespace tessaron {
namespace {

constexpr size_t kKeptStackItems = size_t{1} << 16;

}  // namespace

FileScanner::FileScanner(const ScanRules& scan_rules) : scan_rules_(scan_rules), screen_(scan_rules) {}

void FileScanner::run(const Program* program, std::string_view source_text) {
  LineIndex line_index = build_line_index(source_text);
  // One walk collects the declared names and applies the rules; a global
  // I/O call is decided once every name of the file is known, so a
  // declaration below a call still counts for it.
  run_rule_pass(program, scan_rules_, local_names_, line_index, stack_, findings_, io_candidates_);
}

void FileScanner::release() {
  // The names are views into the tree and the text: they go with them.
  findings_.clear();
  local_names_.clear();
  arena_.reset();
  // A walk stack grown by one deep file is not kept for the rest of the run.
  if (stack_.capacity() > kKeptStackItems) WalkStack().swap(stack_);
}

void FileScanner::scan(std::string_view path_text, std::string_view source_text,
                       std::vector<Violation>& run_violations, uint64_t& scanned) {
  // A text that cannot yield a finding is counted without being parsed:
  // its tree, names and rules could only come to nothing.
  if (!screen_.may_have_findings(source_text)) {
    ++scanned;
    return;
  }
  run(parse_source(arena_, path_text, source_text), source_text);
  for (Finding& f : findings_) {
    run_violations.push_back(Violation{std::string(path_text), f.line, f.col, std::move(f.rule),
                                       std::move(f.severity), std::move(f.message), std::move(f.snippet)});
  }
  release();
  ++scanned;
}

bool FileScanner::find(std::string_view path_text, std::string_view source_text, std::vector<Finding>& findings) {
  findings.clear();
  if (!screen_.may_have_findings(source_text)) return true;
  // The editor's view of a file tells a text the parser gave up on.
  ParseResult parsed = parse_path(arena_, path_text, source_text);
  run(parsed.program, source_text);
  findings.swap(findings_);
  release();
  return !parsed.gave_up;
}

void scan_file(std::string_view path_text, std::string_view source_text, const ScanRules& scan_rules,
               std::vector<Violation>& run_violations, uint64_t& scanned) {
  FileScanner scanner(scan_rules);
  scanner.scan(path_text, source_text, run_violations, scanned);
}

}  // namespace tessaron
