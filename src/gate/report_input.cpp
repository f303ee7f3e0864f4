/*
 * Parses the checker's JSON reports into Report values and merges several into one. Parsing is a
 * single pass of nested callbacks: the report object hands each array element to a reader that
 * fills it in place, and a false return stops the pass, leaving the reader to supply the failure
 * message. One snippet pool and one scratch string serve a whole document.
 */
#include "gate/report_input.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/json_reader.h"
#include "gate/normal_path.h"

namespace tessaron::gate {
namespace {

constexpr uint64_t kMaxU32 = UINT32_MAX;

// Reads `name`'s value as a 1-based position.
bool read_position(JsonReader& json, std::string_view name, uint32_t& out) {
  // Taken before the value is consumed, so that the error for a zero points at the number and not
  // past it.
  size_t start = json.next_offset();
  uint64_t value = 0;
  if (!json.unsigned_value(kMaxU32, value)) return false;
  if (value == 0) return json.fail(std::string(name) + " must be at least 1", start);
  // Lossless, because the reader was given kMaxU32 as its limit.
  out = static_cast<uint32_t>(value);
  return true;
}

// The snippets of one report, each text held once: the violations of one
// line (every call on a minified bundle's one line) share it.
class SnippetPool {
 public:
  // Moves out of text only when the snippet is new, so the caller must not rely on its contents
  // afterwards.
  SharedText intern(std::string& text) {
    auto it = pool_.find(std::string_view(text));
    if (it != pool_.end()) return it->second;
    SharedText shared(std::move(text));
    // The key views the characters held by the shared text, not the caller's string, so it stays
    // valid as long as the entry does. Entries are never removed singly.
    pool_.emplace(std::string_view(shared), shared);
    return shared;
  }

 private:
  std::unordered_map<std::string_view, SharedText> pool_;  // keys view the values
};

bool read_violation(JsonReader& json, Violation& v, SnippetPool& snippets, std::string& scratch) {
  auto read_member = [&](size_t index, std::string_view, size_t) {
    // The index is the key's place in kViolationKeys, so the cases must follow that order, with
    // the snippet as the last key.
    switch (index) {
      case 0: {
        // The system would cut such a name at the NUL, and the gate would
        // read the suppressions of another file.
        size_t value_offset = json.next_offset();
        if (!json.string_value(v.file)) return false;
        if (v.file.find('\0') != std::string::npos) {
          return json.fail("a file name holds a NUL character", value_offset);
        }
        return true;
      }
      case 1: return read_position(json, "line", v.line);
      case 2: return read_position(json, "col", v.col);
      case 3: return json.string_value(v.rule);
      case 4: return json.string_value(v.severity);
      case 5: return json.string_value(v.message);
      default:
        if (!json.string_value(scratch)) return false;
        v.snippet = snippets.intern(scratch);
        return true;
    }
  };
  return json.object_with_all("a violation object", kViolationKeys, " in violation", read_member);
}

}  // namespace

Result<Report> parse_report(std::string_view text) {
  Report report;
  SnippetPool snippets;
  std::string scratch;
  JsonReader json(text);
  bool ok = json.object_with_all("a report object", kReportKeys, "", [&](size_t index, std::string_view, size_t) {
    switch (index) {
      case 0:
        return read_input_array(
            json, [&] { return read_violation(json, report.violations.emplace_back(), snippets, scratch); });
      // The case numbers follow kReportKeys in the same way, with errors falling to the default.
      case 1: return json.unsigned_value(UINT64_MAX, report.scanned);
      default: return read_input_array(json, [&] { return json.string_value(report.errors.emplace_back()); });
    }
  });
  // Runs only after a complete object, to check what follows it; a failure there rejects the
  // report too.
  if (ok) ok = json.end();
  if (!ok) return Error{json.failure_message()};
  return report;
}

Result<Report> merge_reports(std::vector<Report> reports) {
  Report merged;
  for (Report& r : reports) {
    // Tested by subtraction because the sum itself would wrap: with 2 left below the maximum, a
    // report of 3 is refused before anything is added.
    if (r.scanned > UINT64_MAX - merged.scanned) {
      return Error{"the scanned counts add up to more than 18446744073709551615"};
    }
    merged.scanned += r.scanned;
    for (Violation& v : r.violations) {
      // Must precede the ordering below, which compares file names: different spellings of one
      // path from two shards would otherwise sort apart.
      v.file = normal_path(v.file);
      merged.violations.push_back(std::move(v));
    }
    for (std::string& e : r.errors) merged.errors.push_back(std::move(e));
  }
  order_violations(merged.violations);
  return merged;
}

}  // namespace tessaron::gate
