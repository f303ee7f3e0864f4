#include "gate/verdict.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "detect/syntax/source_kind.h"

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
    std::vector<Suppression> found = find_suppressions(*text, source_kind_for_path(file));
    // The suppressions come by line and the violations by line, so both
    // are walked once: each comment's rules are looked up by name for the
    // violations on the line after it.
    size_t at = first;
    for (size_t group = 0; group < found.size();) {
      const uint32_t line = found[group].line;
      size_t group_end = group;
      while (group_end < found.size() && found[group_end].line == line) ++group_end;
      std::unordered_map<std::string_view, std::vector<size_t>> by_rule;
      for (size_t k = group; k < group_end; ++k) {
        if (!found[k].rule.empty() && !found[k].reason.empty() && !is_placeholder_reason(found[k].reason)) {
          by_rule[found[k].rule].push_back(k);
        }
      }
      std::vector<bool> matched(group_end - group, false);
      const uint64_t next = static_cast<uint64_t>(line) + 1;
      while (at < last && violations[at].line < next) ++at;
      for (size_t i = at; i < last && violations[i].line == next; ++i) {
        auto hit = by_rule.find(violations[i].rule);
        if (hit == by_rule.end()) continue;
        v.coverage[i] = Coverage::kSuppressed;
        v.reasons[i] = found[hit->second.front()].reason;
        for (size_t k : hit->second) matched[k - group] = true;
      }
      for (size_t k = group; k < group_end; ++k) {
        if (matched[k - group]) continue;
        SuppressionNote note{SuppressionNote::kUnmatched, file, found[k]};
        if (found[k].rule.empty()) {
          note.kind = SuppressionNote::kNoRule;
        } else if (found[k].reason.empty()) {
          note.kind = SuppressionNote::kNoReason;
        } else if (is_placeholder_reason(found[k].reason)) {
          note.kind = SuppressionNote::kPlaceholderReason;
        }
        v.suppression_notes.push_back(std::move(note));
      }
      group = group_end;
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

size_t Verdict::count(Coverage c) const { return static_cast<size_t>(std::count(coverage.begin(), coverage.end(), c)); }

Verdict decide(Report merged, const Baseline* baseline, const Judgement& judgement, const ReadSource& read) {
  Verdict v;
  v.report = std::move(merged);
  if (!judgement.allow_empty) v.empty_reports = judgement.empty_reports;
  v.several_reports = judgement.several_reports;
  v.partial = judgement.partial;
  v.coverage.assign(v.report.violations.size(), Coverage::kNone);
  v.reasons.assign(v.report.violations.size(), std::string());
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
