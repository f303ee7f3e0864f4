#pragma once
// The names a binding target declares, found without recursion.

#include <iterator>
#include <vector>

#include "detect/syntax/ast.h"

namespace tessaron {

// Calls `visit(const Identifier*)` for every BindingIdentifier that `targets`
// bind: plain names, array and object pattern members, rest arguments and
// the left side of defaults; for a variable, function or class declaration,
// the names it declares. Property keys and default values are not names.
// `stack` is scratch space, reused across calls.
template <class Targets, class Visit>
void for_each_bound_name(const Targets& targets, std::vector<const Node*>& stack, Visit&& visit) {
  stack.assign(std::begin(targets), std::end(targets));
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (n == nullptr) continue;
    switch (n->kind) {
      case NodeKind::kBindingIdentifier: visit(static_cast<const Identifier*>(n)); break;
      case NodeKind::kArrayPattern:
        for (const Node* e : static_cast<const ArrayPattern*>(n)->elements) stack.push_back(e);
        break;
      case NodeKind::kObjectPattern:
        for (const Node* p : static_cast<const ObjectPattern*>(n)->properties) stack.push_back(p);
        break;
      case NodeKind::kProperty: stack.push_back(static_cast<const Property*>(n)->value); break;
      case NodeKind::kRestElement: stack.push_back(static_cast<const RestElement*>(n)->argument); break;
      case NodeKind::kAssignmentPattern: stack.push_back(static_cast<const AssignmentPattern*>(n)->left); break;
      case NodeKind::kTSAnnotated: stack.push_back(static_cast<const TSAnnotated*>(n)->target); break;
      case NodeKind::kTSParameterProperty:
        for (const Node* c : static_cast<const TSNode*>(n)->children) stack.push_back(c);
        break;
      case NodeKind::kVariableDeclaration:
        for (const Node* d : static_cast<const VariableDeclaration*>(n)->declarations) {
          stack.push_back(static_cast<const VariableDeclarator*>(d)->id);
        }
        break;
      case NodeKind::kFunctionDeclaration: stack.push_back(static_cast<const Function*>(n)->id); break;
      case NodeKind::kClassDeclaration: stack.push_back(static_cast<const Class*>(n)->id); break;
      default: break;
    }
  }
}

}  // namespace tessaron
