// Import and export declarations.
#include <algorithm>

#include "detect/syntax/bound_names.h"
#include "detect/syntax/parser_impl.h"

namespace tessaron {

// Parses import and export declarations into nodes and gathers the names that the module-wide
// checks compare. parse_import_declaration and parse_export_declaration do the main work; both
// report a declaration that is not at the top level, call note_module_syntax, and share the
// helpers for sources, attributes, names and the `type` modifier. Exported names collect in
// exported_, and the local names of an export list without a source in export_locals_.
// check_module_exports sorts exported_ and looks export_locals_ up in declared_, so it must run
// after the whole text is parsed: a name may be exported before it is declared.
void Parser::note_module_syntax(uint32_t offset, bool top_level) {
  // This comes before the top-level test, so in a text of unknown kind even a misplaced import or
  // export makes it a module. From then on module_ also makes `await` a refused name in
  // check_identifier_name_now.
  if (kind_.module_kind == ModuleKind::kUnambiguous) {
    module_ = true;
    return;
  }
  // The callers have already reported a nested declaration as not being at the top level; leaving
  // here keeps it from getting a second error.
  if (!top_level) return;
  // TypeScript's CommonJS files (.cts) take import and export declarations,
  // which it compiles to require() and exports.
  if (ts_ && kind_.module_kind == ModuleKind::kCommonJs) return;
  if (kind_.module_kind != ModuleKind::kModule) report(offset, msg::kImportExportInScript);
}

// Duplicates are kept here, since check_module_exports finds them after sorting.
void Parser::note_exported(std::string_view name, uint32_t offset) { exported_.push_back(NamedOffset{name, offset}); }

// Each name is noted with the start of its own identifier, so a duplicate is reported at the name
// and not at `export`.
void Parser::note_exported_bindings(const Node* target) {
  std::vector<const Node*> stack;
  const Node* targets[] = {target};
  for_each_bound_name(targets, stack, [&](const Identifier* id) { note_exported(id->name, id->span.start); });
}

void Parser::check_module_exports(uint32_t program_scope) {
  // Sorting by name brings duplicates together, and the offset as second key puts the later one
  // second. Exports a at 7, b at 20 and a at 40 become a7, a40, b20, and the error lands at 40.
  // This reorders exported_, so source order is lost afterwards.
  std::sort(exported_.begin(), exported_.end(), [](const NamedOffset& a, const NamedOffset& b) {
    return a.name != b.name ? a.name < b.name : a.offset < b.offset;
  });
  for (size_t i = 1; i < exported_.size(); ++i) {
    if (exported_[i].name == exported_[i - 1].name) {
      report(exported_[i].offset, msg::kDuplicateExport);
      // One duplicate is enough: with several, the one reported is the first by name, not by
      // position.
      break;
    }
  }
  if (export_locals_.empty()) return;
  // The names declared at the top level (vars from anywhere in it), sorted
  // for lookups.
  std::vector<std::string_view> top_level;
  for (const DeclaredName& d : declared_) {
    if (d.scope == program_scope || d.kind == BindingKind::kVar) top_level.push_back(d.name);
  }
  std::sort(top_level.begin(), top_level.end());
  // export_locals_ is not sorted, so the one error given here is for the undeclared name met first
  // while parsing.
  for (const NamedOffset& local : export_locals_) {
    if (!std::binary_search(top_level.begin(), top_level.end(), local.name)) {
      report(local.offset, msg::kUndeclaredExport);
      break;
    }
  }
}

Node* Parser::parse_module_source() {
  if (!at(TokenKind::kString)) {
    fail_unexpected();
    return error_node();
  }
  return parse_string_literal();
}

// The result is either a StringLiteral or an identifier node, so a caller that wants the name has
// to test the kind before it casts. Reserved words are accepted, as in `export { a as default }`;
// refusing them where they cannot stand is left to the callers.
Node* Parser::parse_module_export_name() {
  if (at(TokenKind::kString)) return parse_string_literal();
  return parse_identifier_name();
}

NodeList Parser::parse_import_attributes() {
  // `with { type: "json" }`, or the older `assert { ... }` on the same line.
  if (!(at(TokenKind::kWith) || (at_word("assert") && !newline_before()))) return {};
  next();
  expect(TokenKind::kLBrace);
  // Finished attributes are pushed on a shared stack, and list_from(m) takes those pushed since
  // this mark. The mark therefore has to be taken before the first push.
  size_t m = mark();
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
    // A trailing comma is allowed: once it is eaten, the loop condition sees the brace and ends.
    // Without a comma the loop ends too, and the expect below refuses anything but the brace.
    if (!eat(TokenKind::kComma)) break;
  }
  NodeList list = list_from(m);
  expect(TokenKind::kRBrace);
  return list;
}

