#pragma once
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/scan_rules.h"
#include "detect/finding.h"
#include "detect/finding_screen.h"
#include "detect/local_names.h"
#include "detect/rule_pass.h"
#include "detect/syntax/arena.h"
#include "detect/syntax/walk.h"

namespace tessaron {

// The per-file scan with its scratch space kept between files: the arena,
// the walk stack, the name set and the findings list are emptied after
// each file but keep their memory, so a run of many files allocates little
// beyond the tree of its largest file. Nothing of one file's content
// survives into the next. One scanner serves one run on one thread.
class FileScanner {
 public:
  // The rules of the run; the scanner keeps a reference.
  explicit FileScanner(const ScanRules& scan_rules);
  // Holds a file's arena and tables; one owner at a time.
  FileScanner(const FileScanner&) = delete;
  FileScanner& operator=(const FileScanner&) = delete;

  // See scan_file.
  void scan(std::string_view path_text, std::string_view source_text, std::vector<FileFindings>& run_files,
            uint64_t& scanned);
  // The same for a text not yet known to be UTF-8: false, with nothing
  // scanned or counted, when it is not valid UTF-8. A text the screen
  // passes over and finds ASCII on the way needs no other look.
  bool scan_unchecked(std::string_view path_text, std::string_view source_text, std::vector<FileFindings>& run_files,
                      uint64_t& scanned);

  // The findings of one text as the rule pass records them, with the
  // offsets an editor marks, into `findings` (emptied first). False when
  // the parser gave up on the text (and `findings` is empty).
  bool find(std::string_view path_text, std::string_view source_text, std::vector<Finding>& findings);

 private:
  // Runs the rules over the parsed text into findings_.
  void run(const Program* program, std::string_view source_text);

  const ScanRules& scan_rules_;
  const FindingScreen screen_;
  Arena arena_;
  WalkStack stack_;
  LocalNames local_names_;
  LineCursor lines_;
  CandidateBlocks blocks_;
  std::vector<Finding> findings_;
  RulePass::Candidates io_candidates_;
  // Where each offending line and each matched name went in the file's
  // FileFindings, by the start of its view.
  std::unordered_map<const char*, uint32_t> kept_snippets_;
  std::unordered_map<const char*, uint32_t> kept_names_;
  std::vector<std::string_view> snippets_;
  std::vector<std::string_view> names_;

  // Runs the rules over one file: screened out (nothing parsed, findings_
  // untouched), or parsed, whole or given up on, with findings_ holding
  // what was found.
  // `check_utf8`: the text is not yet known to be UTF-8 (kNotUtf8 when it
  // is not, with nothing parsed).
  enum class Outcome { kScreenedOut, kParsed, kGaveUp, kNotUtf8 };
  Outcome find_in_file(std::string_view path_text, std::string_view source_text, bool check_utf8);
  // Appends the findings of the file to `run_files` and empties the
  // scratch space for the next.
  void keep_findings(std::string_view path_text, std::vector<FileFindings>& run_files);
  void clear_file();
};

// Scans one selected file: parses `source_text`, collects the names it
// declares, applies the rules, appends the file's findings (in the order
// the rules met them, with `path_text` as their file) to `run_files` as one
// FileFindings when there are any, and adds 1 to `scanned`. Cannot fail;
// syntax errors are passed over, and a text the parser gives up on yields
// nothing but counts. The report layer turns the findings into the run's
// violations (report/violation.h).
void scan_file(std::string_view path_text, std::string_view source_text, const ScanRules& scan_rules,
               std::vector<FileFindings>& run_files, uint64_t& scanned);

}  // namespace tessaron
