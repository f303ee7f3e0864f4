#include "gate/verdict.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "detect/rule_catalogue.h"
#include "detect/syntax/arena.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/parser.h"
#include "detect/syntax/source_kind.h"

namespace tessaron::gate {
namespace {

// A baseline key, viewing the baseline's own texts (or a violation's, for a
// lookup): a snippet of a minified line is never copied to look it up.
using Key = std::tuple<std::string_view, std::string_view, std::string_view, std::string_view>;

// The byte offset in `text` of a violation's line and column (bytes from
// 1), or UINT32_MAX when the text has no such place.
uint32_t offset_of(const LineIndex& lines, const Violation& x) {
  if (x.line == 0 || x.col == 0 || x.line > lines.line_starts.size()) return UINT32_MAX;
  uint64_t at = uint64_t{lines.line_starts[x.line - 1]} + x.col - 1;
  return at >= lines.text.size() ? UINT32_MAX : static_cast<uint32_t>(at);
}

// Reads one file's suppressions and, when the policy needs it, its context,
// from one parse; the policy's class of each violation in [first, last)
// that no suppression covers goes to `aside`.
std::vector<Suppression> read_file_marks(Verdict& v, const std::string& file, std::string_view text, size_t first,
                                         size_t last, const Policy* policy, std::vector<SetAside>& aside) {
  const SourceKind kind = source_kind_for_path(file);
  if (policy == nullptr || !policy->needs_context()) return find_suppressions(text, kind);
  std::vector<CommentSpan> comments;
  Arena arena;
  ParseResult parsed;
  if (text.size() <= UINT32_MAX) parsed = parse(arena, text, gate_parse_options(kind, &comments));
  const bool ok = parsed.program != nullptr && !parsed.gave_up;
  std::vector<Suppression> found = suppressions_in(text, ok ? &comments : nullptr);
  if (!ok) return found;
  SourceContext context = read_context(file, text, *parsed.program);
  LineIndex lines = build_line_index(text);
  for (size_t i = first; i < last; ++i) {
    const Violation& x = v.report.violations[i];
    aside[i].kind = classify_finding(&context, *policy, x.rule, offset_of(lines, x), aside[i].why);
  }
  return found;
}

// Applies the suppressions `found` in a file to its violations [first, last).
void match_suppressions(Verdict& v, const std::string& file, const std::vector<Suppression>& found, size_t first,
                        size_t last) {
  const std::vector<Violation>& violations = v.report.violations;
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
}

// The text after a path's last ".": what its source kind is decided by.
std::string_view extension_of(std::string_view path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  return dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash) ? std::string_view()
                                                                                           : path.substr(dot);
}

void apply_suppressions(Verdict& v, const ReadSource& read, const Judgement& judgement, std::vector<SetAside>& aside) {
  const Policy* policy = judgement.policy;
  const std::vector<Violation>& violations = v.report.violations;
  // Violations are ordered by file, so each file's violations are one run.
  struct Run {
    size_t first, last;
    std::optional<FileIdentity> id;
  };
  std::vector<Run> runs;
  for (size_t first = 0; first < violations.size();) {
    size_t last = first;
    while (last < violations.size() && violations[last].file == violations[first].file) ++last;
    runs.push_back({first, last, std::nullopt});
    if (judgement.identify) runs.back().id = judgement.identify(violations[first].file);
    first = last;
  }
  // A file named several ways (`d/../a.tsx`, `a.tsx`) is read once: its
  // runs are taken together. Only what the outputs need of each text is
  // kept, never the text.
  std::vector<size_t> order(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (runs[a].id.has_value() != runs[b].id.has_value()) return runs[a].id.has_value();
    return runs[a].id.has_value() && *runs[a].id < *runs[b].id;
  });
  for (size_t g = 0; g < order.size();) {
    size_t g_end = g + 1;
    while (g_end < order.size() && runs[order[g]].id && runs[order[g_end]].id == runs[order[g]].id) ++g_end;
    const std::string& first_file = violations[runs[order[g]].first].file;
    Result<std::string> text = read(first_file);
    // Without a policy's context the suppressions depend on the text and
    // the kind of source alone: one parse serves every name of the file.
    std::optional<std::pair<std::string_view, std::vector<Suppression>>> parsed;
    for (size_t k = g; k < g_end; ++k) {
      const Run& run = runs[order[k]];
      const std::string& file = violations[run.first].file;
      if (policy != nullptr) {
        // What the path and the rules alone decide; the tree refines it below.
        for (size_t i = run.first; i < run.last; ++i) {
          aside[i].kind = classify_finding(nullptr, *policy, violations[i].rule, 0, aside[i].why);
        }
      }
      if (!text.ok()) {
        v.unread.push_back({file, text.error()});
        continue;
      }
      std::vector<Suppression> found;
      if (policy != nullptr && policy->needs_context()) {
        found = read_file_marks(v, file, *text, run.first, run.last, policy, aside);
      } else if (parsed && parsed->first == extension_of(file)) {
        found = parsed->second;
      } else {
        found = read_file_marks(v, file, *text, run.first, run.last, policy, aside);
        parsed.emplace(extension_of(file), found);
      }
      match_suppressions(v, file, found, run.first, run.last);
      v.sources.add(file, *text, std::span<const Violation>(violations).subspan(run.first, run.last - run.first));
    }
    g = g_end;
  }
  // Back in the order of the files.
  std::stable_sort(v.suppression_notes.begin(), v.suppression_notes.end(),
                   [](const SuppressionNote& a, const SuppressionNote& b) { return a.file < b.file; });
  std::stable_sort(v.unread.begin(), v.unread.end(),
                   [](const UnreadSource& a, const UnreadSource& b) { return a.file < b.file; });
}

