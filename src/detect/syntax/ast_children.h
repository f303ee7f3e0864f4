#pragma once
// Enumerates the children of one node in source order, for walks that do
// not care about each kind's fields: every Node* and NodeList field that
// ast.def declares, in the order it declares them, so a field cannot be left
// out of the walk. The fields TypeScript adds to JavaScript kinds (type
// parameters, return types, type annotations and arguments) are left out
// when absent, so a JavaScript tree walks as it did without them. The
// visitor gets `node(const Node*)` for a single child (null when absent) and
// `list(const NodeList&)` for a list.
#include <string_view>
#include <type_traits>

#include "detect/syntax/ast.h"

namespace tessaron {

// When the walk visits a field (the Presence column of ast.def).
enum class FieldPresence : uint8_t {
  kRequired,
  kOptional,
  kTypeScript,
  kUnlessShorthand,
  kQuasis,
  kBetweenQuasis,
};

namespace children_detail {

template <FieldPresence P, class V>
inline void visit_field(const Node* owner, const Node* child, V& v, const NodeList*&) {
  static_assert(P != FieldPresence::kQuasis && P != FieldPresence::kBetweenQuasis, "template pieces are lists");
  if constexpr (P == FieldPresence::kTypeScript) {
    if (child != nullptr) v.node(child);
  } else if constexpr (P == FieldPresence::kUnlessShorthand) {
    if (!(owner->flags & node_flags::kShorthand)) v.node(child);
  } else {
    v.node(child);
  }
}

template <FieldPresence P, class V>
inline void visit_field(const Node*, const NodeList& list, V& v, const NodeList*& quasis) {
  static_assert(P != FieldPresence::kTypeScript && P != FieldPresence::kUnlessShorthand, "only for single children");
  if constexpr (P == FieldPresence::kQuasis) {
    quasis = &list;  // walked with the expressions that follow
  } else if constexpr (P == FieldPresence::kBetweenQuasis) {
    // Pieces and expressions interleaved, as they stand in the source.
    for (uint32_t i = 0; i < quasis->size; ++i) {
      v.node((*quasis)[i]);
      if (i < list.size) v.node(list[i]);
    }
  } else {
    v.list(list);
  }
}

// Text fields are not children.
template <FieldPresence P, class V>
inline void visit_field(const Node*, std::string_view, V&, const NodeList*&) {}

// A kind without fields.
template <class V>
inline void visit_fields(const Node*, V&) {}

#define TESSARON_FIELD(Type, name, Presence) visit_field<FieldPresence::k##Presence>(p, p->name, v, quasis);
#define TESSARON_SHAPE(Shape, Size, Fields)            \
  template <class V>                                   \
  inline void visit_fields(const Shape* p, V& v) {     \
    [[maybe_unused]] const NodeList* quasis = nullptr; \
    Fields                                             \
  }
#define TESSARON_NODE(Kind, Size, Op, Dump, Fields) TESSARON_SHAPE(Kind, Size, Fields)
#include "detect/syntax/ast.def"

// Whether a shape has a child field at all: a kind without one is a leaf.
template <class T>
inline constexpr bool kIsChildField = !std::is_same_v<T, std::string_view>;
inline constexpr bool kNodeHasChildren = false;
#define TESSARON_FIELD(Type, name, Presence) || kIsChildField<Type>
#define TESSARON_SHAPE(Shape, Size, Fields) inline constexpr bool k##Shape##HasChildren = false Fields;
#define TESSARON_NODE(Kind, Size, Op, Dump, Fields) TESSARON_SHAPE(Kind, Size, Fields)
#include "detect/syntax/ast.def"

inline constexpr bool kKindHasChildren[] = {
#define TESSARON_NODE(Kind, Size, Op, Dump, Fields) k##Kind##HasChildren,
#define TESSARON_KIND(Kind, Shape, Op, Dump) k##Shape##HasChildren,
#include "detect/syntax/ast.def"
};

}  // namespace children_detail

// Whether a node of `kind` can have children (an identifier, a literal or a
// keyword cannot): a walk may enter such a node without asking for them.
inline bool kind_has_children(NodeKind kind) { return children_detail::kKindHasChildren[static_cast<uint8_t>(kind)]; }

template <class V>
void visit_children(const Node* n, V& v) {
  switch (n->kind) {
#define TESSARON_NODE(Kind, Size, Op, Dump, Fields)                \
  case NodeKind::k##Kind:                                          \
    children_detail::visit_fields(static_cast<const Kind*>(n), v); \
    return;
#define TESSARON_KIND(Kind, Shape, Op, Dump)                        \
  case NodeKind::k##Kind:                                           \
    children_detail::visit_fields(static_cast<const Shape*>(n), v); \
    return;
#include "detect/syntax/ast.def"
  }
}

}  // namespace tessaron
