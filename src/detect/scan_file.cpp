#include "detect/scan_file.h"

#include "common/utf8.h"
#include "detect/rule_pass.h"
#include "detect/syntax/parser.h"

namespace tessaron {
namespace {

constexpr size_t kKeptStackItems = size_t{1} << 16;

}  // namespace

FileScanner::FileScanner(const ScanRules& scan_rules) : scan_rules_(scan_rules), screen_(scan_rules) {}

void FileScanner::run(const Program* program, std::string_view source_text) {
  // One walk collects the declared names and applies the rules; a global
  // I/O call is decided once every name of the file is known, so a
  // declaration below a call still counts for it. The lines are counted
  // only as far as the file's last finding.
  // Only the subtrees near a place the screen's search stops at.
  screen_.mark_candidates(source_text, blocks_);
  run_rule_pass(program, scan_rules_, local_names_, source_text, lines_, stack_, findings_, io_candidates_, &blocks_);
}

FileScanner::Outcome FileScanner::find_in_file(std::string_view path_text, std::string_view source_text,
                                               bool check_utf8) {
  // A text that cannot yield a finding is counted without being parsed:
  // its tree, names and rules could only come to nothing. The screen tells
  // on the way whether it read only ASCII, which needs no UTF-8 check.
  const ParseOptions options = parse_options_for_path(path_text, false);
  bool ascii = false;
  const bool maybe = screen_.may_have_findings(source_text, options.kind.jsx || options.jsx_retry, ascii);
  if (check_utf8 && !ascii && !is_valid_utf8(source_text)) return Outcome::kNotUtf8;
  if (!maybe) return Outcome::kScreenedOut;
  ParseResult parsed = parse(arena_, source_text, options);
  run(parsed.program, source_text);
  return parsed.gave_up ? Outcome::kGaveUp : Outcome::kParsed;
}

void FileScanner::clear_file() {
  // The names are views into the tree and the text: they go with them.
  findings_.clear();
  local_names_.clear();
  arena_.reset();
  // A walk stack grown by one deep file is not kept for the rest of the run.
  if (stack_.capacity() > kKeptStackItems) WalkStack().swap(stack_);
}

void FileScanner::scan(std::string_view path_text, std::string_view source_text, std::vector<FileFindings>& run_files,
                       uint64_t& scanned) {
  ++scanned;
  if (find_in_file(path_text, source_text, false) == Outcome::kScreenedOut) return;
  keep_findings(path_text, run_files);
}

bool FileScanner::scan_unchecked(std::string_view path_text, std::string_view source_text,
                                 std::vector<FileFindings>& run_files, uint64_t& scanned) {
  const Outcome outcome = find_in_file(path_text, source_text, true);
  if (outcome == Outcome::kNotUtf8) return false;
  ++scanned;
  if (outcome != Outcome::kScreenedOut) keep_findings(path_text, run_files);
  return true;
}

void FileScanner::keep_findings(std::string_view path_text, std::vector<FileFindings>& run_files) {
  if (!findings_.empty()) {
    FileFindings& file = run_files.emplace_back();
    file.file = path_text;
    file.entries.reserve(findings_.size());
    // The snippets of one line are one view of the text, and the names of
    // one list entry one view of it: the same start.
    kept_snippets_.clear();
    kept_names_.clear();
    snippets_.clear();
    names_.clear();
    // The index of `text` in `list`, added there when its view is new.
    auto keep = [](std::unordered_map<const char*, uint32_t>& kept, std::vector<std::string_view>& list,
                   std::string_view text) {
      auto at = kept.try_emplace(text.data(), static_cast<uint32_t>(list.size())).first;
      if (at->second == list.size()) list.push_back(text);
      return at->second;
    };
    for (const Finding& f : findings_) {
      file.entries.push_back(FileFindings::Entry{f.line, f.col, keep(kept_snippets_, snippets_, f.snippet),
                                                 keep(kept_names_, names_, f.name), f.rule});
    }
    file.snippets = TextList::of(snippets_);
    file.names = TextList::of(names_);
  }
  clear_file();
}

bool FileScanner::find(std::string_view path_text, std::string_view source_text, std::vector<Finding>& findings) {
  // The editor's view of a file tells a text the parser gave up on; it is
  // scanned exactly as the checker scans it.
  const Outcome outcome = find_in_file(path_text, source_text, false);
  findings.clear();
  findings.swap(findings_);
  clear_file();
  return outcome != Outcome::kGaveUp;
}

void scan_file(std::string_view path_text, std::string_view source_text, const ScanRules& scan_rules,
               std::vector<FileFindings>& run_files, uint64_t& scanned) {
  FileScanner scanner(scan_rules);
  scanner.scan(path_text, source_text, run_files, scanned);
}

}  // namespace tessaron