namespace {
// Keywords count as words because a specifier may name one, as in `{ type default as X }`.
bool is_word_token(const Token& t) { return t.kind == TokenKind::kIdentifier || is_keyword(t.kind); }
}  // namespace

bool Parser::eat_specifier_type_modifier() {
  // `{ type X }` and `{ type X as Y }` are type-only; `{ type }` and
  // `{ type as X }` name `type`; `{ type as }` is the type-only `as`, and
  // `{ type as as X }` the type-only `as` renamed.
  if (!ts_ || !at_word("type")) return false;
  // The choice can take three tokens of lookahead, so the tokens are read for real and then
  // rewound. On true only `type` has been consumed; on false nothing has.
  Checkpoint start = checkpoint();
  next();
  bool modifier;
  if (at_word("as")) {
    next();
    if (at_word("as")) {
      next();
      // In `{ type as as X }` a word follows the second `as`, so `type` is a modifier. In `{ type
      // as as }` none does, so `type` is the name and the second `as` its new name.
      modifier = is_word_token(tok());
    } else {
      modifier = !is_word_token(tok());
    }
  } else {
    // In `{ type, b }` a comma follows, so `type` is itself the name.
    modifier = is_word_token(tok()) || at(TokenKind::kString);
  }
  rewind(start);
  if (modifier) next();
  return modifier;
}

// Serves `defer` as well as `type`: it steps over the current word without looking at which one it
// is. It always rewinds, so the caller has to consume the modifier itself.
bool Parser::import_type_is_modifier() {
  // `import type X ...`, `import type { X }`, `import type * as X`, but
  // `import type from "m"` imports a default named type.
  Checkpoint start = checkpoint();
  next();
  bool modifier = at(TokenKind::kLBrace) || at(TokenKind::kStar);
  if (at(TokenKind::kIdentifier)) {
    if (at_word("from")) {
      next();
      // `import type from from "m"` and `import type from = require("m")` both bind a type-only
      // `from`. In `import type from "m"` a string follows instead, and `type` is the default
      // import.
      modifier = at_word("from") || at(TokenKind::kEq);
    } else {
      modifier = true;
    }
  }
  rewind(start);
  return modifier;
}

Node* Parser::parse_import_declaration(uint32_t start, bool top_level) {
  next();  // import
  uint32_t type_only = 0;
  if (ts_) {
    // The evaluation phase of `import defer * as ns from "m"` (TypeScript
    // 5.9), told from a default import named defer the way `type` is.
    if (at_word("defer") && import_type_is_modifier()) next();
    if (at_word("type") && import_type_is_modifier()) {
      next();
      type_only = node_flags::kTypeOnly;
    }
    // One token of lookahead separates `import x = ...` from `import x from "m"`. The first form
    // may also stand inside a namespace, so it returns before the top-level check below.
    if (at(TokenKind::kIdentifier) && peek().kind == TokenKind::kEq) {
      // import x = require("m") / import x = A.B: not an import declaration.
      Node* name = parse_binding_identifier();
      return parse_import_equals(start, name, type_only);
    }
  }
  if (!top_level) report(start, msg::kImportExportNotTopLevel);
  note_module_syntax(start, top_level);
  auto* decl = make<ImportDeclaration>(NodeKind::kImportDeclaration, start);
  decl->flags = type_only;
  // `import "m"` binds nothing, so there is no clause and no `from`, and the specifiers are left
  // unset.
  if (at(TokenKind::kString)) {
    decl->source = parse_module_source();
    decl->attributes = parse_import_attributes();
    semicolon();
    return finish(decl);
  }
  size_t m = mark();
  // Tells whether a `*` or `{` clause must follow. It stays true without a default name, turns
  // false after `import a`, and true again after `import a,`, so `import a, from "m"` is refused.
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
        if (eat_specifier_type_modifier()) s->flags |= node_flags::kTypeOnly;
        // Both the kind and the token are saved before the name is parsed, because parsing moves
        // past it and the shorthand case below still needs them.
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
          // The local name gets a node of its own with the same span, so `imported` and `local`
          // can differ in kind and neither is changed through the other.
          auto* local = make<Identifier>(NodeKind::kBindingIdentifier, name_token.start);
          local->span.end = name_token.end;
          local->name = name_token.value;
          // parse_module_export_name takes any word, so the name is checked here, now that it is
          // known to be a binding.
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
  // One mark covers the default name and the clause, so `import a, { b, c } from "m"` yields three
  // specifiers in source order.
  decl->specifiers = list_from(m);
  expect_word("from");
  decl->source = parse_module_source();
  decl->attributes = parse_import_attributes();
  semicolon();
  return finish(decl);
}