void apply_baseline(Verdict& v, const Baseline& baseline, bool partial) {
  std::map<Key, uint64_t> left;
  for (const BaselineEntry& e : baseline.entries) left[{e.file, e.rule, e.snippet, e.message}] = e.count;
  for (size_t i = 0; i < v.report.violations.size(); ++i) {
    if (v.coverage[i] != Coverage::kNone) continue;
    const Violation& x = v.report.violations[i];
    auto it = left.find(Key{x.file, x.rule, std::string_view(x.snippet), x.message});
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

// Moves the violations the policy sets aside (and no suppression covers)
// out of the report, in order; `origin` maps what stays to the input.
void set_aside(Verdict& v, std::vector<SetAside>& aside) {
  std::vector<Violation>& all = v.report.violations;
  v.origin.resize(all.size());
  size_t kept = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (i < aside.size() && aside[i].kind != SetAsideClass::kShown && v.coverage[i] == Coverage::kNone) {
      aside[i].violation = std::move(all[i]);
      v.set_aside.push_back(std::move(aside[i]));
      continue;
    }
    if (kept != i) {
      all[kept] = std::move(all[i]);
      v.coverage[kept] = v.coverage[i];
      v.reasons[kept] = std::move(v.reasons[i]);
    }
    v.origin[kept++] = i;
  }
  all.resize(kept);
  v.coverage.resize(kept);
  v.reasons.resize(kept);
  v.origin.resize(kept);
}

// The name a violation's message quotes (a module, a method, a function, a
// tag): the message less the rule's fixed words.
std::string_view quoted_name(const Violation& x) {
  const RuleInfo* rule = find_rule(x.rule);
  std::string_view m = x.message;
  if (rule == nullptr || !m.starts_with(rule->before) || !m.ends_with(rule->after)) return {};
  if (m.size() < rule->before.size() + rule->after.size()) return {};
  return m.substr(rule->before.size(), m.size() - rule->before.size() - rule->after.size());
}

// The policy's severities and hints, on a copy of the violations the
// outputs show; none when it changes nothing.
void adjust_shown(Verdict& v, const Policy& policy) {
  bool changes = !policy.hints.empty();
  for (const auto& [id, setting] : policy.rules) changes = changes || setting != RuleSetting::kOff;
  if (!changes) return;
  v.shown_as = v.report.violations;
  for (Violation& x : v.shown_as) {
    if (const RuleSetting* s = policy.rule(x.rule); s && *s != RuleSetting::kOff) {
      x.severity = *s == RuleSetting::kHigh ? "high" : "medium";
    }
    std::string_view name = quoted_name(x);
    if (name.empty()) continue;
    if (auto hint = policy.hints.find(name); hint != policy.hints.end()) x.message += "; " + hint->second;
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

size_t Verdict::count(SetAsideClass c) const {
  return static_cast<size_t>(
      std::count_if(set_aside.begin(), set_aside.end(), [c](const SetAside& a) { return a.kind == c; }));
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
  std::vector<SetAside> aside(judgement.policy != nullptr ? v.report.violations.size() : 0);
  apply_suppressions(v, read, judgement, aside);
  set_aside(v, aside);
  if (judgement.policy != nullptr) v.policy = *judgement.policy;
  if (baseline) apply_baseline(v, *baseline, judgement.partial);
  if (v.policy) adjust_shown(v, *v.policy);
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
  // This must look at merged before the move below; one entry is enough for empty_run() to hold
  // unless allow_empty is set.
  if (merged.scanned == 0 && merged.errors.empty()) judgement.empty_reports.push_back("");
  return decide(std::move(merged), baseline, judgement, read);
}

}  // namespace tessaron::gate
