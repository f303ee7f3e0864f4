#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/scan_rules.h"
#include "detect/local_names.h"
#include "detect/syntax/ast.h"
#include "detect/syntax/line_index.h"
#include "detect/syntax/walk.h"
#include "detect/violation.h"

namespace tessaron {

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
class RulePass {
 public:
  RulePass(const ScanRules& rules, const LocalNames& local_names, const LineIndex& line_index,
           std::vector<Finding>& findings)
      : rules_(rules), local_names_(local_names), line_index_(line_index), findings_(findings) {}

  // The same pass filling `local_names` as it goes, for one walk that does
  // the binding pass's work too: a global-I/O call is then recorded as a
  // candidate and kept or dropped by finish(), once every name is known.
  RulePass(const ScanRules& rules, LocalNames& local_names, const LineIndex& line_index,
           std::vector<Finding>& findings, std::vector<std::pair<size_t, std::string_view>>& candidates)
      : rules_(rules),
        local_names_(local_names),
        line_index_(line_index),
        findings_(findings),
        collecting_(&local_names),
        candidates_(&candidates) {}

  bool enter(const Node* n) {
    switch (n->kind) {
      case NodeKind::kBindingIdentifier:
        if (collecting_) collecting_->insert(static_cast<const Identifier*>(n)->name);
        break;
      case NodeKind::kImportDeclaration:
        check_import(static_cast<const ImportDeclaration*>(n));
        break;
      case NodeKind::kCallExpression:
        check_call(static_cast<const CallExpression*>(n));
        break;
      case NodeKind::kTaggedTemplateExpression:
        check_tag(static_cast<const TaggedTemplateExpression*>(n));
        break;
      default:
        break;
    }
    return true;
  }

  // After a collecting walk: drops the global-I/O candidates whose name the
  // file declares, keeping the order of the rest.
  void finish();

 private:
  void check_import(const ImportDeclaration* n);
  void check_call(const CallExpression* n);
  void check_tag(const TaggedTemplateExpression* n);

  const ScanRules& rules_;
  const LocalNames& local_names_;
  const LineIndex& line_index_;
  std::vector<Finding>& findings_;
  LocalNames* collecting_ = nullptr;
  // Index in findings_ and name of each global-I/O candidate.
  std::vector<std::pair<size_t, std::string_view>>* candidates_ = nullptr;
};

// Runs the rules over `program` and appends its findings to `findings`.
// `stack` is scratch space, reused across files.
void run_rule_pass(const Program* program, const ScanRules& rules, const LocalNames& local_names,
                   const LineIndex& line_index, WalkStack& stack, std::vector<Finding>& findings);

// The binding pass and the rule pass in a single walk: fills `local_names`
// with every name `program` declares and appends the same findings, in the
// same order, as collect_local_names followed by run_rule_pass. The
// global-I/O rule, which asks about names declared anywhere in the file, is
// decided after the walk. `candidates` is scratch space, reused across files.
void run_passes_in_one_walk(const Program* program, const ScanRules& rules, LocalNames& local_names,
                            const LineIndex& line_index, WalkStack& stack, std::vector<Finding>& findings,
                            std::vector<std::pair<size_t, std::string_view>>& candidates);

// The first entry of `list` equal to `name`, byte for byte; null if none.
const std::string* first_match(const std::vector<std::string>& list, std::string_view name);

}  // namespace tessaron
