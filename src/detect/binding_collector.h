#pragma once
#include "detect/local_names.h"
#include "detect/syntax/ast.h"
#include "detect/syntax/walk.h"

namespace tessaron {

// The walk that fills a file's LocalNames. The parser makes every
// identifier that declares a name a BindingIdentifier node, and nothing
// else, so the collector adds the name of each one it meets and prunes
// nothing.
struct BindingCollector {
  LocalNames& names;
  bool enter(const Node* n) {
    if (n->kind == NodeKind::kBindingIdentifier) names.insert(static_cast<const Identifier*>(n)->name);
    return true;
  }
};

// Adds every name that `program` declares, anywhere in it, to `names`.
// `stack` is scratch space, reused across files.
inline void collect_local_names(const Program* program, WalkStack& stack, LocalNames& names) {
  BindingCollector collector{names};
  walk_tree(program, stack, collector);
}

}  // namespace tessaron
