// Object literals, binding patterns, and the cover grammar that turns an
// expression already parsed into a pattern (arrow parameters, destructuring
// assignment, for-in/of heads).
#include "detect/syntax/parser_impl.h"

namespace tessaron {

namespace {
// Parses object literals and binding patterns, and rewrites expressions into patterns when a later
// token shows that they were patterns all along. Where a pattern is certain, parse_binding_target
// leads to the array and object parsers, which come back to it for nested elements. Where it is
// not, parse_object_literal also accepts `{a = 1}` and records its place in cover_init_offset_;
// to_binding or to_assignment_target then convert the tree through to_pattern by changing node
// kinds, without parsing again. Names are judged by the bits in ctx_ at the time of the check, so
// the context has to be set first.
bool is_reserved_word(std::string_view name) { return keyword_kind(name) != TokenKind::kIdentifier; }

// These words are ordinary names outside strict code, so they are kept apart from the keywords.
// Switching on the length leaves at most two comparisons per name.
bool is_strict_reserved_word(std::string_view name) {
  switch (name.size()) {
    case 3: return name == "let";
    case 5: return name == "yield";
    case 6: return name == "static" || name == "public";
    case 7: return name == "package" || name == "private";
    case 9: return name == "interface" || name == "protected";
    case 10: return name == "implements";
    default: return false;
  }
}
}  // namespace

// The tests run from the general to the particular and each returns after its report, so one name
// gives at most one error. `binding` is true where the name is being declared, which adds the
// tests for `let`, `eval` and `arguments`.
void Parser::check_identifier_name_now(std::string_view name, uint32_t offset, bool escaped, bool binding) {
  // Every name that can be refused is 3 to 10 letters long and starts with
  // one of these letters; most names are not, and leave at once.
  if (!escaped) {
    // A name added to the tests below must also pass this length and first-letter filter, or its
    // unescaped form would never reach them.
    if (name.size() < 3 || name.size() > 10) return;
    switch (name[0]) {
      case 'a':
      case 'e':
      case 'i':
      case 'l':
      case 'p':
      case 's':
      case 'y': break;
      default: return;
    }
  }
  // Escaped names skip the filter because any keyword can be spelled with escapes, even one the
  // filter lets go, such as the two-letter `do`.
  if (escaped && is_reserved_word(name)) {
    report(offset, msg::kEscapedKeyword);
    return;
  }
  if (name == "enum") {
    report(offset, msg::kReservedWord);
    return;
  }
  // Ambient declarations are never run: TypeScript lets them use the
  // names strict code refuses (`var static: T;`, a parameter `eval`).
  const bool strict = (ctx_ & (ctx::kStrict | ctx::kAmbient)) == ctx::kStrict;
  if (strict && is_strict_reserved_word(name)) {
    report(offset, msg::kStrictReservedWord);
    return;
  }
  if (name == "yield" && (ctx_ & ctx::kYield)) {
    report(offset, msg::kReservedWord);
    return;
  }
  // In a module `await` is reserved everywhere, also outside async functions, hence the test of
  // module_ beside the context bit.
  if (name == "await" && ((ctx_ & ctx::kAwait) || module_)) {
    report(offset, msg::kAwaitReserved);
    return;
  }
  // `let let = 1` is refused even in sloppy code, where `var let` is allowed.
  if (binding && name == "let" && (ctx_ & ctx::kLexical)) {
    report(offset, msg::kLetInLexical);
    return;
  }
  if (binding && strict && (name == "eval" || name == "arguments")) {
    report(offset, msg::kStrictEvalArguments);
  }
}

bool Parser::at_property_key_start() const {
  switch (kind()) {
    case TokenKind::kIdentifier:
    case TokenKind::kString:
    case TokenKind::kNumber:
    case TokenKind::kBigInt:
    case TokenKind::kLBracket:
    case TokenKind::kPrivateName: return true;
    // Keywords are valid property names, as in `{ get default() {} }`.
    default: return is_keyword(kind());
  }
}

// Sets kComputed in the caller's flags for a `[key]` and leaves them alone otherwise. With
// allow_private false, a private name falls through to the failure at the end.
Node* Parser::parse_property_key(uint32_t& flags, bool allow_private) {
  uint32_t start = pos();
  switch (kind()) {
    case TokenKind::kString: return parse_string_literal();
    case TokenKind::kNumber:
    case TokenKind::kBigInt: return parse_numeric_literal();
    case TokenKind::kLBracket: {
      next();
      flags |= node_flags::kComputed;
      // Brackets allow the `in` operator again, even inside the head of a for loop where it is
      // switched off. The scope object limits the change to this case.
      ContextScope with_in(*this);
      ctx_ |= ctx::kIn;
      Node* key = parse_assignment();
      expect(TokenKind::kRBracket);
      return key;
    }
    case TokenKind::kPrivateName: {
      if (!allow_private) break;
      if (tok().value == "constructor") report(start, msg::kPrivateConstructor);
      Identifier* id = identifier_from_token(NodeKind::kPrivateIdentifier);
      next();
      return id;
    }
    default:
      if (at(TokenKind::kIdentifier) || is_keyword(kind())) return parse_identifier_name();
      break;
  }
  fail_unexpected();
  return error_node();
}

Node* Parser::parse_object_literal() {
  // Literals nest through parse_assignment, so each level is counted here; past the bound an error
  // node is returned instead of going deeper.
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  auto* obj = make<ObjectExpression>(NodeKind::kObjectExpression, pos());
  next();
  ContextScope with_in(*this);
  ctx_ |= ctx::kIn;
  size_t m = mark();
  bool has_proto = false;
  while (!at(TokenKind::kRBrace) && !failed()) {
    uint32_t start = pos();
    if (at(TokenKind::kEllipsis)) {
      auto* s = make<SpreadElement>(NodeKind::kSpreadElement, start);
      next();
      s->argument = parse_assignment();
      push(finish(s));
    } else {
      auto* p = make<Property>(NodeKind::kProperty, start);
      bool is_async = false;
      bool is_generator = false;
      PropertyKind pk = PropertyKind::kInit;
      if (at_word("async") || at_word("get") || at_word("set")) {
        Checkpoint saved = checkpoint();
        std::string_view word = tok().value;
        next();
        // The word is a modifier only if a key follows. `{ get x() {} }` has a getter, while in `{
        // get: 1 }`, `{ get() {} }` and `{ get }` the word is the key and the tokens are rewound.
        // `async` also accepts a `*` after it, but no line break.
        bool modifier = (at_property_key_start() || (word == "async" && at(TokenKind::kStar))) &&
                        !(word == "async" && newline_before());
        if (modifier) {
          if (word == "async")
            is_async = true;
          else
            pk = word == "get" ? PropertyKind::kGet : PropertyKind::kSet;
        } else {
          rewind(saved);
        }
      }
      if (eat(TokenKind::kStar)) is_generator = true;
      // Both facts about the key token have to be read before parse_property_key moves past it.
      // Keywords do not count as identifiers here, so `{ if: 1 }` is accepted but the shorthand `{
      // if }` is not.
      bool key_is_identifier = at(TokenKind::kIdentifier);
      bool key_escaped = tok().flags & token_flags::kEscaped;
      Node* key = parse_property_key(p->flags, false);
      p->key = key;
      p->op = static_cast<uint8_t>(pk);
      // TypeScript's parser reads `a?` and `a!` after a member's name (its
      // checker refuses them), so the member goes on.
      if (ts_ && (at(TokenKind::kQuestion) || at(TokenKind::kBang))) next();
      // Any modifier forces a method, so `{ get x: 1 }` is not taken for a plain property.
      if (at(TokenKind::kLParen) || (ts_ && at(TokenKind::kLt)) || is_async || is_generator ||
          pk != PropertyKind::kInit) {
        // kMethod marks plain, async and generator methods; accessors are told by the kind in
        // `op`. to_pattern tests both to refuse them.
        if (pk == PropertyKind::kInit) p->flags |= node_flags::kMethod;
        p->value = parse_method(pos(), is_async, is_generator, false);
        if (pk != PropertyKind::kInit) {
          if (!accessor_params_ok(static_cast<Function*>(p->value)->params, pk == PropertyKind::kGet)) {
            report(start, msg::kGetterSetterParams);
          }
        }
      } else if (eat(TokenKind::kColon)) {
        p->value = parse_assignment();
        // Only the `key: value` form counts. A computed `["__proto__"]`, a method or a shorthand
        // of that name may stand beside it without an error.
        if (!(p->flags & node_flags::kComputed)) {
          bool proto =
              (key->kind == NodeKind::kIdentifier && static_cast<Identifier*>(key)->name == "__proto__") ||
              (key->kind == NodeKind::kStringLiteral && static_cast<StringLiteral*>(key)->value == "__proto__");
          if (proto) {
            // Reported only if this stays an object literal; a pattern may
            // repeat the key. Recorded like a cover error would be overkill.
            if (has_proto) report(start, msg::kDuplicateProto);
            has_proto = true;
          }
        }
      } else if (key_is_identifier) {
        // Shorthand `{a}` or, in a pattern only, `{a = 1}`.
        auto* id = static_cast<Identifier*>(key);
        // Only the shorthand makes the key a reference, so only here is it checked: `{ yield: 1 }`
        // is fine where `{ yield }` may not be.
        check_identifier_name(id->name, id->span.start, key_escaped, false);
        p->flags |= node_flags::kShorthand;
        // Key and value are separate nodes with the same span, so to_pattern can turn the value
        // into a binding identifier while the key stays a property name.
        auto* value = make<Identifier>(NodeKind::kIdentifier, id->span.start);
        value->span.end = id->span.end;
        value->name = id->name;
        if (at(TokenKind::kEq)) {
          // Keeps the first such place only; UINT32_MAX stands for none. The `= 1` is an error
          // unless the literal turns out to be a pattern, which is not known yet.
          if (cover_init_offset_ == UINT32_MAX) cover_init_offset_ = pos();
          next();
          auto* ap = make<AssignmentPattern>(NodeKind::kAssignmentPattern, start);
          ap->left = value;
          ap->right = parse_assignment();
          p->value = finish(ap);
        } else {
          p->value = value;
        }
      } else {
        fail_unexpected();
      }
      push(finish(p));
    }
    // After a comma the loop condition sees a closing brace, so a trailing comma is accepted,
    // while `{a b}` fails here.
    if (!at(TokenKind::kRBrace)) expect(TokenKind::kComma);
  }
  obj->properties = list_from(m);
  expect(TokenKind::kRBrace);
  return finish(obj);
}

Node* Parser::parse_binding_target() {
  // Nested array and object patterns all come back through this method, so guarding it bounds
  // their depth, and the two parsers below need no guard of their own.
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  if (at(TokenKind::kLBracket)) return parse_array_binding();
  if (at(TokenKind::kLBrace)) return parse_object_binding();
  return parse_binding_identifier();
}

Node* Parser::parse_binding_element() {
  uint32_t start = pos();
  Node* target = parse_binding_target();
  if (!at(TokenKind::kEq)) return target;
  next();
  auto* ap = make<AssignmentPattern>(NodeKind::kAssignmentPattern, start);
  ap->left = target;
  // A default value may use `in` even in a for head, as in `for (const [a = b in c] of d)`.
  ContextScope with_in(*this);
  ctx_ |= ctx::kIn;
  ap->right = parse_assignment();
  return finish(ap);
}

Node* Parser::parse_array_binding() {
  auto* a = make<ArrayPattern>(NodeKind::kArrayPattern, pos());
  next();
  size_t m = mark();
  while (!at(TokenKind::kRBracket) && !failed()) {
    // A comma where an element should start is a hole, stored as null. `[a, , b]` gives a, null,
    // b: the first comma is taken after a, and the second is met here. `[a,]` has one element, as
    // the comma after a makes no hole.
    if (eat(TokenKind::kComma)) {
      push(nullptr);
      continue;
    }
    if (at(TokenKind::kEllipsis)) {
      push(parse_binding_rest(TokenKind::kRBracket));
      break;
    }
    push(parse_binding_element());
    if (!at(TokenKind::kRBracket)) expect(TokenKind::kComma);
  }
  a->elements = list_from(m);
  expect(TokenKind::kRBracket);
  return finish(a);
}

// `closer` is the token that must come right after the element. So `[...a, b]`, `[...a,]` and
// `[...a = b]` are all refused, while the target itself may be a pattern, as in `[...[a, b]]`.
Node* Parser::parse_binding_rest(TokenKind closer) {
  auto* r = make<RestElement>(NodeKind::kRestElement, pos());
  next();
  r->argument = parse_binding_target();
  finish(r);
  if (!at(closer)) fail(pos(), msg::kRestNotLast);
  return r;
}

Node* Parser::parse_object_binding() {
  auto* o = make<ObjectPattern>(NodeKind::kObjectPattern, pos());
  next();
  size_t m = mark();
  while (!at(TokenKind::kRBrace) && !failed()) {
    uint32_t start = pos();
    if (at(TokenKind::kEllipsis)) {
      auto* r = make<RestElement>(NodeKind::kRestElement, start);
      next();
      // Unlike an array's rest, an object's rest in a binding must be a plain name, so
      // parse_binding_target is not used here.
      r->argument = parse_binding_identifier();
      push(finish(r));
      if (!at(TokenKind::kRBrace)) fail(pos(), msg::kRestNotLast);
      break;
    }
    auto* p = make<Property>(NodeKind::kProperty, start);
    bool key_is_identifier = at(TokenKind::kIdentifier);
    // The token is copied because a shorthand such as `{a}` builds its binding from it after the
    // key has been consumed.
    Token key_token = tok();
    p->key = parse_property_key(p->flags, false);
    if (eat(TokenKind::kColon)) {
      p->value = parse_binding_element();
    } else if (key_is_identifier) {
      p->flags |= node_flags::kShorthand;
      auto* id = make<Identifier>(NodeKind::kBindingIdentifier, key_token.start);
      id->span.end = key_token.end;
      id->name = key_token.value;
      check_identifier_name(id->name, id->span.start, key_token.flags & token_flags::kEscaped, true);
      if (eat(TokenKind::kEq)) {
        auto* ap = make<AssignmentPattern>(NodeKind::kAssignmentPattern, start);
        ap->left = id;
        ContextScope with_in(*this);
        ctx_ |= ctx::kIn;
        ap->right = parse_assignment();
        p->value = finish(ap);
      } else {
        p->value = id;
      }
    } else {
      // Strings, numbers, computed keys and keywords name no variable, so they need a colon and a
      // target.
      fail_unexpected();
    }
    push(finish(p));
    if (!at(TokenKind::kRBrace)) expect(TokenKind::kComma);
  }
  o->properties = list_from(m);
  expect(TokenKind::kRBrace);
  return finish(o);
}

namespace {
// The expression inside parentheses and TypeScript's assertions (`x!`,
// `x as T`, `x satisfies T`, `<T>x`), which leave a target a target; null
// for any other node.
const Node* target_wrapper_inner(const Node* n) {
  switch (n->kind) {
    case NodeKind::kParenthesizedExpression: return static_cast<const ParenthesizedExpression*>(n)->expression;
    case NodeKind::kTSNonNullExpression:
    case NodeKind::kTSAsExpression:
    case NodeKind::kTSSatisfiesExpression: return static_cast<const TSNode*>(n)->children[0];
    // In `<T>x` the type is written first, so the expression is the second child; in the other
    // assertions it is the first.
    case NodeKind::kTSTypeAssertion: return static_cast<const TSNode*>(n)->children[1];
    default: return nullptr;
  }
}
}  // namespace

// Peels any depth of wrappers, so `((a.b)!)` counts as the member it holds. An array or object
// literal in parentheses does not count, which is why `([a]) = b` is refused. The node must not be
// null.
bool Parser::is_simple_target(const Node* n) const {
  while (const Node* inner = target_wrapper_inner(n)) n = inner;
  if (n->kind == NodeKind::kIdentifier) {
    std::string_view name = static_cast<const Identifier*>(n)->name;
    return !((ctx_ & ctx::kStrict) && (name == "eval" || name == "arguments"));
  }
  return n->kind == NodeKind::kMemberExpression;
}

// Turns an expression parsed as a cover into a binding pattern in place
// (arrow parameters). Returns false when it is not one.
bool Parser::to_binding(Node* n) { return to_pattern(n, PatternGoal::kBinding); }

// Turns an expression into an assignment target in place: identifiers and
// members stay as they are; array and object literals become patterns.
bool Parser::to_assignment_target(Node* n) { return to_pattern(n, PatternGoal::kAssignment); }

// The one conversion behind both: the goals differ only in what a leaf may
// be (a binding needs a name; an assignment also takes members and
// parenthesized simple targets) and in what a rest element may hold.
bool Parser::to_pattern(Node* n, PatternGoal goal) {
  if (n == nullptr) return true;
  const bool binding = goal == PatternGoal::kBinding;
  // Kinds are changed on the way down, before the parts below are accepted. After a false result
  // the tree may be half converted and can no longer be used as the expression it was. Pattern
  // kinds are accepted beside expression kinds because a cover can already hold some, such as the
  // default in `{a = 1}`.
  switch (n->kind) {
    case NodeKind::kIdentifier:
    case NodeKind::kBindingIdentifier: {
      if (!binding && n->kind == NodeKind::kBindingIdentifier) return false;
      auto* id = static_cast<Identifier*>(n);
      // This is reported but still counts as a pattern, so the caller sees success and parsing
      // goes on.
      if ((ctx_ & ctx::kStrict) && (id->name == "eval" || id->name == "arguments")) {
        report(id->span.start, msg::kStrictEvalArguments);
      }
      if (binding) n->kind = NodeKind::kBindingIdentifier;
      return true;
    }
    case NodeKind::kMemberExpression: return !binding;
    case NodeKind::kParenthesizedExpression:
    case NodeKind::kTSNonNullExpression:
    case NodeKind::kTSAsExpression:
    case NodeKind::kTSSatisfiesExpression:
    // Parentheses are fine around an assignment target, as in `(a) = 1`, but never around a
    // parameter: `((a)) => 1` is refused.
    case NodeKind::kTSTypeAssertion: return !binding && is_simple_target(n);
    case NodeKind::kArrayExpression:
    case NodeKind::kArrayPattern: {
      if (n->op != 0) return false;  // a comma after a rest element
      n->kind = NodeKind::kArrayPattern;
      // The node keeps its original object and only its kind changes, so ArrayExpression and
      // ArrayPattern must keep their elements in the same place. The same holds for the other
      // pairs converted here.
      auto* a = static_cast<ArrayExpression*>(n);
      for (uint32_t i = 0; i < a->elements.size; ++i) {
        Node* e = a->elements[i];
        if (e == nullptr) continue;
        // A rest element has to be the last one: `[...a, b] = c` is refused.
        if ((e->kind == NodeKind::kSpreadElement || e->kind == NodeKind::kRestElement) && i + 1 != a->elements.size) {
          return false;
        }
        if (!to_pattern(e, goal)) return false;
      }
      return true;
    }
    case NodeKind::kObjectExpression:
    case NodeKind::kObjectPattern: {
      n->kind = NodeKind::kObjectPattern;
      auto* o = static_cast<ObjectExpression*>(n);
      for (uint32_t i = 0; i < o->properties.size; ++i) {
        Node* p = o->properties[i];
        if (p->kind == NodeKind::kSpreadElement || p->kind == NodeKind::kRestElement) {
          if (i + 1 != o->properties.size) return false;
          p->kind = NodeKind::kRestElement;
          Node* arg = static_cast<SpreadElement*>(p)->argument;
          // A binding's object rest can only be a name, never a pattern.
          if (binding && arg->kind != NodeKind::kIdentifier && arg->kind != NodeKind::kBindingIdentifier) {
            return false;
          }
          if (!to_pattern(arg, goal)) return false;
          continue;
        }
        auto* prop = static_cast<Property*>(p);
        // `{ a() {} }` and `{ get a() {} }` have no target to assign to or bind.
        if (prop->flags & node_flags::kMethod || prop->op != static_cast<uint8_t>(PropertyKind::kInit)) return false;
        // Only the value is converted; the key stays an expression or a name. In `{ a: b.c } = d`
        // the value is a member, which is accepted for an assignment and refused for a binding.
        if (!to_pattern(prop->value, goal)) return false;
      }
      return true;
    }
    case NodeKind::kSpreadElement:
    case NodeKind::kRestElement: {
      n->kind = NodeKind::kRestElement;
      Node* arg = static_cast<SpreadElement*>(n)->argument;
      // `[...a = b]` is refused for both goals, because a rest element takes no default.
      if (arg->kind == NodeKind::kAssignmentExpression) return false;
      if (binding && arg->kind == NodeKind::kAssignmentPattern) return false;
      return to_pattern(arg, goal);
    }
    case NodeKind::kAssignmentExpression:
    case NodeKind::kAssignmentPattern: {
      // Only a plain `=` can become a default, so `[a += 1] = b` is refused. An op of zero belongs
      // to a node that is already a pattern.
      if (n->op != 0 && n->op != static_cast<uint8_t>(TokenKind::kEq)) return false;
      n->kind = NodeKind::kAssignmentPattern;
      n->op = 0;
      // The right side is the default value and stays an expression; only the left side has to be
      // a target.
      return to_pattern(static_cast<BinaryExpression*>(n)->left, goal);
    }
    // Calls, literals, operators and all other kinds cannot be targets, so `(a, f()) => 1` is
    // refused at the call.
    default: return false;
  }
}

}  // namespace tessaron
