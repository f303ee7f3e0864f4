#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/scan_rules.h"
#include "detect/candidate_blocks.h"
#include "detect/finding.h"
#include "detect/local_names.h"
#include "detect/syntax/ast.h"
#include "detect/syntax/line_cursor.h"
#include "detect/syntax/walk.h"

namespace tessaron {

// The first entry of `list` equal to `name`, byte for byte; null if none.
const std::string* first_match(const std::vector<std::string>& list, std::string_view name);

// The four rules applied to one file, as a visitor of walk_tree: each node
// is checked before its children, so an outer finding comes before the
// findings inside it. Findings go to `findings` in walk order.
//
//   ImportDeclaration whose specifier is in banned_modules
//   CallExpression whose callee is `obj.name` with name in db_methods
//   TaggedTemplateExpression whose tag is a name in query_tags
//   CallExpression whose callee is a name in global_calls that the file
//     does not declare itself
//
// NewExpression, and callees or tags of any other shape (computed or
// private members, parenthesised names, calls), are never examined.
//
// The same walk fills the file's LocalNames with the names it declares
// (every BindingIdentifier) that the rules ask about: those equal to an entry
// of global_calls, the only names a rule looks up. Since a name declared
// below a call still counts for it, a global-I/O call is recorded as a
// candidate and kept or dropped by finish(), once every name is known; the
// findings that stay are those, in the same order, that a walk collecting
// the names followed by a walk applying the rules would give.
//
// The lines of findings are found by a LineCursor, which reads the text
// only as far as the last finding: most files parsed have none.
//
// Given the screen's candidate blocks of the text, the pass walks no
// subtree whose span meets none of them: nothing there spells a list entry
// (see CandidateBlocks), so it holds no finding and no name the rules look
// up, and the findings and their order are those of the whole walk.
class RulePass {
 public:
  using Candidates = std::vector<std::pair<size_t, std::string_view>>;

  // `lines` is reset to `text`.
  RulePass(const ScanRules& rules, LocalNames& local_names, std::string_view text, LineCursor& lines,
           std::vector<Finding>& findings, Candidates& candidates);

  bool enter(const Node* n) {
    if (blocks_ != nullptr && !blocks_->any_in(n->span.start, n->span.end)) return false;
    switch (n->kind) {
      case NodeKind::kBindingIdentifier: declare(static_cast<const Identifier*>(n)->name); break;
      case NodeKind::kImportDeclaration: check_import(static_cast<const ImportDeclaration*>(n)); break;
      case NodeKind::kCallExpression: check_call(static_cast<const CallExpression*>(n)); break;
      case NodeKind::kTaggedTemplateExpression: check_tag(static_cast<const TaggedTemplateExpression*>(n)); break;
      default: break;
    }
    return true;
  }

  // After the walk: drops the global-I/O candidates whose name the file
  // declares, keeping the order of the rest.
  void finish();

  // The subtrees worth walking; null (the default): all of them.
  void only_near(const CandidateBlocks* blocks) { blocks_ = blocks; }

 private:
  void declare(std::string_view name) {
    // One bit a length rules out nearly every name before any comparison.
    if (name.size() < 64 && !(call_lengths_ >> name.size() & 1)) return;
    if (first_match(rules_.global_calls, name) != nullptr) local_names_.insert(name);
  }
  void record(const Node* n, const Node* marked, RuleId id, const std::string& entry);
  void check_import(const ImportDeclaration* n);
  void check_call(const CallExpression* n);
  void check_tag(const TaggedTemplateExpression* n);

  const ScanRules& rules_;
  LocalNames& local_names_;
  LineCursor& lines_;
  const CandidateBlocks* blocks_ = nullptr;
  uint64_t call_lengths_ = 0;  // bit k: a global_calls entry of k bytes (bit 63: 63 or more)
  std::vector<Finding>& findings_;
  // Index in findings_ and name of each global-I/O candidate.
  Candidates& candidates_;
};

// Runs the rules over `program`, parsed from `text`, filling `local_names`
// with the declared names the rules ask about, and appends its findings to
// `findings`. `lines`, `stack` and `candidates` are scratch space, reused
// across files.
void run_rule_pass(const Program* program, const ScanRules& rules, LocalNames& local_names, std::string_view text,
                   LineCursor& lines, WalkStack& stack, std::vector<Finding>& findings,
                   RulePass::Candidates& candidates, const CandidateBlocks* blocks = nullptr);


}  // namespace tessaron
