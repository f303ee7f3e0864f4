#include "gate/messages.h"

#include <map>

namespace tessaron::gate {
namespace {

struct Counts {
  uint64_t total = 0;
  uint64_t kept = 0;
  uint64_t baselined = 0;
  uint64_t suppressed = 0;
};

std::string breakdown(const Counts& c) {
  std::string out;
  auto part = [&](uint64_t n, const char* what) {
    if (n == 0) return;
    out += out.empty() ? "" : ", ";
    out += std::to_string(n) + " " + what;
  };
  part(c.kept, "new");
  part(c.baselined, "baselined");
  part(c.suppressed, "suppressed");
  return out;
}

}  // namespace

std::string count_of(uint64_t n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string describe(const SuppressionNote& note) {
  const std::string& rule = note.suppression.rule;
  switch (note.kind) {
    case SuppressionNote::kNoRule:
      return "suppression names no rule, so it covers nothing: write `// tessaron-ignore-next-line "
             "RULE: REASON`";
    case SuppressionNote::kNoReason:
      return "suppression of `" + rule +
             "` gives no reason, so it covers nothing: write `// tessaron-ignore-next-line " + rule +
             ": REASON`";
    case SuppressionNote::kUnmatched:
      break;
  }
  return "suppression of `" + rule + "` matches no violation on the next line";
}

std::string describe(const StaleEntry& stale) {
  const BaselineEntry& e = stale.entry;
  return e.file + ": baseline entry for `" + e.rule + "` no longer found (" +
         std::to_string(stale.unused) + " of " + std::to_string(e.count) + " unused): " + e.snippet;
}

std::string describe(const UnreadSource& unread) {
  return "cannot read " + unread.file + " for its suppressions: " + unread.reason;
}

std::string empty_run_text() {
  return "no file was scanned: check the roots given to tessaron (--allow-empty accepts an empty "
         "run)";
}

std::string stale_advice() {
  return "the baseline can shrink: rerun with --update-baseline to rewrite it";
}

std::string summary_text(const Verdict& v) {
  Counts all;
  std::map<std::string, Counts> by_rule;
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    Counts& rule = by_rule[v.report.violations[i].rule];
    for (Counts* c : {&all, &rule}) {
      ++c->total;
      switch (v.coverage[i]) {
        case Coverage::kNone: ++c->kept; break;
        case Coverage::kBaselined: ++c->baselined; break;
        case Coverage::kSuppressed: ++c->suppressed; break;
      }
    }
  }
  std::string out = count_of(v.report.scanned, "file", "files") + " scanned, " +
                    count_of(all.total, "violation", "violations");
  if (all.total > 0) out += ": " + breakdown(all);
  out += '\n';
  for (const auto& [rule, c] : by_rule) {
    out += "  " + rule + ": " + std::to_string(c.total) + " (" + breakdown(c) + ")\n";
  }
  return out;
}

std::string status_text(const Verdict& v) {
  if (!v.report.errors.empty()) {
    return "gate failed: the checker reported " +
           count_of(v.report.errors.size(), "error", "errors");
  }
  if (v.status == 2) return "gate failed: no file was scanned";
  if (v.status == 1) {
    return "gate failed: " + count_of(v.count(Coverage::kNone), "new violation", "new violations");
  }
  return "gate passed";
}

}  // namespace tessaron::gate
