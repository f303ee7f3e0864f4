// TypeScript types: unions and intersections, operators, postfix array and
// indexed access, references, literals, queries, function and constructor
// types, type literals and their members, mapped, tuple, template and
// conditional types; type parameters and arguments; parameters.
#include "detect/syntax/parser_impl.h"

namespace tessaron {

namespace {
// Switching on the length first means a word is compared with names of its own size alone. `void`
// and `null` are missing here because they arrive as token kinds of their own, which
// parse_primary_type handles.
bool is_keyword_type_name(std::string_view w) {
  switch (w.size()) {
    case 3: return w == "any";
    case 5: return w == "never";
    case 6: return w == "string" || w == "number" || w == "bigint" || w == "symbol" || w == "object";
    case 7: return w == "unknown" || w == "boolean";
    case 9: return w == "undefined";
    default: return false;
  }
}

// A type list can end in the middle of a longer operator token: `A<B<C>>` ends in `>>`, and `type
// A<T>= B` has `>=` after the T. The loops that read type parameters and arguments stop at each of
// these tokens, and expect_greater then takes one `>` from it.
bool starts_with_greater(TokenKind k) {
  return k == TokenKind::kGt || k == TokenKind::kShr || k == TokenKind::kUShr || k == TokenKind::kGtEq ||
         k == TokenKind::kShrEq || k == TokenKind::kUShrEq;
}

bool is_modifier_word(std::string_view w) {
  return w == "public" || w == "private" || w == "protected" || w == "readonly" || w == "override";
}

// The last return covers `override` without testing for it, so the word must have passed
// is_modifier_word first. A word added there needs its own line here, or it would be marked as an
// override.
uint32_t modifier_flag(std::string_view w) {
  if (w == "public") return node_flags::kPublic;
  if (w == "private") return node_flags::kPrivate;
  if (w == "protected") return node_flags::kProtected;
  if (w == "readonly") return node_flags::kReadonly;
  return node_flags::kOverride;
}
}  // namespace

// Consumes exactly one `>`. In `A<B<C>>` the inner list meets `>>`, splits it and takes the first
// half, which leaves a `>` for the outer list to close with.
void Parser::expect_greater() {
  if (!starts_with_greater(kind())) {
    fail_unexpected();
    return;
  }
  if (!at(TokenKind::kGt)) lexer_.split_greater();
  next();
}

// Function types are tested first because their `(` or `<` would otherwise go to the parsers for
// parentheses and names. What remains is a union, which becomes the checked type of a conditional
// if `extends` follows on the same line. The false branch calls parse_type again, so `A extends B
// ? C : D extends E ? F : G` nests to the right.
Node* Parser::parse_type() {
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  uint32_t start = pos();
  if (at_function_type_start()) return parse_function_type();
  Node* type = parse_union_type();
  // While no_conditional_types_ is set, an `extends` here is left unread for the caller. In `T
  // extends A ? B : C` the operand A is read that way, so the `?` after it belongs to the outer
  // conditional.
  if (no_conditional_types_ || newline_before() || !at(TokenKind::kExtends)) return type;
  next();
  // The mark is taken after the checked type is complete, and that type is then pushed as the
  // first child. The children are in source order: checked type, extends type, true branch, false
  // branch.
  size_t m = mark();
  push(type);
  push(parse_type_without_conditional());
  expect(TokenKind::kQuestion);
  push(parse_type());
  expect(TokenKind::kColon);
  push(parse_type());
  return ts_node(NodeKind::kTSConditionalType, start, m);
}

Node* Parser::parse_type_without_conditional() {
  bool saved = no_conditional_types_;
  no_conditional_types_ = true;
  Node* t = parse_type();
  // The old value goes back even when the parse failed, since a trial such as the one for `infer`
  // may rewind and carry on with the same parser state.
  no_conditional_types_ = saved;
  return t;
}

// A leading `|` makes a union even of a single member: `| A` gives a union node holding A, while
// `A` alone comes back without a wrapper. The span begins at the leading `|`.
Node* Parser::parse_union_type() {
  uint32_t start = pos();
  bool leading = eat(TokenKind::kPipe);
  Node* first = parse_intersection_type();
  if (!at(TokenKind::kPipe)) {
    if (!leading) return first;
  }
  size_t m = mark();
  push(first);
  while (eat(TokenKind::kPipe) && !failed()) push(parse_intersection_type());
  return ts_node(NodeKind::kTSUnionType, start, m);
}

// Sits below parse_union_type, so `&` binds tighter than `|`: `A | B & C` is a union of A and the
// intersection of B and C. A leading `&` forces a node, as the leading `|` does for unions.
Node* Parser::parse_intersection_type() {
  uint32_t start = pos();
  bool leading = eat(TokenKind::kAmp);
  Node* first = parse_type_operator();
  if (!at(TokenKind::kAmp) && !leading) return first;
  size_t m = mark();
  push(first);
  while (eat(TokenKind::kAmp) && !failed()) push(parse_type_operator());
  return ts_node(NodeKind::kTSIntersectionType, start, m);
}

// Operators are prefixes that apply to everything postfix after them: `keyof T[]` is keyof of the
// array, not an array of `keyof T`. The function calls itself for chains such as `keyof readonly
// T[]` without passing through parse_type, so it needs a depth guard of its own.
Node* Parser::parse_type_operator() {
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  uint32_t start = pos();
  // A word written with escapes is not taken as an operator and goes on as an ordinary type name.
  if (at(TokenKind::kIdentifier) && !(tok().flags & token_flags::kEscaped)) {
    std::string_view w = tok().value;
    if (w == "keyof" || w == "unique" || w == "readonly") {
      bool operand = true;  // keywords of TypeScript's type grammar
      if (operand) {
        next();
        size_t m = mark();
        push(parse_type_operator());
        Node* n = ts_node(NodeKind::kTSTypeOperator, start, m);
        n->op = static_cast<uint8_t>(w == "keyof"    ? TSOperator::kKeyof
                                     : w == "unique" ? TSOperator::kUnique
                                                     : TSOperator::kReadonly);
        return n;
      }
    } else if (w == "infer") {
      // `infer` is an operator only before an identifier. Otherwise control falls through to
      // parse_postfix_type and the word is read as a type named infer.
      Token t = peek();
      if (t.kind == TokenKind::kIdentifier) {
        next();
        size_t m = mark();
        uint32_t p_start = pos();
        size_t pm = mark();
        push(parse_binding_identifier());
        // The same `extends` can be judged differently in the two modes, because the `?` test
        // below applies only where conditional types are allowed. Each mode therefore remembers
        // its failures under its own key.
        Trial trial = no_conditional_types_ ? Trial::kInferConstraintNoConditional : Trial::kInferConstraint;
        if (at(TokenKind::kExtends) && !trial_failed_at(pos(), trial)) {
          // `infer X extends C` has a constraint unless a `?` follows, which
          // makes `extends` start a conditional type.
          ++trial_parses_;
          uint32_t offset = pos();
          Checkpoint before = checkpoint();
          next();
          Node* constraint = parse_type_without_conditional();
          // In `T extends infer U extends string ? 1 : 2` the operand is read with conditionals
          // off, so `string` stays as U's constraint and the `?` is left to the outer type. In
          // `(infer U extends string ? 1 : 2)` they are on, so the `?` causes a rewind and
          // parse_type reads that `extends` as a conditional. The constraint is pushed only once
          // it is accepted.
          if (!failed() && (no_conditional_types_ || !at(TokenKind::kQuestion))) {
            push(constraint);
          } else {
            rewind(before);
            note_failed_trial(offset, trial);
          }
        }
        push(ts_node(NodeKind::kTSTypeParameter, p_start, pm));
        return ts_node(NodeKind::kTSInferType, start, m);
      }
    }
  }
  return parse_postfix_type();
}

// Suffixes are applied from left to right, each wrapping the type so far: `T[][K]` is an indexed
// access into the array `T[]`. A `[` on a new line ends the type, because in a type literal it may
// begin the next member, as in `a: T` followed by `[k: string]: U`.
Node* Parser::parse_postfix_type() {
  uint32_t start = pos();
  Node* type = parse_primary_type();
  while (!newline_before() && !failed()) {
    // `T!`: a JSDoc type, which TypeScript's parser reads anywhere and its
    // checker refuses outside comments.
    if (eat(TokenKind::kBang)) continue;
    if (!at(TokenKind::kLBracket)) break;
    next();
    size_t m = mark();
    push(type);
    if (eat(TokenKind::kRBracket)) {
      type = ts_node(NodeKind::kTSArrayType, start, m);
      continue;
    }
    // Brackets delimit the index, so a conditional type is allowed inside them even when the
    // surrounding operand excludes one. The other bracketed forms in this file lift the
    // restriction and put it back in the same way.
    bool saved = no_conditional_types_;
    no_conditional_types_ = false;
    push(parse_type());
    no_conditional_types_ = saved;
    expect(TokenKind::kRBracket);
    type = ts_node(NodeKind::kTSIndexedAccessType, start, m);
  }
  return type;
}

// Builds names nested to the left: `a.b.c` is the pair of `a.b` and `c`. Each level starts at the
// caller's `start`, so the spans grow to the right from one common point.
Node* Parser::parse_entity_name(uint32_t start) {
  Node* name = parse_identifier_name();
  while (at(TokenKind::kDot) && !failed()) {
    next();
    size_t m = mark();
    push(name);
    // identifier_from_token builds the node from the current token without moving past it, hence
    // the separate next() before the node is returned.
    push(at(TokenKind::kPrivateName) ? [&] {
      Node* id = identifier_from_token(NodeKind::kPrivateIdentifier);
      next();
      return id;
    }()
                                     : parse_identifier_name());
    name = ts_node(NodeKind::kTSQualifiedName, start, m);
  }
  return name;
}

// Chooses by the first token. Cases that `break` out of the switch, namely identifiers that are no
// keyword type and keywords without a case of their own, end in the type reference at the bottom.
Node* Parser::parse_primary_type() {
  while (at(TokenKind::kBang) && !failed()) next();  // `!T`, the JSDoc type (see parse_postfix_type)
  uint32_t start = pos();
  bool saved = no_conditional_types_;
  switch (kind()) {
    case TokenKind::kIdentifier:
      // A dot after the word makes it the start of a qualified name, so `string.Foo` is a
      // reference while `string` alone is a keyword type.
      if (is_keyword_type_name(tok().value) && !(tok().flags & token_flags::kEscaped) &&
          peek().kind != TokenKind::kDot) {
        next();
        return finish(make<TSNode>(NodeKind::kTSKeywordType, start));
      }
      break;
    case TokenKind::kVoid:
    case TokenKind::kNull: next(); return finish(make<TSNode>(NodeKind::kTSKeywordType, start));
    case TokenKind::kThis: {
      next();
      Node* self = finish(make<TSNode>(NodeKind::kTSThisType, start));
      // Return types of the form `this is T` are recognised here: parse_return_type looks for
      // predicates only at an identifier or after `asserts`, and passes a bare `this` on to
      // parse_type.
      if (at_word("is") && !newline_before()) {
        next();
        size_t m = mark();
        push(self);
        push(parse_type());
        return ts_node(NodeKind::kTSTypePredicate, start, m);
      }
      return self;
    }
    case TokenKind::kTypeof: return parse_type_query();
    case TokenKind::kImport: return parse_import_type();
    // Both forms open with `{`. The lookahead rewinds to that brace, so whichever parser is chosen
    // consumes it itself.
    case TokenKind::kLBrace: return at_mapped_type_start() ? parse_mapped_type(start) : parse_type_literal();
    case TokenKind::kLBracket: return parse_tuple_type();
    case TokenKind::kLParen: {
      next();
      no_conditional_types_ = false;
      // Parentheses leave no node of their own: `(A | B)[]` becomes an array whose element is the
      // union. They do allow conditional types again, so `T extends (A extends B ? C : D) ? E : F`
      // reads the inner conditional whole.
      Node* inner = parse_type();
      no_conditional_types_ = saved;
      expect(TokenKind::kRParen);
      return inner;
    }
    case TokenKind::kString:
    case TokenKind::kNumber:
    case TokenKind::kBigInt:
    case TokenKind::kTrue:
    case TokenKind::kFalse:
    case TokenKind::kMinus: {
      // The literal alone: what follows is type syntax (`1[]` is an array
      // of the type 1, not a member of the number 1).
      size_t m = mark();
      if (at(TokenKind::kMinus)) {
        auto* neg = make<UnaryExpression>(NodeKind::kUnaryExpression, start);
        neg->op = static_cast<uint8_t>(TokenKind::kMinus);
        next();
        // The sign is valid only before a number or bigint, so `-"a"` and `-x` fail here instead
        // of being read as some other expression.
        if (!at(TokenKind::kNumber) && !at(TokenKind::kBigInt)) {
          fail_unexpected();
          return error_node();
        }
        neg->argument = parse_primary();
        push(finish(neg));
      } else {
        push(parse_primary());
      }
      return ts_node(NodeKind::kTSLiteralType, start, m);
    }
    case TokenKind::kNoSubstitutionTemplate:
    case TokenKind::kTemplateHead: return parse_template_type();
    default:
      if (!is_keyword(kind())) {
        fail_unexpected();
        return error_node();
      }
      break;
  }
  size_t m = mark();
  push(parse_entity_name(start));
  // Type arguments must start on the same line. In a type literal, a `<` on the next line may
  // begin a call signature, as in `a: T` followed by `<U>(x: U): void`.
  if (at_type_arguments() && !newline_before()) push(parse_type_arguments());
  return ts_node(NodeKind::kTSTypeReference, start, m);
}

Node* Parser::parse_type_query() {
  uint32_t start = pos();
  next();  // typeof
  size_t m = mark();
  if (at(TokenKind::kImport)) {
    push(parse_import_type());
  } else if (at(TokenKind::kThis)) {
    uint32_t s = pos();
    Node* self = finish([&] {
      Node* t = make<Node>(NodeKind::kThisExpression, s);
      next();
      return t;
    }());
    while (at(TokenKind::kDot) && !failed()) {
      next();
      size_t qm = mark();
      push(self);
      push(parse_identifier_name());
      self = ts_node(NodeKind::kTSQualifiedName, s, qm);
    }
    push(self);
  } else {
    push(parse_entity_name(pos()));
  }
  if (at_type_arguments() && !newline_before()) push(parse_type_arguments());
  return ts_node(NodeKind::kTSTypeQuery, start, m);
}

// The argument is read as a type, so the module name in `import("m")` arrives as a literal type.
// For `import("m").a.b<T>` the children are that literal, the qualified name `a.b` and the type
// arguments. Absent parts add no placeholder.
Node* Parser::parse_import_type() {
  uint32_t start = pos();
  next();  // import
  size_t m = mark();
  expect(TokenKind::kLParen);
  push(parse_type());
  // The second test lets a trailing comma pass: for `import("m",)` the comma is consumed and no
  // second argument is read.
  if (eat(TokenKind::kComma) && !at(TokenKind::kRParen)) {
    push(parse_assignment());
    eat(TokenKind::kComma);
  }
  expect(TokenKind::kRParen);
  if (eat(TokenKind::kDot)) push(parse_entity_name(pos()));
  if (at_type_arguments() && !newline_before()) push(parse_type_arguments());
  return ts_node(NodeKind::kTSImportType, start, m);
}

// `<`, `new` and `abstract new` settle the question at once. At `(` it reads ahead just far enough
// to tell a parameter list from a parenthesised type, and rewinds before answering.
bool Parser::at_function_type_start() {
  switch (kind()) {
    case TokenKind::kLt:
    case TokenKind::kNew: return true;
    case TokenKind::kIdentifier: return at_word("abstract") && peek().kind == TokenKind::kNew;
    case TokenKind::kLParen: break;
    default: return false;
  }
  uint32_t offset = pos();
  // The table of failed trials also serves as a memory for this question. One key records the
  // answer no and the other the answer yes, so a hit on the second means true.
  if (trial_failed_at(offset, Trial::kFunctionTypeNo)) return false;
  if (trial_failed_at(offset, Trial::kFunctionTypeYes)) return true;
  Checkpoint start = checkpoint();
  next();
  bool result = false;
  bool scanned_pattern = false;
  if (at(TokenKind::kRParen) || at(TokenKind::kEllipsis)) {
    // `()` and `(...` cannot start a parenthesised type, so no `=>` is looked for here. If it is
    // missing, parse_function_type reports the error.
    result = true;
  } else {
    bool name = false;
    if (at(TokenKind::kIdentifier) || at(TokenKind::kThis)) {
      // A modifier only when something it can modify follows
      // (`(readonly: boolean) => void` names a parameter readonly).
      if (at(TokenKind::kIdentifier) && is_modifier_word(tok().value)) {
        Token t = peek();
        if (t.kind == TokenKind::kIdentifier || t.kind == TokenKind::kThis || t.kind == TokenKind::kLBracket ||
            t.kind == TokenKind::kLBrace) {
          next();
          if (at(TokenKind::kLBracket) || at(TokenKind::kLBrace)) {
            ++trial_parses_;
            scanned_pattern = true;
            parse_binding_target();
            name = !failed();
          }
        }
      }
      // Reads the parameter's own name, either directly or after a modifier was skipped above.
      // With `(readonly x: T)` the word `readonly` is passed first and x is the name; with
      // `(readonly: T)` the word itself is the name.
      if (!name && (at(TokenKind::kIdentifier) || at(TokenKind::kThis))) {
        next();
        name = true;
      }
    } else if (at(TokenKind::kLBracket) || at(TokenKind::kLBrace)) {
      ++trial_parses_;
      scanned_pattern = true;
      parse_binding_target();
      name = !failed();
    }
    if (name) {
      // Any of these after the name means a parameter. A closing `)` is ambiguous and needs the
      // arrow after it: `(a) => b` is a function type, `(A)[]` an array. Anything else, such as
      // the `|` in `(A | B)`, leaves the answer at no.
      if (at(TokenKind::kColon) || at(TokenKind::kComma) || at(TokenKind::kQuestion) || at(TokenKind::kEq)) {
        result = true;
      } else if (at(TokenKind::kRParen)) {
        next();
        result = at(TokenKind::kArrow);
      }
    }
  }
  rewind(start);
  // A pattern read in full is not read again at this `(`, whatever the
  // answer: nested types would otherwise read each pattern twice per level.
  if (scanned_pattern) note_failed_trial(offset, result ? Trial::kFunctionTypeYes : Trial::kFunctionTypeNo);
  return result;
}

Node* Parser::parse_function_type() {
  uint32_t start = pos();
  uint32_t flags = 0;
  NodeKind k = NodeKind::kTSFunctionType;
  if (eat_word("abstract")) flags |= node_flags::kAbstract;
  if (eat(TokenKind::kNew)) k = NodeKind::kTSConstructorType;
  size_t m = mark();
  bool saved = no_conditional_types_;
  no_conditional_types_ = false;
  push_signature(false);
  expect(TokenKind::kArrow);
  push(parse_return_type());
  no_conditional_types_ = saved;
  return ts_node(k, start, m, flags);
}

// Pushes children onto the caller's open mark instead of making a node. Type parameters occupy the
// first place, null when absent, then come the parameters in order. A return type comes last and
// has no placeholder when it is missing. Function types pass false because theirs follows `=>` and
// is pushed by parse_function_type.
void Parser::push_signature(bool return_type_after_colon) {
  push(at(TokenKind::kLt) ? parse_type_parameters() : nullptr);
  NodeList params = parse_params();
  for (Node* p : params) push(p);
  if (return_type_after_colon && eat(TokenKind::kColon)) push(parse_return_type());
}

Node* Parser::parse_return_type() {
  uint32_t start = pos();
  if (at(TokenKind::kIdentifier)) {
    // `asserts` is also a valid type name, so the next token must be seen before committing. A
    // function returning a type called asserts reaches parse_type at the end.
    Token t = peek();
    // `x is T` first, as TypeScript tries it: `asserts is T` is about a
    // parameter named asserts.
    bool is = t.kind == TokenKind::kIdentifier && t.value == "is" && !(t.flags & token_flags::kNewlineBefore);
    bool asserts = !is && at_word("asserts") && !(t.flags & token_flags::kNewlineBefore) &&
                   (t.kind == TokenKind::kIdentifier || t.kind == TokenKind::kThis);
    if (asserts || is) {
      size_t m = mark();
      if (asserts) next();
      // Reached only after `asserts`, as in `asserts this is T`; without that word the current
      // token is known to be an identifier.
      if (at(TokenKind::kThis)) {
        uint32_t s = pos();
        next();
        push(finish(make<TSNode>(NodeKind::kTSThisType, s)));
      } else {
        push(parse_identifier_name());
      }
      // The type is optional after `asserts`: `asserts x` gives a predicate with one child,
      // `asserts x is T` one with two.
      if (at_word("is") && !newline_before()) {
        next();
        push(parse_type());
      }
      return ts_node(NodeKind::kTSTypePredicate, start, m, asserts ? node_flags::kAsserts : 0);
    }
  }
  return parse_type();
}

// Tells `{ [K in U]: T }` from a type literal, in which `[k: string]` is an index signature. The
// deciding token is the `in` after the first name in the brackets. With a leading sign, the word
// `readonly` after it is enough. Every path rewinds to the `{`.
bool Parser::at_mapped_type_start() {
  Checkpoint start = checkpoint();
  next();  // {
  if (at(TokenKind::kPlus) || at(TokenKind::kMinus)) {
    next();
    bool result = at_word("readonly");
    rewind(start);
    return result;
  }
  if (at_word("readonly")) next();
  bool result = false;
  if (eat(TokenKind::kLBracket) && at(TokenKind::kIdentifier)) {
    next();
    result = at(TokenKind::kIn);
  }
  rewind(start);
  return result;
}

// The children are the type parameter, the `as` type or null, and the value type or null, so their
// places are fixed. Modifiers are kept as flags.
Node* Parser::parse_mapped_type(uint32_t start) {
  next();  // {
  uint32_t flags = 0;
  if (at(TokenKind::kPlus) || at(TokenKind::kMinus)) {
    // A minus sets two flags: `-readonly` gives both kMinusReadonly and kReadonly, while
    // `+readonly` and `readonly` give the same result. Code that tests kReadonly alone cannot tell
    // adding from removing. The `?` modifier below follows the same scheme.
    if (at(TokenKind::kMinus)) flags |= node_flags::kMinusReadonly;
    next();
    expect_word("readonly");
    flags |= node_flags::kReadonly;
  } else if (eat_word("readonly")) {
    flags |= node_flags::kReadonly;
  }
  expect(TokenKind::kLBracket);
  size_t m = mark();
  uint32_t p_start = pos();
  // This inner mark gathers the name and the constraint into the type parameter, which is then
  // pushed as the first child under the outer mark. The parameter must be closed before the `as`
  // type is read, or that type would become its child.
  size_t pm = mark();
  push(parse_binding_identifier());
  expect(TokenKind::kIn);
  bool saved = no_conditional_types_;
  no_conditional_types_ = false;
  push(parse_type());
  push(ts_node(NodeKind::kTSTypeParameter, p_start, pm));
  push(eat_word("as") ? parse_type() : nullptr);
  expect(TokenKind::kRBracket);
  if (at(TokenKind::kPlus) || at(TokenKind::kMinus)) {
    if (at(TokenKind::kMinus)) flags |= node_flags::kMinusOptional;
    next();
    expect(TokenKind::kQuestion);
    flags |= node_flags::kOptional;
  } else if (eat(TokenKind::kQuestion)) {
    flags |= node_flags::kOptional;
  }
  push(eat(TokenKind::kColon) ? parse_type() : nullptr);
  no_conditional_types_ = saved;
  if (!eat(TokenKind::kSemicolon)) eat(TokenKind::kComma);
  expect(TokenKind::kRBrace);
  return ts_node(NodeKind::kTSMappedType, start, m, flags);
}

// Also supplies the body of an interface: parse_interface calls this and then changes the kind of
// the node it gets back.
Node* Parser::parse_type_literal() {
  uint32_t start = pos();
  next();  // {
  bool saved = no_conditional_types_;
  no_conditional_types_ = false;
  size_t m = mark();
  while (!at(TokenKind::kRBrace) && !failed()) {
    push(parse_type_member());
    // Members may be separated by `;`, `,` or a line break, and the last needs nothing before `}`.
    // Two members on one line with no separator, as in `{ a: T b: U }`, are an error.
    if (!eat(TokenKind::kSemicolon) && !eat(TokenKind::kComma) && !at(TokenKind::kRBrace) && !newline_before()) {
      fail_unexpected();
    }
  }
  no_conditional_types_ = saved;
  expect(TokenKind::kRBrace);
  return ts_node(NodeKind::kTSTypeLiteral, start, m);
}

// Separates `[k: string]: T` from a property with a computed key such as `[k]: T`. After the name,
// a `:` or `,` means a signature, while the `]` of a computed key leaves the answer at no. The
// parser is rewound to the `[` either way.
bool Parser::at_index_signature() {
  if (!at(TokenKind::kLBracket)) return false;
  Checkpoint start = checkpoint();
  next();
  bool result = false;
  if (at(TokenKind::kEllipsis) || at(TokenKind::kRBracket)) {
    result = true;
  } else if (at(TokenKind::kIdentifier)) {
    bool modifier = is_modifier_word(tok().value);
    next();
    if (modifier && at(TokenKind::kIdentifier)) {
      result = true;
    } else {
      if (at(TokenKind::kColon) || at(TokenKind::kComma)) {
        result = true;
      } else if (at(TokenKind::kQuestion)) {
        next();
        result = at(TokenKind::kColon) || at(TokenKind::kComma) || at(TokenKind::kRBracket);
      }
    }
  }
  rewind(start);
  return result;
}

// Pushes one annotated node per parameter, then the value type if there is one. The caller passes
// the member's start and its flags, so the span and the node include a preceding `readonly`.
Node* Parser::parse_index_signature(uint32_t start, uint32_t flags) {
  next();  // [
  size_t m = mark();
  while (!at(TokenKind::kRBracket) && !failed()) {
    // The parameter's name declares nothing: a plain identifier.
    auto* param = make<TSAnnotated>(NodeKind::kTSAnnotated, pos());
    param->target = parse_identifier_name();
    if (eat(TokenKind::kColon)) param->type = parse_type();
    push(finish(param));
    if (!eat(TokenKind::kComma)) break;
  }
  expect(TokenKind::kRBracket);
  if (eat(TokenKind::kQuestion)) flags |= node_flags::kOptional;
  if (eat(TokenKind::kColon)) push(parse_type());
  return ts_node(NodeKind::kTSIndexSignature, start, m, flags);
}

Node* Parser::parse_type_member() {
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  uint32_t start = pos();
  size_t m = mark();
  if (at(TokenKind::kLParen) || at(TokenKind::kLt)) {
    push_signature(true);
    return ts_node(NodeKind::kTSCallSignature, start, m);
  }
  // `new` begins a construct signature only before `(` or `<`. Otherwise it falls through and is
  // read as a property name, as in `{ new: T }`.
  if (at(TokenKind::kNew)) {
    Token t = peek();
    if (t.kind == TokenKind::kLParen || t.kind == TokenKind::kLt) {
      next();
      push_signature(true);
      return ts_node(NodeKind::kTSConstructSignature, start, m);
    }
  }
  uint32_t flags = 0;
  MethodKind mk = MethodKind::kMethod;
  while (at(TokenKind::kIdentifier) && !failed()) {
    std::string_view w = tok().value;
    bool modifier = w == "readonly" || w == "get" || w == "set" || is_modifier_word(w) || w == "static";
    if (!modifier) break;
    Checkpoint before = checkpoint();
    next();
    // A word counts as a modifier only when a property key follows on the same line. In `{ get():
    // T }` the `(` after `get` is no key, so the parser goes back and reads `get` as the name; in
    // `{ get x(): T }` it sets the accessor kind.
    if (newline_before() || !at_property_key_start()) {
      rewind(before);
      break;
    }
    if (w == "get")
      mk = MethodKind::kGet;
    else if (w == "set")
      mk = MethodKind::kSet;
    else if (w == "readonly")
      flags |= node_flags::kReadonly;
  }
  if (at_index_signature()) return parse_index_signature(start, flags);
  uint32_t key_flags = 0;
  push(parse_property_key(key_flags, true));
  flags |= key_flags;
  if (eat(TokenKind::kQuestion)) flags |= node_flags::kOptional;
  // An accessor is sent to the signature branch even without `(`, so `get x: T` is not accepted as
  // a property. The node's first child is the key, followed by what push_signature adds.
  if (at(TokenKind::kLParen) || at(TokenKind::kLt) || mk != MethodKind::kMethod) {
    push_signature(true);
    Node* n = ts_node(NodeKind::kTSMethodSignature, start, m, flags);
    n->op = static_cast<uint8_t>(mk);
    return n;
  }
  if (eat(TokenKind::kColon)) push(parse_type());
  return ts_node(NodeKind::kTSPropertySignature, start, m, flags);
}

Node* Parser::parse_tuple_type() {
  uint32_t start = pos();
  next();  // [
  bool saved = no_conditional_types_;
  no_conditional_types_ = false;
  size_t m = mark();
  while (!at(TokenKind::kRBracket) && !failed()) {
    uint32_t e_start = pos();
    bool rest = eat(TokenKind::kEllipsis);
    Node* element;
    bool named = false;
    // A label looks like the start of a type, so the parser reads ahead for `:` or `?:` and
    // rewinds. `[a?: T]` has a labelled member, but `[a?]` is an optional element whose type is a.
    // Keywords are tried as labels too.
    if (at(TokenKind::kIdentifier) || is_keyword(kind())) {
      Checkpoint before = checkpoint();
      next();
      if (at(TokenKind::kColon)) {
        named = true;
      } else if (at(TokenKind::kQuestion)) {
        next();
        named = at(TokenKind::kColon);
      }
      rewind(before);
    }
    if (named) {
      uint32_t n_start = pos();
      size_t nm = mark();
      push(parse_identifier_name());  // a label, not a declared name
      uint32_t f = eat(TokenKind::kQuestion) ? node_flags::kOptional : 0;
      expect(TokenKind::kColon);
      push(parse_type());
      element = ts_node(NodeKind::kTSNamedTupleMember, n_start, nm, f);
    } else {
      element = parse_type();
      if (at(TokenKind::kQuestion)) {
        next();
        size_t om = mark();
        push(element);
        element = ts_node(NodeKind::kTSOptionalType, element->span.start, om);
      }
    }
    // Wrapping for the rest comes last, so `...b: T[]` is a rest type around the named member. Its
    // span starts at the dots, while the inner member starts at its label.
    if (rest) {
      size_t rm = mark();
      push(element);
      element = ts_node(NodeKind::kTSRestType, e_start, rm);
    }
    push(element);
    if (!eat(TokenKind::kComma)) break;
  }
  no_conditional_types_ = saved;
  expect(TokenKind::kRBracket);
  return ts_node(NodeKind::kTSTupleType, start, m);
}

// Text pieces and types alternate, beginning and ending with text: a template with the text a, a
// type T and the text b gives three children. The loop ends at the piece flagged as the tail.
Node* Parser::parse_template_type() {
  uint32_t start = pos();
  size_t m = mark();
  bool saved = no_conditional_types_;
  no_conditional_types_ = false;
  for (;;) {
    Node* q = template_element();
    push(q);
    if (q->flags & node_flags::kTail) break;
    next();
    push(parse_type());
    // The type must end exactly at `}`, because from there the lexer has to go back to reading
    // template text instead of ordinary tokens. Rescanning from another token would start in the
    // wrong place.
    if (!at(TokenKind::kRBrace)) {
      fail_unexpected();
      break;
    }
    lexer_.rescan_template_continuation();
    if (failed()) break;
  }
  no_conditional_types_ = saved;
  next();
  return ts_node(NodeKind::kTSTemplateLiteralType, start, m);
}

Node* Parser::parse_type_parameters() {
  uint32_t start = pos();
  next();  // <
  size_t m = mark();
  while (!starts_with_greater(kind()) && !failed()) {
    uint32_t p_start = pos();
    uint32_t flags = 0;
    for (;;) {
      if (at(TokenKind::kConst)) {
        flags |= node_flags::kConst;
      } else if (at(TokenKind::kIn)) {
        flags |= node_flags::kIn;
      } else if (at_word("out") && peek().kind == TokenKind::kIdentifier) {
        flags |= node_flags::kOut;
      } else {
        break;
      }
      next();
    }
    size_t pm = mark();
    push(parse_binding_identifier());
    // Constraint and default each keep a place, null when absent, so these parameters have three
    // children. Those made for `infer` and mapped types do not follow this layout: they hold a
    // name and, where there is one, a constraint.
    push(eat(TokenKind::kExtends) ? parse_type() : nullptr);
    push(eat(TokenKind::kEq) ? parse_type() : nullptr);
    push(ts_node(NodeKind::kTSTypeParameter, p_start, pm, flags));
    // After a comma the loop condition is tested again, so a trailing comma as in `<T,>` ends the
    // list normally.
    if (!eat(TokenKind::kComma)) break;
  }
  expect_greater();
  return ts_node(NodeKind::kTSTypeParameterDeclaration, start, m);
}

Node* Parser::parse_type_arguments(bool in_jsx_tag) {
  uint32_t start = pos();
  // When the first argument is itself a generic function type, as in `f<<T>(x: T) => void>(y)`,
  // the lexer delivers `<<`. It is split so that one `<` opens this list and the other opens the
  // inner type parameters.
  if (at(TokenKind::kShl)) lexer_.split_less();
  next();  // <
  bool saved = no_conditional_types_;
  no_conditional_types_ = false;
  size_t m = mark();
  while (!starts_with_greater(kind()) && !failed()) {
    push(parse_type());
    if (!eat(TokenKind::kComma)) break;
  }
  no_conditional_types_ = saved;
  // Outside a tag expect_greater may advance with next(). Inside one, the token after `>` has to
  // be scanned by the tag's rules, so the closing `>` is checked and passed separately.
  if (!in_jsx_tag) {
    expect_greater();
  } else if (!starts_with_greater(kind())) {
    fail_unexpected();
  } else {
    // `<A<T>>`: the first `>` closes the arguments, the rest of the tag is
    // scanned as tag contents.
    if (!at(TokenKind::kGt)) lexer_.split_greater();
    lexer_.next_jsx_tag();
  }
  return ts_node(NodeKind::kTSTypeParameterInstantiation, start, m);
}

// Decides from the token after `>` whether `f<T>` in an expression was an instantiation or two
// comparisons. A call or template follows type arguments; a token that could start an operand,
// like the c in `a < b > c`, speaks for comparisons.
bool Parser::can_follow_type_arguments() {
  switch (kind()) {
    case TokenKind::kLParen:
    case TokenKind::kNoSubstitutionTemplate:
    case TokenKind::kTemplateHead: return true;
    case TokenKind::kLt:
    case TokenKind::kGt:
    case TokenKind::kPlus:
    case TokenKind::kMinus: return false;
    default: break;
  }
  // The checks above come first, so a `(` on the next line still makes a call, and a `+` or `-`
  // there still rejects the arguments.
  if (newline_before()) return true;
  // A binary operator, or anything that cannot start an expression.
  switch (kind()) {
    case TokenKind::kQuestionQuestion:
    case TokenKind::kPipePipe:
    case TokenKind::kAmpAmp:
    case TokenKind::kPipe:
    case TokenKind::kCaret:
    case TokenKind::kAmp:
    case TokenKind::kEqEq:
    case TokenKind::kNotEq:
    case TokenKind::kEqEqEq:
    case TokenKind::kNotEqEq:
    case TokenKind::kLtEq:
    case TokenKind::kGtEq:
    case TokenKind::kInstanceof:
    case TokenKind::kShl:
    case TokenKind::kShr:
    case TokenKind::kUShr:
    case TokenKind::kStar:
    case TokenKind::kSlash:
    case TokenKind::kPercent:
    case TokenKind::kStarStar: return true;
    case TokenKind::kIn: return ctx_ & ctx::kIn;
    case TokenKind::kIdentifier: return at_word("as") || at_word("satisfies");
    default: break;
  }
  // Tokens that cannot begin an expression, such as the `;` in `g = f<string>;`, leave nothing for
  // a second comparison to work on, so the type arguments stand.
  return !starts_expression(kind()) && !at(TokenKind::kLt);
}

// Parses the arguments for real and keeps them only if the parse succeeded and what follows fits.
// Returning null leaves the parser at the `<`, which the caller can then treat as an operator. The
// failure is noted by offset, so an enclosing trial that reads this place again does not repeat
// the work.
Node* Parser::try_type_arguments_in_expression() {
  uint32_t start = pos();
  if (trial_failed_at(start, Trial::kTypeArguments)) return nullptr;
  ++trial_parses_;
  Checkpoint before = checkpoint();
  Node* args = parse_type_arguments();
  // The `>` that closes them must stand alone: TypeScript rescans it with
  // what follows, so `a < b, c >= d` and `a < b >> c` are comparisons.
  uint32_t after = lexer_.prev_end();
  // The source text is examined, not the token, because expect_greater may already have split it:
  // in `a < b >> c` the first `>` was consumed as a closing bracket, and the character after it is
  // the second. The end of the input counts as standing alone.
  bool alone = after >= source_.size() || (source_[after] != '>' && source_[after] != '=');
  if (!failed() && alone && can_follow_type_arguments()) return args;
  rewind(before);
  note_failed_trial(start, Trial::kTypeArguments);
  return nullptr;
}

// Builds the node from the inside out: target, annotation, rest, default value, parameter
// property. For `private x?: T = 1` that is a property around an assignment pattern, whose left
// side is x annotated as optional with type T.
Node* Parser::parse_ts_parameter() {
  uint32_t start = pos();
  NodeList decorators;
  if (at(TokenKind::kAt)) decorators = parse_decorators();
  uint32_t modifiers = 0;
  // Modifiers can be stacked: `private readonly x` goes round twice and combines both flags. A
  // modifier word stays a name when the next token could not continue a parameter, as in
  // `(readonly: T)` or `(readonly, x)`.
  while (at(TokenKind::kIdentifier) && is_modifier_word(tok().value) && !failed()) {
    Token t = peek();
    if (t.flags & token_flags::kNewlineBefore) break;
    if (t.kind != TokenKind::kIdentifier && t.kind != TokenKind::kLBrace && t.kind != TokenKind::kLBracket &&
        t.kind != TokenKind::kEllipsis && !(is_keyword(t.kind) && t.kind != TokenKind::kIn)) {
      break;
    }
    modifiers |= modifier_flag(tok().value);
    next();
  }
  uint32_t target_start = pos();
  Node* target;
  RestElement* rest = nullptr;
  if (at(TokenKind::kEllipsis)) {
    rest = make<RestElement>(NodeKind::kRestElement, pos());
    next();
    target_start = pos();
    target = parse_binding_target();
  } else if (at(TokenKind::kThis)) {
    // `this` is a token kind of its own and is recorded as a plain identifier, without going
    // through parse_binding_target.
    target = identifier_from_token(NodeKind::kIdentifier);
    next();
  } else {
    target = parse_binding_target();
  }
  uint32_t flags = 0;
  if (eat(TokenKind::kQuestion)) flags |= node_flags::kOptional;
  Node* type = nullptr;
  if (eat(TokenKind::kColon)) type = parse_type();
  Node* param = target;
  // A parameter with no type, `?` or decorators keeps its bare target, so a plain parameter gets
  // no extra wrapper. Code that walks parameters must accept both shapes.
  if (type != nullptr || flags != 0 || !decorators.empty()) {
    auto* a = make<TSAnnotated>(NodeKind::kTSAnnotated, rest != nullptr || decorators.empty() ? target_start : start);
    a->decorators = rest != nullptr ? NodeList{} : decorators;
    a->target = target;
    a->type = type;
    a->flags = flags;
    param = finish(a);
  }
  if (rest != nullptr) {
    // The rest element goes around the annotation and is finished only now, so in `...a: T[]` its
    // span covers the type as well.
    rest->argument = param;
    param = finish(rest);
  }
  if (at(TokenKind::kEq)) {
    next();
    auto* ap = make<AssignmentPattern>(NodeKind::kAssignmentPattern, param->span.start);
    ap->left = param;
    ContextScope with_in(*this);
    // `in` is allowed as an operator in the default value even if the surrounding context forbids
    // it. The scope object limits the change to this block.
    ctx_ |= ctx::kIn;
    ap->right = parse_assignment();
    param = finish(ap);
  }
  if (modifiers != 0) {
    // The outermost wrapper starts at the parameter's beginning, so its span includes the
    // decorators and the modifiers. Without a modifier the parameter is returned as built so far.
    size_t m = mark();
    push(param);
    param = ts_node(NodeKind::kTSParameterProperty, start, m, modifiers);
  }
  return param;
}

}  // namespace tessaron
