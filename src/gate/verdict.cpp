#include "gate/verdict.h"

#include <algorithm>
#include <tuple>

namespace tessaron::gate {
namespace {

using Key = std::tuple<std::string, std::string, std::string, std::string>;

void apply_suppressions(Verdict& v, const ReadSource& read) {
  const std::vector<Violation>& violations = v.report.violations;
  // Violations are ordered by file, so each file's violations are one run.
  for (size_t first = 0; first < violations.size();) {
    const std::string& file = violations[first].file;
    size_t last = first;
    while (last < violations.size() && violations[last].file == file) ++last;

    Result<std::string> text = read(file);
    if (!text.ok()) {
      v.unread.push_back({file, text.error()});
      first = last;
      continue;
    }
    for (const Suppression& s : find_suppressions(*text)) {
      SuppressionNote note{SuppressionNote::kUnmatched, file, s};
      if (s.rule.empty()) {
        note.kind = SuppressionNote::kNoRule;
      } else if (s.reason.empty()) {
        note.kind = SuppressionNote::kNoReason;
      } else {
        bool matched = false;
        for (size_t i = first; i < last; ++i) {
          const Violation& x = violations[i];
          if (x.line == static_cast<uint64_t>(s.line) + 1 && x.rule == s.rule) {
            v.coverage[i] = Coverage::kSuppressed;
            matched = true;
          }
        }
        if (matched) continue;
      }
      v.suppression_notes.push_back(std::move(note));
    }
    v.sources.emplace(file, std::move(text).value());
    first = last;
  }
}

void apply_baseline(Verdict& v, const Baseline& baseline, bool partial) {
  std::map<Key, uint64_t> left;
  for (const BaselineEntry& e : baseline.entries) left[{e.file, e.rule, e.snippet, e.message}] = e.count;
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    if (v.coverage[i] != Coverage::kNone) continue;
    const Violation& x = v.report.violations[i];
    auto it = left.find({x.file, x.rule, x.snippet, x.message});
    if (it == left.end() || it->second == 0) continue;
    --it->second;
    v.coverage[i] = Coverage::kBaselined;
  }
  if (partial) return;
  for (const BaselineEntry& e : baseline.entries) {
    uint64_t unused = left[{e.file, e.rule, e.snippet, e.message}];
    if (unused > 0) v.stale.push_back({e, unused});
  }
}

}  // namespace

std::vector<Violation> Verdict::uncovered() const {
  std::vector<Violation> out;
  for (size_t i = 0; i < report.violations.size(); ++i) {
    if (coverage[i] == Coverage::kNone) out.push_back(report.violations[i]);
  }
  return out;
}

size_t Verdict::count(Coverage c) const {
  return static_cast<size_t>(std::count(coverage.begin(), coverage.end(), c));
}

Verdict decide(Report merged, const Baseline* baseline, const Judgement& judgement,
               const ReadSource& read) {
  Verdict v;
  v.report = std::move(merged);
  if (!judgement.allow_empty) v.empty_reports = judgement.empty_reports;
  v.several_reports = judgement.several_reports;
  v.partial = judgement.partial;
  v.coverage.assign(v.report.violations.size(), Coverage::kNone);
  apply_suppressions(v, read);
  if (baseline) apply_baseline(v, *baseline, judgement.partial);
  if (!v.report.errors.empty() || v.empty_run()) {
    v.status = 2;
  } else {
    v.status = v.count(Coverage::kNone) > 0 ? 1 : 0;
  }
  return v;
}

Verdict decide(Report merged, const Baseline* baseline, bool allow_empty, const ReadSource& read) {
  Judgement judgement;
  judgement.allow_empty = allow_empty;
  if (merged.scanned == 0 && merged.errors.empty()) judgement.empty_reports.push_back("");
  return decide(std::move(merged), baseline, judgement, read);
}

}  // namespace tessaron::gate
