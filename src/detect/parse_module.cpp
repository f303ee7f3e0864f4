// Import and export declarations.
#include "detect/parser_impl.h"

namespace tessaron {

// Under kUnambiguous an import or export, nested or not, settles that the text is a module. Under
// a fixed kind module_ stays untouched and only the declaration's place is judged.
void Parser::note_module_syntax(uint32_t offset, bool top_level) {
  if (kind_.module_kind == ModuleKind::kUnambiguous) {
    module_ = true;
    return;
  }
  // Both declaration parsers have already reported a nested declaration at this offset, so
  // stopping here avoids a second diagnostic.
  if (!top_level) return;
  if (kind_.module_kind != ModuleKind::kModule) report(offset, msg::kImportExportInScript);
}

Node* Parser::parse_module_source() {
  if (!at(TokenKind::kString)) {
    fail_unexpected();
    return error_node();
  }
  return parse_string_literal();
}

Node* Parser::parse_module_export_name() {
  if (at(TokenKind::kString)) return parse_string_literal();
  return parse_identifier_name();
}

// Consumes nothing and returns an empty list when no attributes follow, so callers need no test of
// their own. `assert` is an ordinary word: on a new line it starts the next statement, as in
// `import "a"` followed by a line `assert(x)`.
NodeList Parser::parse_import_attributes() {
  // `with { type: "json" }`, or the older `assert { ... }` on the same line.
  if (!(at(TokenKind::kWith) || (at_word("assert") && !newline_before()))) return {};
  next();
  expect(TokenKind::kLBrace);
  size_t m = mark();
  // The brace test runs again after a comma, so a trailing comma and empty braces are accepted;
  // failed() ends the loop after an error.
  while (!at(TokenKind::kRBrace) && !failed()) {
    auto* a = make<ImportAttribute>(NodeKind::kImportAttribute, pos());
    a->key = at(TokenKind::kString) ? parse_string_literal() : parse_identifier_name();
    expect(TokenKind::kColon);
    if (!at(TokenKind::kString)) {
      fail_unexpected();
      break;
    }
    a->value = parse_string_literal();
    push(finish(a));
    if (!eat(TokenKind::kComma)) break;
  }
  NodeList list = list_from(m);
  expect(TokenKind::kRBrace);
  return list;
}

// The current token must be `import`, since next() skips it unchecked. A wrong place is only
// reported, so parsing goes on to build the node. `import "a"` returns early without specifiers;
// `import {} from "a"` also ends with an empty list.
Node* Parser::parse_import_declaration(uint32_t start, bool top_level) {
  if (!top_level) report(start, msg::kImportExportNotTopLevel);
  note_module_syntax(start, top_level);
  next();  // import
  auto* decl = make<ImportDeclaration>(NodeKind::kImportDeclaration, start);
  if (at(TokenKind::kString)) {
    decl->source = parse_module_source();
    decl->attributes = parse_import_attributes();
    semicolon();
    return finish(decl);
  }
  size_t m = mark();
  // Whether a namespace or brace clause must follow. `import a from "m"` has no comma after the
  // default name, which clears it; `import a, { b } from "m"` sets it, and `import a, from "m"`
  // fails because `from` opens neither clause.
  bool need_clause = true;
  if (at(TokenKind::kIdentifier)) {
    auto* s = make<ImportDefaultSpecifier>(NodeKind::kImportDefaultSpecifier, pos());
    s->local = parse_binding_identifier();
    declare(s->local, BindingKind::kLexical);
    push(finish(s));
    need_clause = eat(TokenKind::kComma);
  }
  if (need_clause) {
    if (at(TokenKind::kStar)) {
      auto* s = make<ImportNamespaceSpecifier>(NodeKind::kImportNamespaceSpecifier, pos());
      next();
      expect_word("as");
      s->local = parse_binding_identifier();
      declare(s->local, BindingKind::kLexical);
      push(finish(s));
    } else if (eat(TokenKind::kLBrace)) {
      while (!at(TokenKind::kRBrace) && !failed()) {
        auto* s = make<ImportSpecifier>(NodeKind::kImportSpecifier, pos());
        // Saved before the name is consumed: only the token after it tells whether it must serve
        // as the local name too.
        bool plain = at(TokenKind::kIdentifier);
        Token name_token = tok();
        s->imported = parse_module_export_name();
        if (eat_word("as")) {
          s->local = parse_binding_identifier();
        } else {
          // `{ a }` binds a; strings and reserved words need `as`.
          if (!plain) {
            fail(name_token.start, msg::kUnexpectedToken);
            break;
          }
          // The shorthand needs a binding node of its own, built from the saved token. This
          // bypasses parse_binding_identifier(), hence the explicit name check. RulePass counts
          // kBindingIdentifier nodes as declared names, so after `import { fetch } from "m"` calls
          // to fetch are not findings.
          auto* local = make<Identifier>(NodeKind::kBindingIdentifier, name_token.start);
          local->span.end = name_token.end;
          local->name = name_token.value;
          check_identifier_name(local->name, local->span.start, name_token.flags & token_flags::kEscaped, true);
          s->local = local;
        }
        declare(s->local, BindingKind::kLexical);
        push(finish(s));
        if (!eat(TokenKind::kComma)) break;
      }
      expect(TokenKind::kRBrace);
    } else {
      fail_unexpected();
    }
  }
  decl->specifiers = list_from(m);
  expect_word("from");
  decl->source = parse_module_source();
  decl->attributes = parse_import_attributes();
  semicolon();
  return finish(decl);
}

Node* Parser::parse_export_declaration(uint32_t start, bool top_level, NodeList decorators) {
  if (!top_level) report(start, msg::kImportExportNotTopLevel);
  note_module_syntax(start, top_level);
  next();  // export
  if (at(TokenKind::kStar)) {
    next();
    auto* n = make<ExportAllDeclaration>(NodeKind::kExportAllDeclaration, start);
    if (eat_word("as")) n->exported = parse_module_export_name();
    expect_word("from");
    n->source = parse_module_source();
    n->attributes = parse_import_attributes();
    semicolon();
    return finish(n);
  }
  if (at(TokenKind::kDefault)) {
    next();
    auto* n = make<ExportDefaultDeclaration>(NodeKind::kExportDefaultDeclaration, start);
    // The declaration's span begins after `default`: in `export default class {}` at offset 0, the
    // export node starts at 0 and the class at 15.
    uint32_t d_start = pos();
    if (at(TokenKind::kAt)) {
      NodeList decs = parse_decorators();
      if (!at(TokenKind::kClass)) {
        fail_unexpected();
        return error_node();
      }
      n->declaration = parse_class(decorators.empty() ? d_start : start, NodeKind::kClassDeclaration, decs, true);
    } else if (at(TokenKind::kClass)) {
      n->declaration = parse_class(d_start, NodeKind::kClassDeclaration, decorators, true);
    } else if (at(TokenKind::kFunction)) {
      n->declaration = parse_function(d_start, NodeKind::kFunctionDeclaration, false, true);
    } else if (at_word("async") && peek().kind == TokenKind::kFunction && !(peek().flags & token_flags::kNewlineBefore)) {
      // A line break after `async` rules this branch out: `async` is then the exported expression
      // and the function a separate statement.
      next();
      n->declaration = parse_function(d_start, NodeKind::kFunctionDeclaration, true, true);
    } else {
      // A single assignment expression, without the comma operator; unlike the class and function
      // forms, it ends with a semicolon.
      n->declaration = parse_assignment();
      semicolon();
    }
    return finish(n);
  }
  auto* n = make<ExportNamedDeclaration>(NodeKind::kExportNamedDeclaration, start);
  if (at(TokenKind::kLBrace)) {
    next();
    size_t m = mark();
    bool needs_source = false;  // a string or reserved word as a local name
    while (!at(TokenKind::kRBrace) && !failed()) {
      auto* s = make<ExportSpecifier>(NodeKind::kExportSpecifier, pos());
      // Tested before the token is consumed, and on the local side only: `export { a as default }`
      // needs no source, but `export { default }` does, as no binding can have that name.
      if (at(TokenKind::kString) || is_keyword(kind())) needs_source = true;
      s->local = parse_module_export_name();
      s->exported = eat_word("as") ? parse_module_export_name() : s->local;
      push(finish(s));
      if (!eat(TokenKind::kComma)) break;
    }
    n->specifiers = list_from(m);
    expect(TokenKind::kRBrace);
    if (eat_word("from")) {
      n->source = parse_module_source();
      n->attributes = parse_import_attributes();
    } else if (needs_source) {
      report(start, msg::kReservedWord);
    }
    semicolon();
    return finish(n);
  }
  uint32_t d_start = pos();
  switch (kind()) {
    case TokenKind::kVar:
    case TokenKind::kConst:
    case TokenKind::kFunction:
      n->declaration = parse_statement();
      break;
    case TokenKind::kClass:
      n->declaration = parse_class(d_start, NodeKind::kClassDeclaration, decorators, false);
      break;
    case TokenKind::kAt: {
      NodeList decs = parse_decorators();
      if (!at(TokenKind::kClass)) {
        fail_unexpected();
        return error_node();
      }
      n->declaration = parse_class(d_start, NodeKind::kClassDeclaration, decs, false);
      break;
    }
    case TokenKind::kIdentifier:
      // Any identifier reaches this case, so only words that open a declaration may go on to
      // parse_statement(); otherwise `export foo;` would pass as an expression statement.
      if (at_lexical_declaration() || at_using_declaration() ||
          (at_word("async") && peek().kind == TokenKind::kFunction) ||
          ((ctx_ & (ctx::kAwait | ctx::kMaybeTopAwait)) && at_await_using_declaration())) {
        n->declaration = parse_statement();
        break;
      }
      fail_unexpected();
      return error_node();
    default:
      fail_unexpected();
      return error_node();
  }
  return finish(n);
}

}  // namespace tessaron
