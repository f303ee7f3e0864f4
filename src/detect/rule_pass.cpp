/*
 * Checks import, call and tagged-template nodes against the configured lists and turns matches
 * into findings. During the walk, a call to a listed global is recorded at once and also noted as
 * a candidate, since its name may be declared further down. When the walk ends, finish() compacts
 * the findings in place, dropping candidates whose name turned up in the shared LocalNames.
 */
#include "detect/rule_pass.h"

#include <algorithm>
#include <cstring>

#include "detect/push_violation.h"
#include "detect/rule_catalogue.h"

namespace tessaron {
namespace {}  // namespace

RulePass::RulePass(const ScanRules& rules, LocalNames& local_names, std::string_view text, LineCursor& lines,
                   std::vector<Finding>& findings, Candidates& candidates)
    : rules_(rules), local_names_(local_names), lines_(lines), findings_(findings), candidates_(candidates) {
  // An entry of 5 bytes sets bit 5. Capping at 63 keeps the shift within 64 bits, so declare()
  // must compare names of 64 bytes or more without consulting the mask.
  for (const std::string& entry : rules.global_calls)
    call_lengths_ |= uint64_t{1} << std::min<size_t>(entry.size(), 63);
  lines_.reset(text);
}

// Records a finding at `n`, marking `marked` (n itself or its callee or tag).
// `entry` is the list entry that matched: it outlives the file.
void RulePass::record(const Node* n, const Node* marked, RuleId id, const std::string& entry) {
  // Line and column come from the start of `n`, while the marked range may cover only its callee
  // or tag.
  push_violation(findings_, lines_, n->span.start, id, entry);
  findings_.back().start = marked->span.start;
  findings_.back().end = marked->span.end;
}

const std::string* first_match(const std::vector<std::string>& list, std::string_view name) {
  for (const std::string& entry : list) {
    if (entry.size() == name.size() && std::memcmp(entry.data(), name.data(), name.size()) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

void RulePass::check_import(const ImportDeclaration* n) {
  if (n->source == nullptr || n->source->kind != NodeKind::kStringLiteral) return;
  std::string_view specifier = static_cast<const StringLiteral*>(n->source)->value;
  if (const std::string* entry = first_match(rules_.banned_modules, specifier))
    record(n, n, RuleId::kBannedImport, *entry);
}

void RulePass::check_call(const CallExpression* n) {
  const Node* callee = n->callee;
  if (callee->kind == NodeKind::kIdentifier) {
    std::string_view name = static_cast<const Identifier*>(callee)->name;
    // The names are asked about in finish(), and only for calls that a
    // list entry matched: few do.
    const std::string* entry = first_match(rules_.global_calls, name);
    if (!entry) return;
    // Taken before record() appends, so the size is the index the new finding will get.
    candidates_.emplace_back(findings_.size(), name);
    record(n, callee, RuleId::kRawGlobalIo, *entry);
    return;
  }
  // In `obj[query]` the property can be an identifier too, but there it is a variable and not the
  // method's name.
  if (callee->kind == NodeKind::kMemberExpression && !(callee->flags & node_flags::kComputed)) {
    const Node* property = static_cast<const MemberExpression*>(callee)->property;
    if (property->kind != NodeKind::kIdentifier) return;  // a private name
    std::string_view name = static_cast<const Identifier*>(property)->name;
    if (const std::string* entry = first_match(rules_.db_methods, name)) record(n, callee, RuleId::kRawDbCall, *entry);
  }
}

void RulePass::check_tag(const TaggedTemplateExpression* n) {
  const Node* tag = n->tag;
  if (tag->kind != NodeKind::kIdentifier) return;
  std::string_view name = static_cast<const Identifier*>(tag)->name;
  if (const std::string* entry = first_match(rules_.query_tags, name)) record(n, tag, RuleId::kInlineQuery, *entry);
}

// Relies on candidate indices ascending, as the walk appends them. With five findings and
// candidates at 1 and 3, if only the name at 1 is declared, findings 2, 3 and 4 move to 1, 2 and
// 3, and the size becomes 4.
void RulePass::finish() {
  if (candidates_.empty()) return;
  size_t kept = candidates_.front().first;
  size_t next = 0;  // the first candidate not yet passed
  for (size_t i = kept; i < findings_.size(); ++i) {
    if (next < candidates_.size() && candidates_[next].first == i) {
      if (local_names_.contains(candidates_[next++].second)) continue;
    }
    if (kept != i) findings_[kept] = std::move(findings_[i]);
    ++kept;
  }
  findings_.resize(kept);
  candidates_.clear();
}

void run_rule_pass(const Program* program, const ScanRules& rules, LocalNames& local_names, std::string_view text,
                   LineCursor& lines, WalkStack& stack, std::vector<Finding>& findings,
                   RulePass::Candidates& candidates, const CandidateBlocks* blocks) {
  // Indices left from another run would point at the wrong findings. `local_names` is not emptied
  // here, so the caller must clear it between files.
  candidates.clear();
  RulePass pass(rules, local_names, text, lines, findings, candidates);
  pass.only_near(blocks);
  walk_tree(program, stack, pass);
  pass.finish();
}

}  // namespace tessaron
