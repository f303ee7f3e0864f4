/*
 * Builds the English sentences that the output formats share from a finished Verdict and its
 * notes. The describe overloads word one note at a time, summary_text tallies the coverage of the
 * violations and ends with set_aside_text, and status_text picks a single closing line. Names,
 * rules, snippets and reasons go through escape_controls as they are joined in, so a caller gets
 * text with that step already done. No state is kept between calls.
 */
#include "gate/messages.h"

#include <map>

#include "gate/shown_text.h"

namespace tessaron::gate {
namespace {

// `total` is raised outside the coverage switch in summary_text, so it equals the sum of the other
// three as long as Coverage has just those three values.
struct Counts {
  uint64_t total = 0;
  uint64_t kept = 0;
  uint64_t baselined = 0;
  uint64_t suppressed = 0;
};

std::string breakdown(const Counts& c) {
  std::string out;
  // Zero counts are left out, and the comma is written only once something precedes it: 2 kept, 0
  // baselined and 1 suppressed give "2 new, 1 suppressed".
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
  const std::string rule = escape_controls(note.suppression.rule);
  switch (note.kind) {
    case SuppressionNote::kNoRule:
      return "suppression names no rule, so it covers nothing: write `// tessaron-ignore-next-line "
             "RULE: REASON`";
    case SuppressionNote::kNoReason:
      return "suppression of `" + rule +
             "` gives no reason, so it covers nothing: write `// tessaron-ignore-next-line " + rule + ": REASON`";
    // Leaves the switch for the return below it, so the function still ends in a return whatever
    // the kind.
    case SuppressionNote::kUnmatched: break;
  }
  return "suppression of `" + rule + "` matches no violation on the next line";
}

std::string describe(const StaleEntry& stale) {
  // One entry stands for `count` occurrences of the same finding, so the text says how many went
  // unused, as in "1 of 3 unused".
  const BaselineEntry& e = stale.entry;
  return escape_controls(e.file) + ": baseline entry for `" + escape_controls(e.rule) + "` no longer found (" +
         std::to_string(stale.unused) + " of " + std::to_string(e.count) +
         " unused): " + escape_controls(shorten_snippet(e.snippet, 0));
}

std::string describe(const UnreadSource& unread) {
  return "cannot read " + escape_controls(unread.file) + " for its suppressions: " + escape_controls(unread.reason);
}

std::string empty_run_text(const Verdict& v, const std::string& name) {
  if (v.several_reports) {
    return "report " + escape_controls(name) +
           " scanned no file: check the roots given to tessaron for it (--allow-empty accepts an "
           "empty report)";
  }
  return "no file was scanned: check the roots given to tessaron (--allow-empty accepts an empty "
         "run)";
}

std::string stale_advice() { return "the baseline can shrink: rerun with --update-baseline to rewrite it"; }

std::string summary_text(const Verdict& v) {
  Counts all;
  std::map<std::string, Counts> by_rule;
  // `coverage` runs parallel to `violations`: entry i of one describes entry i of the other, so
  // both must have the same length and order.
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    Counts& rule = by_rule[v.report.violations[i].rule];
    // Both tallies go through the same switch, which keeps the per-rule lines adding up to the
    // first line.
    for (Counts* c : {&all, &rule}) {
      ++c->total;
      switch (v.coverage[i]) {
        case Coverage::kNone: ++c->kept; break;
        case Coverage::kBaselined: ++c->baselined; break;
        case Coverage::kSuppressed: ++c->suppressed; break;
      }
    }
  }
  std::string out =
      count_of(v.report.scanned, "file", "files") + " scanned, " + count_of(all.total, "violation", "violations");
  // With no violation the breakdown would be empty, so the colon is left out too. The rule lines
  // below need no such test, because a rule enters the map with its first violation.
  if (all.total > 0) out += ": " + breakdown(all);
  out += '\n';
  for (const auto& [rule, c] : by_rule) {
    out += "  " + escape_controls(rule) + ": " + std::to_string(c.total) + " (" + breakdown(c) + ")\n";
  }
  return out + set_aside_text(v);
}

std::string set_aside_text(const Verdict& v) {
  // The policy is tested as well because its name ends the sentence.
  if (v.set_aside.empty() || !v.policy) return "";
  std::string out;
  auto part = [&](SetAsideClass c, const char* singular, const char* plural) {
    size_t n = v.count(c);
    if (n == 0) return;
    out += (out.empty() ? "" : ", ") + count_of(n, singular, plural);
  };
  part(SetAsideClass::kServerCode, "server code", "server code");
  part(SetAsideClass::kTypeOnly, "type-only import", "type-only imports");
  part(SetAsideClass::kRuleOff, "off by rule", "off by rule");
  return out + " set aside by " + escape_controls(v.policy->name) + "\n";
}

std::string status_text(const Verdict& v) {
  // The order of the tests decides which cause is named: checker errors hide an empty run, and an
  // empty run hides new violations.
  if (!v.report.errors.empty()) {
    return "gate failed: the checker reported " + count_of(v.report.errors.size(), "error", "errors");
  }
  if (v.empty_run()) {
    if (!v.several_reports) return "gate failed: no file was scanned";
    // One empty report is named; from two on, the line gives their number instead.
    if (v.empty_reports.size() == 1) {
      return "gate failed: report " + escape_controls(v.empty_reports[0]) + " scanned no file";
    }
    return "gate failed: " + std::to_string(v.empty_reports.size()) + " reports scanned no file";
  }
  if (v.status == 1) {
    return "gate failed: " + count_of(v.count(Coverage::kNone), "new violation", "new violations");
  }
  return "gate passed";
}

}  // namespace tessaron::gate
