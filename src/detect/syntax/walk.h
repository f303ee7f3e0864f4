#pragma once
// One walk over a syntax tree for every pass that needs one: pre-order,
// children in source order (the order visit_children gives), on an explicit
// stack, so a tree of any depth is walked without recursion.
//
// The visitor has `bool enter(const Node*)`, called at every node before its
// children; returning false skips them. Walks that print the tree also want
// to know where a node's children end and where lists and absent children
// stand; a visitor that declares any of these members gets those events:
//   void leave(const Node*)   after the node's children
//   void null_child()         an absent optional child or a hole in a list
//   void list_open(), void list_close()   around each non-empty list
// A visitor without them pays nothing for them: the stack then holds only
// the nodes still to enter.
#include <cstdint>
#include <vector>

#include "detect/syntax/ast.h"
#include "detect/syntax/ast_children.h"

namespace tessaron {

struct WalkItem {
  enum Tag : uint8_t { kEnter, kLeave, kNull, kListOpen, kListClose };
  const Node* node;
  Tag tag;
};

// Scratch space of a walk; reusing it across walks saves the allocations.
using WalkStack = std::vector<WalkItem>;

namespace walk_detail {

template <class V>
concept WantsStructure = requires(V& v, const Node* n) {
  v.leave(n);
  v.null_child();
  v.list_open();
  v.list_close();
};

// Pushes the children of one node in source order; the caller reverses them.
template <bool kStructure>
struct Pusher {
  WalkStack& stack;
  void node(const Node* n) {
    if (n != nullptr) {
      stack.push_back(WalkItem{n, WalkItem::kEnter});
    } else if constexpr (kStructure) {
      stack.push_back(WalkItem{nullptr, WalkItem::kNull});
    }
  }
  void list(const NodeList& l) {
    if (l.empty()) return;
    if constexpr (kStructure) stack.push_back(WalkItem{nullptr, WalkItem::kListOpen});
    for (const Node* n : l) node(n);
    if constexpr (kStructure) stack.push_back(WalkItem{nullptr, WalkItem::kListClose});
  }
};

// Enters `n` and, unless the visitor declines, its children, nested calls
// standing for the stack while `depth` allows; a subtree deeper than that is
// walked on `stack`, so the walk's own depth stays bounded. The order is the
// same either way.
inline constexpr unsigned kWalkCallDepth = 256;

template <class V>
void walk_nested(const Node* n, WalkStack& stack, V& visitor, unsigned depth);

template <class V>
struct Descender {
  WalkStack& stack;
  V& visitor;
  unsigned depth;
  void node(const Node* n) {
    if (n == nullptr) return;
    // A leaf is entered here: the call below would find no children.
    if (!kind_has_children(n->kind)) {
      visitor.enter(n);
      return;
    }
    walk_nested(n, stack, visitor, depth);
  }
  void list(const NodeList& l) {
    for (const Node* n : l) node(n);
  }
};

template <class V>
void walk_on_stack(const Node* root, WalkStack& stack, V& visitor);

template <class V>
void walk_nested(const Node* n, WalkStack& stack, V& visitor, unsigned depth) {
  if (depth >= kWalkCallDepth) {
    walk_on_stack(n, stack, visitor);
    return;
  }
  if (!visitor.enter(n)) return;
  Descender<V> descender{stack, visitor, depth + 1};
  visit_children(n, descender);
}

// The walk on an explicit stack from `root`, leaving below it whatever the
// stack held.
template <class V>
void walk_on_stack(const Node* root, WalkStack& stack, V& visitor) {
  constexpr bool kStructure = WantsStructure<V>;
  const size_t bottom = stack.size();
  stack.push_back(WalkItem{root, WalkItem::kEnter});
  while (stack.size() > bottom) {
    WalkItem item = stack.back();
    stack.pop_back();
    if constexpr (kStructure) {
      switch (item.tag) {
        case WalkItem::kLeave: visitor.leave(item.node); continue;
        case WalkItem::kNull: visitor.null_child(); continue;
        case WalkItem::kListOpen: visitor.list_open(); continue;
        case WalkItem::kListClose: visitor.list_close(); continue;
        case WalkItem::kEnter: break;
      }
    }
    const Node* n = item.node;
    if (!visitor.enter(n)) continue;
    if constexpr (kStructure) stack.push_back(WalkItem{n, WalkItem::kLeave});
    size_t first = stack.size();
    Pusher<kStructure> pusher{stack};
    visit_children(n, pusher);
    // Children were pushed in source order; the stack pops from the back.
    for (size_t i = first, j = stack.size(); i + 1 < j; ++i, --j) std::swap(stack[i], stack[j - 1]);
  }
}

}  // namespace walk_detail

// A visitor without the structure events is walked by nested calls down to
// a fixed depth, and on the stack below it, which is cheaper than pushing
// every node; one with them always on the stack.
template <class V>
void walk_tree(const Node* root, WalkStack& stack, V& visitor) {
  stack.clear();
  if (root == nullptr) return;
  if constexpr (walk_detail::WantsStructure<V>) {
    walk_detail::walk_on_stack(root, stack, visitor);
  } else {
    walk_detail::walk_nested(root, stack, visitor, 0);
  }
}

}  // namespace tessaron
