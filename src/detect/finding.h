#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "detect/rule_catalogue.h"

namespace tessaron {

// One finding inside one file, as the rule pass records it. The rule's id,
// severity and the fixed parts of its message come from the catalogue;
// the finding keeps what varies.
struct Finding {
  uint32_t line = 0;  // 1-based; lines end at LF only
  uint32_t col = 0;   // 1-based, in bytes
  // Byte offsets of what an editor marks: the import declaration, the
  // call's callee or the tag. Not part of the report.
  uint32_t start = 0;
  uint32_t end = 0;
  RuleId rule = RuleId::kBannedImport;
  // The list entry the rule matched (module, method, tag or function): a
  // view into the run's ScanRules, which outlive every finding.
  std::string_view name;
  // A view into the file's text, valid while that text is: the findings
  // of one line share the line rather than copy it.
  std::string_view snippet;

  std::string_view rule_id() const { return rule_info(rule).id; }
  std::string_view severity() const { return rule_info(rule).severity; }
  std::string message() const { return rule_message(rule_info(rule), name); }
};

// Texts kept one after another in one buffer: no allocation and no string
// header per text.
class TextList {
 public:
  // Appends `text`; its index is the count before.
  void push_back(std::string_view text) {
    bytes_ += text;
    ends_.push_back(bytes_.size());
  }
  std::string_view operator[](size_t i) const {
    const size_t start = i ? ends_[i - 1] : 0;
    return std::string_view(bytes_).substr(start, ends_[i] - start);
  }
  size_t size() const { return ends_.size(); }
  // The list of `texts`, in one allocation each for the bytes and the ends.
  static TextList of(const std::vector<std::string_view>& texts) {
    TextList list;
    size_t bytes = 0;
    for (std::string_view text : texts) bytes += text.size();
    list.bytes_.reserve(bytes);
    list.ends_.reserve(texts.size());
    for (std::string_view text : texts) list.push_back(text);
    return list;
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

// The findings of one scanned file as the run keeps them until the report:
// each offending line and each matched name is kept once, however many
// findings share it (a minified line with thousands of calls would
// otherwise be copied thousands of times), and a finding is a few numbers.
struct FileFindings {
  struct Entry {
    uint32_t line = 0;
    uint32_t col = 0;
    uint32_t snippet = 0;  // index into `snippets`
    uint32_t name = 0;     // index into `names`
    RuleId rule = RuleId::kBannedImport;
  };
  std::string file;
  TextList snippets;
  TextList names;
  std::vector<Entry> entries;  // in the order the rules met them
};

}  // namespace tessaron