Node* Parser::parse_export_declaration(uint32_t start, bool top_level, NodeList decorators) {
  next();  // export
  uint32_t type_only = 0;
  if (ts_) {
    if (at(TokenKind::kEq)) {
      // export = x
      next();
      size_t m = mark();
      push(parse_assignment());
      semicolon();
      return ts_node(NodeKind::kTSExportAssignment, start, m);
    }
    if (at_word("as")) {
      // export as namespace X
      next();
      expect_word("namespace");
      size_t m = mark();
      push(parse_identifier_name());
      semicolon();
      return ts_node(NodeKind::kTSNamespaceExportDeclaration, start, m);
    }
    if (at(TokenKind::kImport)) {
      // export import x = A.B
      auto* n = make<ExportNamedDeclaration>(NodeKind::kExportNamedDeclaration, start);
      // The inner declaration starts at `import`, while the node around it starts at `export`.
      uint32_t d_start = pos();
      next();
      uint32_t flags = 0;
      // In `export import type = A.B` the next token is `=`, so `type` is the name being bound and
      // not a modifier.
      if (at_word("type") && peek().kind == TokenKind::kIdentifier) {
        next();
        flags = node_flags::kTypeOnly;
      }
      Node* name = parse_binding_identifier();
      n->declaration = parse_import_equals(d_start, name, flags);
      return finish(n);
    }
    // Only `export type {` and `export type *` are handled as a modifier. `export type X = ...`
    // keeps its `type` token for try_ts_declaration further down.
    if (at_word("type")) {
      Token t = peek();
      if (t.kind == TokenKind::kLBrace || t.kind == TokenKind::kStar) {
        next();
        type_only = node_flags::kTypeOnly;
      }
    }
  }
  if (!top_level) report(start, msg::kImportExportNotTopLevel);
  note_module_syntax(start, top_level);
  if (at(TokenKind::kStar)) {
    next();
    auto* n = make<ExportAllDeclaration>(NodeKind::kExportAllDeclaration, start);
    n->flags = type_only;
    // A plain `export * from "m"` notes no names, because they depend on the other module. With
    // `as ns` exactly one name, ns, is exported.
    if (eat_word("as")) {
      n->exported = parse_module_export_name();
      const Node* e = n->exported;
      note_exported(e->kind == NodeKind::kStringLiteral ? static_cast<const StringLiteral*>(e)->value
                                                        : static_cast<const Identifier*>(e)->name,
                    e->span.start);
    }
    expect_word("from");
    n->source = parse_module_source();
    n->attributes = parse_import_attributes();
    semicolon();
    return finish(n);
  }
  if (at(TokenKind::kDefault)) {
    next();
    auto* n = make<ExportDefaultDeclaration>(NodeKind::kExportDefaultDeclaration, start);
    uint32_t d_start = pos();
    // The default export takes part in the duplicate check under the name `default`, so it clashes
    // with a second one and with `export { x as default }`.
    note_exported("default", d_start);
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
    } else if (ts_ && at_word("interface") && peek().kind == TokenKind::kIdentifier) {
      n->declaration = parse_interface(d_start, 0);
    } else if (ts_ && at_word("abstract") && peek().kind == TokenKind::kClass) {
      next();
      n->declaration = parse_class(d_start, NodeKind::kClassDeclaration, decorators, true);
      // A line break after `async` makes it an ordinary identifier: the default export is then the
      // expression `async`, and the function after it is a separate statement.
      n->declaration->flags |= node_flags::kAbstract;
    } else if (at_word("async") && peek().kind == TokenKind::kFunction &&
               !(peek().flags & token_flags::kNewlineBefore)) {
      next();
      n->declaration = parse_function(d_start, NodeKind::kFunctionDeclaration, true, true);
    } else {
      // Only the expression form needs a terminating semicolon, given or implied; the declarations
      // above end by themselves.
      n->declaration = parse_assignment();
      semicolon();
    }
    return finish(n);
  }
  auto* n = make<ExportNamedDeclaration>(NodeKind::kExportNamedDeclaration, start);
  n->flags = type_only;
  if (at(TokenKind::kLBrace)) {
    next();
    size_t m = mark();
    bool needs_source = false;  // a string or reserved word as a local name
    while (!at(TokenKind::kRBrace) && !failed()) {
      auto* s = make<ExportSpecifier>(NodeKind::kExportSpecifier, pos());
      if (eat_specifier_type_modifier()) s->flags |= node_flags::kTypeOnly;
      // Has to be read before the name is consumed. `export { default } from "m"` is valid, but
      // without a source a string or keyword cannot name a local binding.
      if (at(TokenKind::kString) || is_keyword(kind())) needs_source = true;
      s->local = parse_module_export_name();
      // Without `as`, both fields point to the same node, so a change made through one shows in
      // the other.
      s->exported = eat_word("as") ? parse_module_export_name() : s->local;
      push(finish(s));
      if (!eat(TokenKind::kComma)) break;
    }
    n->specifiers = list_from(m);
    expect(TokenKind::kRBrace);
    bool has_source = false;
    if (eat_word("from")) {
      n->source = parse_module_source();
      n->attributes = parse_import_attributes();
      has_source = true;
    } else if (needs_source) {
      report(start, msg::kReservedWord);
    }
    auto name_of = [](const Node* e) {
      return e->kind == NodeKind::kStringLiteral ? static_cast<const StringLiteral*>(e)->value
                                                 : static_cast<const Identifier*>(e)->name;
    };
    // The names are noted only now because `from` comes after the list and decides whether they
    // are local. `export { a as b }` notes b as exported and a as a local to look up; with a
    // source, a belongs to the other module and is not looked up.
    for (const Node* sn : n->specifiers) {
      auto* specifier = static_cast<const ExportSpecifier*>(sn);
      note_exported(name_of(specifier->exported), specifier->exported->span.start);
      if (!has_source && specifier->local->kind == NodeKind::kIdentifier) {
        export_locals_.push_back(NamedOffset{name_of(specifier->local), specifier->local->span.start});
      }
    }
    semicolon();
    return finish(n);
  }
  uint32_t d_start = pos();
  // `let`, `using`, `async` and TypeScript's declaration words arrive as plain identifiers, so
  // they are sorted out under kIdentifier and not by token kind.
  switch (kind()) {
    case TokenKind::kVar:
    case TokenKind::kConst:
    case TokenKind::kFunction: n->declaration = parse_statement(); break;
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
    case TokenKind::kEnum:
      if (!ts_) {
        fail_unexpected();
        return error_node();
      }
      n->declaration = parse_enum(d_start, 0);
      break;
    case TokenKind::kIdentifier:
      if (ts_) {
        // A null result means that no TypeScript declaration starts here, and the JavaScript forms
        // below are tried next.
        if (Node* d = try_ts_declaration(d_start)) {
          n->declaration = d;
          break;
        }
      }
      if (at_lexical_declaration() || at_using_declaration() ||
          (at_word("async") && peek().kind == TokenKind::kFunction) ||
          ((ctx_ & (ctx::kAwait | ctx::kMaybeTopAwait)) && at_await_using_declaration())) {
        n->declaration = parse_statement();
        break;
      }
      fail_unexpected();
      return error_node();
    default: fail_unexpected(); return error_node();
  }
  // Reached only with a declaration set, since the failing branches have returned.
  note_exported_bindings(n->declaration);
  return finish(n);
}

}  // namespace tessaron
