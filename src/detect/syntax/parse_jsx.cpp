// JSX elements and fragments. The parser tells the lexer which JSX scan to
// use: tag contents after `<`, children after `>`, ordinary code inside
// `{ }` and after the outermost element.
#include "detect/syntax/jsx_entities.h"
#include "detect/syntax/parser_impl.h"

namespace tessaron {

namespace {
// Builds tree nodes for JSX elements, fragments, attributes and children by recursive descent.
// parse_jsx_element reads an opening tag and calls parse_jsx_children, which calls back for nested
// elements and stops at the `/` of a closing tag; the element then reads the closing name and
// compares it with the opening one. Attributes and children are pushed on one node stack and cut
// off by mark() and list_from(). Each advance picks the scan for the token that follows, so spans
// and values must be read from the current token before it.
bool same_jsx_name(const Node* a, const Node* b) {
  // Names nest only through member expressions, whose depth the parser
  // bounds through the loop below (objects first).
  while (a != nullptr && b != nullptr) {
    if (a->kind != b->kind) return false;
    switch (a->kind) {
      case NodeKind::kJSXIdentifier:
        return static_cast<const Identifier*>(a)->name == static_cast<const Identifier*>(b)->name;
      case NodeKind::kJSXNamespacedName: {
        auto* x = static_cast<const JSXNamespacedName*>(a);
        auto* y = static_cast<const JSXNamespacedName*>(b);
        return same_jsx_name(x->ns, y->ns) && same_jsx_name(x->name, y->name);
      }
      case NodeKind::kJSXMemberExpression: {
        auto* x = static_cast<const JSXMemberExpression*>(a);
        auto* y = static_cast<const JSXMemberExpression*>(b);
        // For `a.b.c` this compares `c`, then loops to `b` and `a`, so a long chain costs loop
        // steps and not stack.
        if (!same_jsx_name(x->property, y->property)) return false;
        a = x->object;
        b = y->object;
        break;
      }
      default: return false;
    }
  }
  // At least one side is null here, so the names match only if both are.
  return a == b;
}
}  // namespace

// Called with the final `>` of an element or fragment still current, because the scan has to be
// chosen before the following token is read.
void Parser::jsx_advance(JsxAfter after) {
  switch (after) {
    case JsxAfter::kCode: lexer_.next(); break;
    case JsxAfter::kChild: lexer_.next_jsx_child(); break;
    case JsxAfter::kTag: lexer_.next_jsx_tag(); break;
  }
}

// One identifier of a tag name (`a`, or either side of `a:b` and `a.b`);
// null after reporting when the token is something else.
Node* Parser::parse_jsx_name_part() {
  if (!at(TokenKind::kIdentifier)) {
    fail_unexpected();
    return nullptr;
  }
  Node* part = identifier_from_token(NodeKind::kJSXIdentifier);
  lexer_.next_jsx_tag();
  return part;
}

// Member names nest to the left: `a.b.c` becomes (a.b).c, each node starting at the first part. A
// namespaced name returns at once, so in `a:b.c` the `.` is left over and the caller fails on it.
Node* Parser::parse_jsx_element_name() {
  uint32_t start = pos();
  Node* name = parse_jsx_name_part();
  if (name == nullptr) return error_node();
  if (at(TokenKind::kColon)) {
    lexer_.next_jsx_tag();
    Node* local = parse_jsx_name_part();
    if (local == nullptr) return error_node();
    auto* ns = make<JSXNamespacedName>(NodeKind::kJSXNamespacedName, start);
    ns->ns = name;
    ns->name = local;
    return finish(ns);
  }
  while (at(TokenKind::kDot) && !failed()) {
    lexer_.next_jsx_tag();
    Node* property = parse_jsx_name_part();
    if (property == nullptr) return error_node();
    auto* m = make<JSXMemberExpression>(NodeKind::kJSXMemberExpression, start);
    m->object = name;
    m->property = property;
    name = finish(m);
  }
  return name;
}

Node* Parser::parse_jsx_attribute_value() {
  // The current token follows `=`, scanned in tag mode.
  if (at(TokenKind::kString)) {
    auto* s = make<StringLiteral>(NodeKind::kStringLiteral, pos());
    // The value comes from the current token, so it is decoded before the next scan replaces that
    // token.
    s->value = decode_jsx_entities(tok().value, arena_);
    lexer_.next_jsx_tag();
    return finish(s);
  }
  if (at(TokenKind::kLBrace)) {
    auto* c = make<JSXExpressionContainer>(NodeKind::kJSXExpressionContainer, pos());
    lexer_.next();
    ContextScope with_in(*this);
    // Braces allow the `in` operator even where the surrounding code has it turned off, as in a
    // `for` header.
    ctx_ |= ctx::kIn;
    // Only an assignment expression fits here: `a={x, y}` stops at the comma and fails the `}`
    // test, while a child `{x, y}` is read with parse_expression().
    c->expression = parse_assignment();
    if (!at(TokenKind::kRBrace)) {
      fail_unexpected();
      return error_node();
    }
    lexer_.next_jsx_tag();
    return finish(c);
  }
  // With kTag the scan after the inner element's `>` goes on inside the outer tag, so `<a b=<c/>
  // d="1">` still finds `d`.
  if (at(TokenKind::kLt)) return parse_jsx_element(pos(), JsxAfter::kTag);
  fail_unexpected();
  return error_node();
}

// Pushes the children for the caller to collect with list_from(). It returns either with the `/`
// of the closing tag current or after a failure, and the caller tells the two apart with failed().
void Parser::parse_jsx_children() {
  // The current token is the `>` that ends the opening tag.
  lexer_.next_jsx_child();
  for (;;) {
    if (failed()) return;
    uint32_t start = pos();
    switch (kind()) {
      case TokenKind::kJsxText: {
        auto* t = make<Node>(NodeKind::kJSXText, start);
        t->span.end = tok().end;
        push(t);
        lexer_.next_jsx_child();
        break;
      }
      case TokenKind::kLBrace: {
        lexer_.next();
        ContextScope with_in(*this);
        ctx_ |= ctx::kIn;
        Node* child;
        // An empty container still gets an expression node, covering what lies between the braces.
        // For `{ }` at offset 10 the empty node spans 11 to 12 and the container 10 to 13.
        if (at(TokenKind::kRBrace)) {
          auto* c = make<JSXExpressionContainer>(NodeKind::kJSXExpressionContainer, start);
          auto* empty = make<Node>(NodeKind::kJSXEmptyExpression, start + 1);
          empty->span.end = pos();
          c->expression = empty;
          child = c;
        } else if (at(TokenKind::kEllipsis)) {
          auto* c = make<JSXSpreadChild>(NodeKind::kJSXSpreadChild, start);
          lexer_.next();
          c->expression = parse_expression();
          child = c;
        } else {
          auto* c = make<JSXExpressionContainer>(NodeKind::kJSXExpressionContainer, start);
          c->expression = parse_expression();
          child = c;
        }
        if (!at(TokenKind::kRBrace)) {
          fail_unexpected();
          return;
        }
        child->span.end = tok().end;
        push(child);
        lexer_.next_jsx_child();
        break;
      }
      case TokenKind::kLt:
        // Telling a closing tag from a child means reading past `<`. That is why the child is
        // given `start`, saved before this scan, and kChild, which says the `<` is gone.
        lexer_.next_jsx_tag();
        if (at(TokenKind::kSlash)) return;  // the closing tag: the caller reads it
        push(parse_jsx_element(start, JsxAfter::kChild));
        break;
      default: fail_unexpected(); return;
    }
  }
}

// Parses an element or fragment whose `<` is the current token (scanned as
// code), or, when called for a child, whose `<` was already consumed and
// whose next token is current. `after` says how to scan past its final `>`.
Node* Parser::parse_jsx_element(uint32_t start, JsxAfter after) {
  // Elements recurse through children and through attribute values, so the guard here bounds both
  // kinds of nesting.
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  if (after != JsxAfter::kChild) lexer_.next_jsx_tag();  // past `<`
  if (at(TokenKind::kGt)) {
    auto* frag = make<JSXFragment>(NodeKind::kJSXFragment, start);
    size_t m = mark();
    parse_jsx_children();
    frag->children = list_from(m);
    if (failed()) return frag;
    // After a fragment's children only `</>` is accepted; `</a>` fails at the name.
    lexer_.next_jsx_tag();  // past `/`
    if (!at(TokenKind::kGt)) {
      fail_unexpected();
      return frag;
    }
    frag->span.end = tok().end;
    jsx_advance(after);
    return frag;
  }
  auto* el = make<JSXElement>(NodeKind::kJSXElement, start);
  auto* opening = make<JSXOpeningElement>(NodeKind::kJSXOpeningElement, start);
  opening->name = parse_jsx_element_name();
  if (ts_ && at_type_arguments()) opening->type_arguments = parse_type_arguments(true);
  size_t attrs = mark();
  // Stops at the first token that is neither `{` nor an identifier; the tests after the loop then
  // accept only `/` or `>`.
  while (!failed()) {
    if (at(TokenKind::kLBrace)) {
      auto* s = make<JSXSpreadAttribute>(NodeKind::kJSXSpreadAttribute, pos());
      lexer_.next();
      if (!at(TokenKind::kEllipsis)) {
        fail_unexpected();
        break;
      }
      lexer_.next();
      {
        ContextScope with_in(*this);
        ctx_ |= ctx::kIn;
        s->expression = parse_assignment();
      }
      if (!at(TokenKind::kRBrace)) {
        fail_unexpected();
        break;
      }
      s->span.end = tok().end;
      push(s);
      lexer_.next_jsx_tag();
      continue;
    }
    if (!at(TokenKind::kIdentifier)) break;
    auto* a = make<JSXAttribute>(NodeKind::kJSXAttribute, pos());
    Node* name = identifier_from_token(NodeKind::kJSXIdentifier);
    lexer_.next_jsx_tag();
    if (at(TokenKind::kColon)) {
      lexer_.next_jsx_tag();
      if (!at(TokenKind::kIdentifier)) {
        fail_unexpected();
        break;
      }
      auto* ns = make<JSXNamespacedName>(NodeKind::kJSXNamespacedName, a->span.start);
      ns->ns = name;
      ns->name = identifier_from_token(NodeKind::kJSXIdentifier);
      lexer_.next_jsx_tag();
      name = finish(ns);
    }
    a->name = name;
    // An attribute without `=`, as in `<a b/>`, has no value assigned.
    if (at(TokenKind::kEq)) {
      lexer_.next_jsx_tag();
      a->value = parse_jsx_attribute_value();
    }
    push(finish(a));
  }
  // The attributes leave the stack before the children's mark is taken, so the two lists cannot
  // mix.
  opening->attributes = list_from(attrs);
  el->opening = opening;
  if (failed()) return el;
  if (at(TokenKind::kSlash)) {
    lexer_.next_jsx_tag();
    if (!at(TokenKind::kGt)) {
      fail_unexpected();
      return el;
    }
    opening->flags |= node_flags::kSelfClosing;
    opening->span.end = tok().end;
    el->span.end = tok().end;
    jsx_advance(after);
    return el;
  }
  if (!at(TokenKind::kGt)) {
    fail_unexpected();
    return el;
  }
  opening->span.end = tok().end;
  size_t m = mark();
  parse_jsx_children();
  el->children = list_from(m);
  if (failed()) return el;
  // At the `/` of the closing tag.
  auto* closing = make<JSXClosingElement>(NodeKind::kJSXClosingElement, lexer_.prev_end() - 1);
  // The closing tag's start was taken while `/` was current: the previous token is the one-byte
  // `<`, so in `<a>x</a>` prev_end() is 5 and the tag starts at 4. After this scan prev_end()
  // would no longer give that.
  lexer_.next_jsx_tag();
  // `<a></>` gets the mismatch message instead of the unexpected token one that the name parser
  // would give.
  if (at(TokenKind::kGt)) {
    fail(pos(), msg::kJsxClosingTagMismatch);
    return el;
  }
  closing->name = parse_jsx_element_name();
  if (!at(TokenKind::kGt)) {
    fail_unexpected();
    return el;
  }
  // On a mismatch the element is returned without its closing node, and the error points at the
  // `<` of the closing tag.
  if (!same_jsx_name(opening->name, closing->name)) {
    fail(closing->span.start, msg::kJsxClosingTagMismatch);
    return el;
  }
  closing->span.end = tok().end;
  el->closing = closing;
  el->span.end = tok().end;
  jsx_advance(after);
  return el;
}

}  // namespace tessaron
