#pragma once
#include <string>
#include <string_view>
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

  bool enter(const Node* n) {
    switch (n->kind) {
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

 private:
  void check_import(const ImportDeclaration* n);
  void check_call(const CallExpression* n);
  void check_tag(const TaggedTemplateExpression* n);

  const ScanRules& rules_;
  const LocalNames& local_names_;
  const LineIndex& line_index_;
  std::vector<Finding>& findings_;
};

// Runs the rules over `program` and appends its findings to `findings`.
// `stack` is scratch space, reused across files.
void run_rule_pass(const Program* program, const ScanRules& rules, const LocalNames& local_names,
                   const LineIndex& line_index, WalkStack& stack, std::vector<Finding>& findings);

// The first entry of `list` equal to `name`, byte for byte; null if none.
const std::string* first_match(const std::vector<std::string>& list, std::string_view name);

}  // namespace tessaron
