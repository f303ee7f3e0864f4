// TypeScript in expressions and statements: arrow functions with typed
// parameters, generic arrows, angle-bracket assertions, `as` and
// `satisfies`; type aliases, interfaces, enums, namespaces and modules,
// `declare`, `abstract class`, import-equals declarations.
#include "detect/syntax/parser_impl.h"

namespace tessaron {

namespace {
// The words TypeScript takes for modifiers that lex as identifiers
// (`isModifierKind` without the reserved words and `async`).
bool is_modifier_identifier(std::string_view w) {
  return w == "public" || w == "private" || w == "protected" || w == "readonly" || w == "override" || w == "static" ||
         w == "abstract" || w == "declare" || w == "accessor" || w == "out";
}
}  // namespace

Parser::ArrowGuess Parser::guess_ts_arrow() {
  // How TypeScript tells an arrow's parameter list from a parenthesised
  // expression at `(`: sure for `()` before `=>`, `:` or `{`, a rest
  // parameter, a modifier, a name followed by `:` or `?:`; unsure for a
  // name followed by `,`, `=`, `)` and for patterns; otherwise not one.
  Checkpoint start = checkpoint();
  next();
  ArrowGuess guess = ArrowGuess::kNo;
  if (at(TokenKind::kRParen)) {
    next();
    if (at(TokenKind::kArrow) || at(TokenKind::kColon) || at(TokenKind::kLBrace)) guess = ArrowGuess::kYes;
  } else if (at(TokenKind::kLBracket) || at(TokenKind::kLBrace)) {
    guess = ArrowGuess::kMaybe;
  } else if (at(TokenKind::kEllipsis)) {
    guess = ArrowGuess::kYes;
  } else if (at(TokenKind::kIdentifier) || at(TokenKind::kThis)) {
    bool modifier = at(TokenKind::kIdentifier) && is_modifier_identifier(tok().value);
    next();
    if (modifier && at(TokenKind::kIdentifier)) {
      // `(public x` starts parameters, but `(public as T)` is an expression.
      guess = at_word("as") ? ArrowGuess::kNo : ArrowGuess::kYes;
    } else if (modifier && (at(TokenKind::kLBrace) || at(TokenKind::kLBracket)) && !newline_before()) {
      // `(readonly [a]) => a`, but `(out[k] ??= []).push(v)`.
      guess = ArrowGuess::kMaybe;
    } else if (at(TokenKind::kColon)) {
      guess = ArrowGuess::kYes;
    } else if (at(TokenKind::kQuestion)) {
      next();
      if (at(TokenKind::kColon) || at(TokenKind::kComma) || at(TokenKind::kEq) || at(TokenKind::kRParen)) {
        guess = ArrowGuess::kYes;
      }
    } else if (at(TokenKind::kComma) || at(TokenKind::kEq) || at(TokenKind::kRParen)) {
      guess = ArrowGuess::kMaybe;
    }
  }
  rewind(start);
  return guess;
}

Node* Parser::parse_ts_arrow(uint32_t start, bool is_async, Node* type_parameters) {
  bool no_return_type = start == no_return_type_at_;
  NodeList params;
  Node* return_type = nullptr;
  {
    ContextScope scope(*this);
    if (is_async) ctx_ |= ctx::kAwait;
    params = parse_params();
    if (eat(TokenKind::kColon)) return_type = parse_return_type();
  }
  if (!at(TokenKind::kArrow) || newline_before()) {
    fail_unexpected();
    return error_node();
  }
  Node* fn = parse_arrow_body(start, params, is_async);
  if (fn->kind == NodeKind::kArrowFunctionExpression) {
    auto* f = static_cast<Function*>(fn);
    f->type_parameters = type_parameters;
    f->return_type = return_type;
  }
  // In the branch before `:` of a conditional, `(a): T => b` must be
  // followed by that `:`, else the `:` was the conditional's.
  if (no_return_type && return_type != nullptr && !at(TokenKind::kColon)) fail_unexpected();
  return fn;
}

Node* Parser::try_ts_arrow(uint32_t start, bool is_async) {
  uint32_t offset = pos();
  if (trial_failed_at(offset, Trial::kArrow)) return nullptr;
  ++trial_parses_;
  Checkpoint before = checkpoint();
  Node* type_parameters = at(TokenKind::kLt) ? parse_type_parameters() : nullptr;
  Node* fn = failed() ? nullptr : parse_ts_arrow(start, is_async, type_parameters);
  if (!failed()) return fn;
  rewind(before);
  note_failed_trial(offset, Trial::kArrow);
  return nullptr;
}

Node* Parser::parse_ts_angle_bracket(uint32_t start) {
  if (kind_.jsx) {
    // In TSX `<T,>`, `<T extends U>` and `<T = U>` start a generic arrow;
    // anything else is an element.
    Checkpoint before = checkpoint();
    next();
    eat(TokenKind::kConst);
    bool arrow = false;
    if (at(TokenKind::kIdentifier)) {
      next();
      if (at(TokenKind::kComma) || at(TokenKind::kEq)) {
        arrow = true;
      } else if (at(TokenKind::kExtends)) {
        next();
        arrow = !(at(TokenKind::kEq) || at(TokenKind::kGt) || at(TokenKind::kSlash));
      }
    }
    rewind(before);
    if (!arrow) return parse_jsx_element(start, JsxAfter::kCode);
    Node* type_parameters = parse_type_parameters();
    return parse_ts_arrow(start, false, type_parameters);
  }
  Token t = peek();
  if (t.kind == TokenKind::kIdentifier || t.kind == TokenKind::kConst) {
    if (Node* fn = try_ts_arrow(start, false)) return fn;
  }
  // <T>expr
  next();
  size_t m = mark();
  push(parse_type());
  expect_greater();
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  push(parse_unary());
  return ts_node(NodeKind::kTSTypeAssertion, start, m);
}

Node* Parser::parse_ts_as(Node* left) {
  bool satisfies = tok().value.size() == 9;
  next();
  size_t m = mark();
  push(left);
  if (!satisfies && at(TokenKind::kConst)) {
    // `as const`: a reference to the type named const.
    uint32_t s = pos();
    size_t rm = mark();
    push(identifier_from_token(NodeKind::kIdentifier));
    next();
    push(ts_node(NodeKind::kTSTypeReference, s, rm));
  } else {
    push(parse_type());
  }
  return ts_node(satisfies ? NodeKind::kTSSatisfiesExpression : NodeKind::kTSAsExpression, left->span.start, m);
}

Node* Parser::try_ts_declaration(uint32_t start) {
  if (tok().flags & token_flags::kEscaped) return nullptr;
  std::string_view w = tok().value;
  switch (w.size()) {
    case 4:
      if (w != "type") return nullptr;
      break;
    case 6:
      if (w != "module" && w != "global") return nullptr;
      break;
    case 7:
      if (w != "declare") return nullptr;
      break;
    case 8:
      if (w != "abstract") return nullptr;
      break;
    case 9:
      if (w != "interface" && w != "namespace") return nullptr;
      break;
    default: return nullptr;
  }
  Token t = peek();
  if (t.flags & token_flags::kNewlineBefore) return nullptr;
  if (w == "type") {
    return t.kind == TokenKind::kIdentifier ? parse_type_alias(start, 0) : nullptr;
  }
  if (w == "interface") {
    return t.kind == TokenKind::kIdentifier ? parse_interface(start, 0) : nullptr;
  }
  if (w == "namespace") {
    return t.kind == TokenKind::kIdentifier ? parse_module_declaration(start, 0) : nullptr;
  }
  if (w == "module") {
    return t.kind == TokenKind::kIdentifier || t.kind == TokenKind::kString ? parse_module_declaration(start, 0)
                                                                            : nullptr;
  }
  if (w == "global") {
    return t.kind == TokenKind::kLBrace ? parse_module_declaration(start, 0) : nullptr;
  }
  if (w == "abstract") {
    if (t.kind != TokenKind::kClass) return nullptr;
    next();
    Node* cls = parse_class(start, NodeKind::kClassDeclaration, {}, false);
    cls->flags |= node_flags::kAbstract;
    return cls;
  }
  // declare
  bool declaration = false;
  switch (t.kind) {
    case TokenKind::kVar:
    case TokenKind::kConst:
    case TokenKind::kFunction:
    case TokenKind::kClass:
    case TokenKind::kEnum: declaration = true; break;
    case TokenKind::kIdentifier:
      declaration = t.value == "let" || t.value == "type" || t.value == "interface" || t.value == "namespace" ||
                    t.value == "module" || t.value == "global" || t.value == "abstract" || t.value == "async" ||
                    t.value == "using";
      break;
    default: break;
  }
  if (!declaration) return nullptr;
  next();
  ContextScope ambient(*this);
  ctx_ |= ctx::kAmbient;
  Node* d = parse_statement();
  d->flags |= node_flags::kDeclare;
  d->span.start = start;
  return d;
}

Node* Parser::parse_type_alias(uint32_t start, uint32_t flags) {
  next();  // type
  size_t m = mark();
  push(parse_binding_identifier());
  push(at(TokenKind::kLt) ? parse_type_parameters() : nullptr);
  expect(TokenKind::kEq);
  push(parse_type());
  semicolon();
  return ts_node(NodeKind::kTSTypeAliasDeclaration, start, m, flags);
}

Node* Parser::parse_heritage() {
  uint32_t start = pos();
  size_t m = mark();
  push(parse_entity_name(start));
  // TypeScript's parser reads an expression here (`extends A!`); its
  // checker asks for a name.
  eat(TokenKind::kBang);
  if (at_type_arguments()) push(parse_type_arguments());
  return ts_node(NodeKind::kTSInterfaceHeritage, start, m);
}

Node* Parser::parse_interface(uint32_t start, uint32_t flags) {
  next();  // interface
  size_t m = mark();
  push(parse_binding_identifier());
  push(at(TokenKind::kLt) ? parse_type_parameters() : nullptr);
  if (eat(TokenKind::kExtends)) {
    do {
      push(parse_heritage());
    } while (eat(TokenKind::kComma) && !failed());
  }
  if (!at(TokenKind::kLBrace)) {
    fail_unexpected();
    return error_node();
  }
  Node* body = parse_type_literal();
  body->kind = NodeKind::kTSInterfaceBody;
  push(body);
  return ts_node(NodeKind::kTSInterfaceDeclaration, start, m, flags);
}

Node* Parser::parse_enum(uint32_t start, uint32_t flags) {
  next();  // enum
  size_t m = mark();
  push(parse_binding_identifier());
  expect(TokenKind::kLBrace);
  while (!at(TokenKind::kRBrace) && !failed()) {
    uint32_t member_start = pos();
    size_t mm = mark();
    uint32_t key_flags = 0;
    push(parse_property_key(key_flags, false));  // a member name, not a declared name
    if (eat(TokenKind::kEq)) {
      ContextScope with_in(*this);
      ctx_ |= ctx::kIn;
      push(parse_assignment());
    }
    push(ts_node(NodeKind::kTSEnumMember, member_start, mm, key_flags));
    if (!eat(TokenKind::kComma)) break;
  }
  expect(TokenKind::kRBrace);
  return ts_node(NodeKind::kTSEnumDeclaration, start, m, flags);
}

Node* Parser::parse_module_declaration(uint32_t start, uint32_t flags) {
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  std::string_view w = tok().value;
  TSModuleKind mk = w == "namespace" ? TSModuleKind::kNamespace
                    : w == "module"  ? TSModuleKind::kModule
                                     : TSModuleKind::kGlobal;
  size_t m = mark();
  if (mk == TSModuleKind::kGlobal) {
    push(identifier_from_token(NodeKind::kBindingIdentifier));
    next();
  } else {
    next();
    if (at(TokenKind::kString)) {
      push(parse_string_literal());
    } else {
      push(parse_binding_identifier());
      while (eat(TokenKind::kDot) && !failed()) push(parse_binding_identifier());
    }
  }
  if (at(TokenKind::kLBrace)) {
    uint32_t body_start = pos();
    next();
    size_t bm = mark();
    ContextScope scope(*this);
    ctx_ |= ctx::kTopLevel;
    while (!at(TokenKind::kRBrace) && !at(TokenKind::kEndOfFile)) push(parse_statement());
    expect(TokenKind::kRBrace);
    push(ts_node(NodeKind::kTSModuleBlock, body_start, bm));
  } else {
    semicolon();
  }
  Node* n = ts_node(NodeKind::kTSModuleDeclaration, start, m, flags);
  n->op = static_cast<uint8_t>(mk);
  return n;
}

Node* Parser::parse_import_equals(uint32_t start, Node* name, uint32_t flags) {
  expect(TokenKind::kEq);
  size_t m = mark();
  push(name);
  if (at_word("require") && peek().kind == TokenKind::kLParen) {
    uint32_t ref_start = pos();
    next();
    next();
    size_t rm = mark();
    push(parse_module_source());
    expect(TokenKind::kRParen);
    push(ts_node(NodeKind::kTSExternalModuleReference, ref_start, rm));
  } else {
    push(parse_entity_name(pos()));
  }
  semicolon();
  return ts_node(NodeKind::kTSImportEqualsDeclaration, start, m, flags);
}

}  // namespace tessaron
