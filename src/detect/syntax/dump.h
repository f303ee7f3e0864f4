#pragma once
#include <string>
#include <string_view>

#include "detect/syntax/ast.h"

namespace tessaron {

// A compact S-expression of the tree, for tests and the parse dev tool:
// `(Kind attributes children...)`, lists in `[ ]` (empty lists left out),
// absent children as `_`. Identifiers print as their name, binding
// identifiers as `(Binding name)`, private names as `#name`, strings as
// JSON strings of their value, numbers, regular expressions and template
// pieces as written. `source` is the text the tree was parsed from. Walks
// with an explicit stack, so any depth is fine.
std::string dump_tree(const Node* root, std::string_view source);

}  // namespace tessaron
