#pragma once
#include <string>
#include <string_view>

#include "detect/syntax/ast.h"

namespace tessaron {

// The facts of one tree, one per line, in pre-order:
//   import <start> "<specifier>"
//   call <start> id "<name>" | call <start> member "<name>" | call <start> other
//   tag <start> id "<name>" | tag <start> member "<name>" | tag <start> other
//   bind <start> "<name>"
// Starts are byte offsets; names are JSON strings.
std::string tree_facts(const Node* root);

}  // namespace tessaron
