// Statements, declarations of variables, and statement lists with their
// directive prologues.
#include <optional>

#include "detect/syntax/parser_impl.h"

namespace tessaron {

namespace {
// A legacy octal escape (\1, \07) or \8 \9 in a string's raw text.
bool has_octal_escape(std::string_view raw) {
  // The bound i + 1 < raw.size() guarantees that a character follows the backslash, so raw[i + 1]
  // can be read without a further check. The caller passes the literal with its quotes; they are
  // neither backslashes nor digits and do no harm.
  for (size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\\') continue;
    char e = raw[i + 1];
    // `\0` on its own is the NUL escape and is allowed, so a zero counts only when another digit
    // follows: `\0a` passes, `\07` and `\08` are caught.
    if ((e >= '1' && e <= '9') || (e == '0' && i + 2 < raw.size() && raw[i + 2] >= '0' && raw[i + 2] <= '9')) {
      return true;
    }
    // Steps over the escaped character as well. In `\\1` the second backslash is consumed here, so
    // the scan goes on at `1` and does not take it for an octal escape.
    ++i;
  }
  return false;
}

// Cuts one quote off each end and compares the raw source: a literal spanning 0 to 12 yields the
// 10 characters from 1. The span must cover both quotes, or the unsigned length would wrap.
// Comparing raw text is what keeps `"use\x20strict"` from counting.
bool is_use_strict(std::string_view source, const Node* literal) {
  // The directive must be spelled exactly, without escapes.
  std::string_view raw = source.substr(literal->span.start + 1, literal->span.end - literal->span.start - 2);
  return raw == "use strict";
}
}  // namespace

// Collects everything on the scratch stack, directives first and then statements, and cuts it into
// two lists at the end. It stops at `end` without consuming it. `strict` is both input and output,
// and the flags added to ctx_ are still set on return.
void Parser::parse_body(NodeList& directives, NodeList& body, TokenKind end, bool& strict) {
  size_t d_mark = mark();
  bool prologue = true;
  size_t directive_count = 0;
  uint32_t octal_offset = UINT32_MAX;  // a directive before "use strict" with an octal escape
  while (!at(end) && !at(TokenKind::kEndOfFile)) {
    // The test is on the token, not the parsed node, so `("use strict")` ends the prologue
    // although its expression may be the same string. Once ended it never resumes, and later
    // strings are ordinary statements.
    if (prologue && !at(TokenKind::kString)) prologue = false;
    Node* stmt = parse_statement();
    if (failed()) break;
    if (prologue) {
      auto* es = static_cast<ExpressionStatement*>(stmt);
      // A statement may start with a string and still be no directive, as in `"a" + b`. The
      // statement's kind is tested first because `es` may only be read as an ExpressionStatement
      // once that is known.
      if (stmt->kind == NodeKind::kExpressionStatement && es->expression->kind == NodeKind::kStringLiteral) {
        Directive* d = make<Directive>(NodeKind::kDirective, stmt->span.start);
        d->span.end = stmt->span.end;
        d->expression = es->expression;
        push(d);
        ++directive_count;
        const Node* literal = es->expression;
        // Only the first offending directive is remembered. Whether it is an error is not known
        // until a "use strict" turns up: `"\01"; "use strict";` is reported at the offset of the
        // first string.
        if (octal_offset == UINT32_MAX &&
            has_octal_escape(source_.substr(literal->span.start, literal->span.end - literal->span.start))) {
          octal_offset = literal->span.start;
        }
        if (is_use_strict(source_, literal)) {
          if (octal_offset != UINT32_MAX) report(octal_offset, msg::kStrictOctal);
          if (!strict) {
            strict = true;
            ctx_ |= ctx::kStrict;
          }
        }
        continue;
      }
      prologue = false;
    }
    // This runs after a statement has been parsed, so the new flags affect the statements that
    // follow, not the one that brought in the module syntax.
    if (module_ && kind_.module_kind == ModuleKind::kUnambiguous && (ctx_ & ctx::kTopLevel)) {
      // Module syntax turned this file into a module: the rest is strict.
      ctx_ |= ctx::kStrict | ctx::kAwait;
      strict = true;
    }
    push(stmt);
  }
  // On failure the scratch stack is cut back to where it stood on entry, so a caller's own pending
  // nodes stay on top. `directives` and `body` are left as they were.
  if (failed()) {
    scratch_.resize(d_mark);
    return;
  }
  // The body lies above the directives, so it has to be taken off first. With d_mark 5 and two
  // directives, the body is everything from 7 up, and what then remains from 5 is the directives.
  body = list_from(d_mark + directive_count);
  directives = list_from(d_mark);
}

// cover_init_offset_ remembers where a `{a = 1}` was read that is valid only as a pattern, with
// UINT32_MAX for none. If it is still set when a statement ends, nothing has turned that object
// into a pattern, and the parse fails there.
void Parser::check_cover_init() {
  if (cover_init_offset_ != UINT32_MAX) fail(cover_init_offset_, msg::kCoverInitializedName);
}

// Decides by looking one token ahead and consumes nothing, so on true the caller must still step
// over `let` itself.
bool Parser::at_lexical_declaration() {
  // `let` starts a declaration when a binding follows it (even on the next
  // line); otherwise it is an identifier in sloppy code.
  if (!at_word("let")) return false;
  Token t = peek();
  if (t.kind == TokenKind::kLBracket || t.kind == TokenKind::kLBrace) return true;
  if (t.kind == TokenKind::kIdentifier) {
    // `let in`, `let instanceof` are keywords; `let of` in for-heads is
    // handled there. An identifier on the next line still binds.
    return true;
  }
  // Reserved words after `let` (let yield, let await) are identifiers above;
  // keywords such as `let if` are errors either way.
  return false;
}

// The binding name must stand on the same line: `using` and then `x` on the next line are two
// expression statements. Patterns do not count either, so `using [x]` remains an element access.
bool Parser::at_using_declaration() {
  if (!at_word("using")) return false;
  Token t = peek();
  return t.kind == TokenKind::kIdentifier && !(t.flags & token_flags::kNewlineBefore) &&
         !(t.value == "in" || t.value == "instanceof");
}

bool Parser::let_ends_its_line() {
  // Where no declaration may stand (`while (0) let` then `foo` on the next
  // line), `let` and a line break are an expression statement; `let [`
  // never is one.
  Token t = peek();
  return (t.flags & token_flags::kNewlineBefore) && t.kind != TokenKind::kLBracket;
}

bool Parser::using_binds_of() {
  // At `using` before `of`: a declaration when `=` (or a type) follows the
  // `of`, as in `for (using of = r;;)`.
  Checkpoint start = checkpoint();
  // The two steps pass `using` and `of`, leaving the token after them to decide. In `for (using of
  // x)` that is `x`, so the answer is no. The lexer has really moved, hence the rewind before
  // returning.
  lexer_.next();
  lexer_.next();
  bool result = at(TokenKind::kEq) || (ts_ && at(TokenKind::kColon));
  rewind(start);
  return result;
}

bool Parser::async_of_is_target() {
  // At `async`: `async of` not followed by `=>` is a for-of head.
  Checkpoint start = checkpoint();
  lexer_.next();
  bool result = false;
  if (at_word("of")) {
    lexer_.next();
    // `async of x` gives true, while `async of => {}` gives false and is left to be parsed as an
    // arrow function with a parameter named `of`.
    result = !at(TokenKind::kArrow);
  }
  rewind(start);
  return result;
}

// Three tokens must be seen, more than peek() offers, so the lexer moves ahead and is rewound. A
// line break after `await` or after `using` rules the declaration out.
bool Parser::at_await_using_declaration() {
  if (!at_word("await")) return false;
  Checkpoint start = checkpoint();
  lexer_.next();
  bool result = false;
  if (at_word("using") && !newline_before()) {
    lexer_.next();
    result = at(TokenKind::kIdentifier) && !newline_before();
  }
  rewind(start);
  return result;
}

// Chooses a parser by the first token. `where` says what the statement is the body of; anything
// but kList is a place for a single statement, where declarations are reported but still parsed,
// so that reading goes on. The result is never null: failures give an error node, which callers
// can push or inspect unchecked.
Node* Parser::parse_statement(StatementPosition where) {
  bool single = where != StatementPosition::kList;
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  uint32_t start = pos();
  // Read before the flag is cleared below, because import and export declarations need to know
  // whether they stand at top level, while statements nested in this one must not see the flag.
  bool top_level = ctx_ & ctx::kTopLevel;
  ContextScope scope(*this);
  ctx_ &= ~(ctx::kTopLevel | ctx::kParams);
  // A for-head switches `in` off as an operator. A function body inside that head holds statements
  // of its own, and this turns it on again for them.
  ctx_ |= ctx::kIn;
  Node* result = nullptr;
  switch (kind()) {
    case TokenKind::kLBrace: result = parse_block(); break;
    case TokenKind::kVar:
      next();
      result = parse_variable_declaration(start, DeclarationKind::kVar, false);
      semicolon();
      // The declaration was already finished before its semicolon was read. Finishing it again
      // extends the node over the semicolon.
      finish(result);
      break;
    case TokenKind::kConst:
      if (ts_ && peek().kind == TokenKind::kEnum) {
        next();
        result = parse_enum(start, node_flags::kConst);
        break;
      }
      if (single) report(start, msg::kLexicalInSingleStatement);
      next();
      result = parse_variable_declaration(start, DeclarationKind::kConst, false);
      semicolon();
      finish(result);
      break;
    case TokenKind::kSemicolon:
      next();
      result = finish(make<Node>(NodeKind::kEmptyStatement, start));
      break;
    case TokenKind::kIf: {
      // An `else if` ladder is read in a loop: each if waits on the scratch
      // stack for the next as its alternate, so a ladder of any length
      // costs no recursion.
      size_t pending = mark();
      uint32_t if_start = start;
      for (;;) {
        next();  // if
        auto* n = make<IfStatement>(NodeKind::kIfStatement, if_start);
        expect(TokenKind::kLParen);
        n->test = parse_expression();
        expect(TokenKind::kRParen);
        n->consequent = parse_statement(StatementPosition::kIf);
        push(n);
        if (!eat(TokenKind::kElse)) break;
        // A failed parse must also leave the ladder here, or the loop could go round again on an
        // `if` that is still the current token.
        if (!at(TokenKind::kIf) || failed()) {
          n->alternate = parse_statement(StatementPosition::kIf);
          break;
        }
        if_start = pos();
      }
      Node* inner = nullptr;
      // Links the ladder from the innermost if outwards. For `if (a) x; else if (b) y; else z;`
      // the `b` node is popped first with `z` already as its alternate, then becomes the alternate
      // of the `a` node. The first node popped has no inner one, so its own else is kept.
      while (scratch_.size() > pending) {
        auto* n = static_cast<IfStatement*>(scratch_.back());
        scratch_.pop_back();
        if (inner != nullptr) n->alternate = inner;
        inner = finish(n);
      }
      result = inner;
      break;
    }
    case TokenKind::kFor: result = parse_for(start); break;
    case TokenKind::kWhile: {
      next();
      auto* n = make<WhileStatement>(NodeKind::kWhileStatement, start);
      expect(TokenKind::kLParen);
      n->test = parse_expression();
      expect(TokenKind::kRParen);
      ctx_ |= ctx::kBreak | ctx::kContinue;
      n->body = parse_statement(StatementPosition::kBody);
      result = finish(n);
      break;
    }
    case TokenKind::kDo: {
      next();
      auto* n = make<DoWhileStatement>(NodeKind::kDoWhileStatement, start);
      {
        // The condition comes after the body here, so the loop flags need a scope that ends before
        // it. In a while loop the condition has been read by the time they are set.
        ContextScope loop(*this);
        ctx_ |= ctx::kBreak | ctx::kContinue;
        n->body = parse_statement(StatementPosition::kBody);
      }
      expect(TokenKind::kWhile);
      expect(TokenKind::kLParen);
      n->test = parse_expression();
      expect(TokenKind::kRParen);
      eat(TokenKind::kSemicolon);  // always optional after do-while
      result = finish(n);
      break;
    }
    case TokenKind::kContinue:
    case TokenKind::kBreak: {
      bool is_break = at(TokenKind::kBreak);
      next();
      auto* n = make<BreakStatement>(is_break ? NodeKind::kBreakStatement : NodeKind::kContinueStatement, start);
      // A label must be on the same line: `break` and then `foo` on the next is a plain break
      // followed by a statement.
      if (at(TokenKind::kIdentifier) && !newline_before()) {
        auto* label = identifier_from_token(NodeKind::kIdentifier);
        n->label = label;
        bool found = false;
        // The search starts at label_base_, so labels pushed below that index cannot be targets.
        for (size_t i = label_base_; i < labels_.size(); ++i) {
          if (labels_[i] == label->name) found = true;
        }
        if (!found) report(label->span.start, msg::kUndefinedLabel);
        next();
      } else if (is_break ? !(ctx_ & ctx::kBreak) : !(ctx_ & ctx::kContinue)) {
        report(start, is_break ? msg::kBreakOutsideLoop : msg::kContinueOutsideLoop);
      }
      if (!is_break && n->label != nullptr && !(ctx_ & ctx::kContinue)) report(start, msg::kContinueOutsideLoop);
      semicolon();
      result = finish(n);
      break;
    }
    case TokenKind::kReturn: {
      if (!(ctx_ & ctx::kReturn)) report(start, msg::kReturnOutsideFunction);
      next();
      auto* n = make<ReturnStatement>(NodeKind::kReturnStatement, start);
      // A line break ends the statement: `return` with `x` on the next line returns nothing, and
      // `x` becomes a statement of its own.
      if (!can_insert_semicolon()) n->argument = parse_expression();
      semicolon();
      result = finish(n);
      break;
    }
    case TokenKind::kWith: {
      if (ctx_ & ctx::kStrict) report(start, msg::kStrictWith);
      next();
      auto* n = make<WithStatement>(NodeKind::kWithStatement, start);
      expect(TokenKind::kLParen);
      n->object = parse_expression();
      expect(TokenKind::kRParen);
      n->body = parse_statement(StatementPosition::kBody);
      result = finish(n);
      break;
    }
    case TokenKind::kSwitch: result = parse_switch(start); break;
    case TokenKind::kThrow: {
      next();
      // Unlike return, throw has no form without an argument, so a line break here cannot be read
      // as the end of the statement and the parse fails.
      if (newline_before()) {
        fail(pos(), msg::kNewlineAfterThrow);
        return error_node();
      }
      auto* n = make<ThrowStatement>(NodeKind::kThrowStatement, start);
      n->argument = parse_expression();
      semicolon();
      result = finish(n);
      break;
    }
    case TokenKind::kTry: result = parse_try(start); break;
    case TokenKind::kDebugger:
      next();
      semicolon();
      result = finish(make<Node>(NodeKind::kDebuggerStatement, start));
      break;
    case TokenKind::kFunction: {
      // A function standing alone as the body of an if is scoped as if it
      // were in a block of its own.
      std::optional<ScopeGuard> names;
      if (single) names.emplace(*this, false);
      result = parse_function(start, NodeKind::kFunctionDeclaration, false, false);
      // Only sloppy code may declare a plain function as the body of an if.
      if (where == StatementPosition::kBody ||
          (where == StatementPosition::kIf && ((ctx_ & ctx::kStrict) || (result->flags & node_flags::kGenerator)))) {
        report(start, msg::kLexicalInSingleStatement);
      }
      break;
    }
    case TokenKind::kClass:
      if (single) report(start, msg::kLexicalInSingleStatement);
      result = parse_class(start, NodeKind::kClassDeclaration, {}, false);
      break;
    case TokenKind::kAt: {
      NodeList decorators = parse_decorators();
      if (at(TokenKind::kExport)) {
        result = parse_export_declaration(start, top_level, decorators);
      } else if (at(TokenKind::kClass)) {
        result = parse_class(start, NodeKind::kClassDeclaration, decorators, false);
      } else if (ts_ && at_word("abstract") && peek().kind == TokenKind::kClass) {
        next();
        result = parse_class(start, NodeKind::kClassDeclaration, decorators, false);
        result->flags |= node_flags::kAbstract;
      } else {
        fail_unexpected();
        return error_node();
      }
      break;
    }
    case TokenKind::kImport: {
      Token t = peek();
      // `import(` and `import.` begin expressions such as `import("a").then(f);`, which may stand
      // wherever a statement may. Other forms are declarations and depend on top_level.
      if (t.kind == TokenKind::kLParen || t.kind == TokenKind::kDot) {
        result = parse_expression_statement(start, where);
      } else {
        result = parse_import_declaration(start, top_level);
      }
      break;
    }
    case TokenKind::kExport: result = parse_export_declaration(start, top_level, {}); break;
    case TokenKind::kEnum:
      if (!ts_) {
        result = parse_expression_statement(start, where);
        break;
      }
      result = parse_enum(start, 0);
      break;
    case TokenKind::kIdentifier:
      if (ts_) {
        if (Node* d = try_ts_declaration(start)) {
          result = d;
          break;
        }
      }
      if (at_lexical_declaration() && !(single && let_ends_its_line())) {
        if (single) report(start, msg::kLexicalInSingleStatement);
        next();
        result = parse_variable_declaration(start, DeclarationKind::kLet, false);
        semicolon();
        finish(result);
      } else if (at_word("async") && !(tok().flags & token_flags::kEscaped)) {
        Token t = peek();
        // With a line break between them, `async` is an expression statement of its own and the
        // function after it is a plain one.
        if (t.kind == TokenKind::kFunction && !(t.flags & token_flags::kNewlineBefore)) {
          if (single) report(start, msg::kLexicalInSingleStatement);
          next();
          result = parse_function(start, NodeKind::kFunctionDeclaration, true, false);
        } else {
          result = parse_expression_statement(start, where);
        }
      } else if (at_using_declaration()) {
        next();
        result = parse_variable_declaration(start, DeclarationKind::kUsing, false);
        semicolon();
        finish(result);
      } else if ((ctx_ & (ctx::kAwait | ctx::kMaybeTopAwait)) && at_await_using_declaration()) {
        next();
        next();
        result = parse_variable_declaration(start, DeclarationKind::kAwaitUsing, false);
        semicolon();
        finish(result);
      } else {
        result = parse_expression_statement(start, where);
      }
      break;
    default: result = parse_expression_statement(start, where); break;
  }
  if (result == nullptr) return error_node();
  check_cover_init();
  return result;
}

Node* Parser::parse_expression_statement(uint32_t start, StatementPosition where) {
  Node* expr = parse_expression();
  // The name must begin where the statement does, which rules out `(a): x`, where it starts one
  // character later.
  if (expr->kind == NodeKind::kIdentifier && at(TokenKind::kColon) && expr->span.start == start) {
    // A labelled statement.
    next();
    auto* n = make<LabeledStatement>(NodeKind::kLabeledStatement, start);
    n->label = expr;
    std::string_view name = static_cast<Identifier*>(expr)->name;
    // Only labels that are still open count, because each is popped after its body: `a: a: x;` is
    // reported, `a: x; a: y;` is not.
    for (size_t i = label_base_; i < labels_.size(); ++i) {
      if (labels_[i] == name) report(start, msg::kDuplicateLabel);
    }
    labels_.push_back(name);
    // Carries the outer position through a chain of labels. `a: b: function f() {}` in a list is
    // accepted in sloppy code, but after `if (x)` the first label already makes in_list false, and
    // kBody passes that on to the second.
    bool in_list = where == StatementPosition::kList || where == StatementPosition::kLabelled;
    if (at(TokenKind::kFunction)) {
      uint32_t fn_start = pos();
      n->body = parse_function(fn_start, NodeKind::kFunctionDeclaration, false, false);
      if (!in_list || (ctx_ & ctx::kStrict) || (n->body->flags & node_flags::kGenerator)) {
        report(fn_start, msg::kLexicalInSingleStatement);
      }
    } else {
      n->body = parse_statement(in_list ? StatementPosition::kLabelled : StatementPosition::kBody);
    }
    labels_.pop_back();
    return finish(n);
  }
  auto* n = make<ExpressionStatement>(NodeKind::kExpressionStatement, start);
  n->expression = expr;
  semicolon();
  return finish(n);
}

// With new_scope false the caller must already have opened a scope, and the block's names go into
// that one; parse_try uses this for catch.
Node* Parser::parse_block(bool new_scope) {
  std::optional<ScopeGuard> names;
  if (new_scope) names.emplace(*this, false);
  auto* n = make<BlockStatement>(NodeKind::kBlockStatement, pos());
  expect(TokenKind::kLBrace);
  size_t m = mark();
  while (!at(TokenKind::kRBrace) && !at(TokenKind::kEndOfFile)) push(parse_statement());
  n->body = list_from(m);
  expect(TokenKind::kRBrace);
  return finish(n);
}

// The caller has consumed the keyword and reads any semicolon afterwards. With in_for set, missing
// initializers are not reported, since only the token after the declaration tells whether this is
// an in/of loop.
Node* Parser::parse_variable_declaration(uint32_t start, DeclarationKind k, bool in_for) {
  auto* decl = make<VariableDeclaration>(NodeKind::kVariableDeclaration, start);
  decl->op = static_cast<uint8_t>(k);
  size_t m = mark();
  for (;;) {
    uint32_t d_start = pos();
    auto* d = make<VariableDeclarator>(NodeKind::kVariableDeclarator, d_start);
    if ((k == DeclarationKind::kUsing || k == DeclarationKind::kAwaitUsing) && !at(TokenKind::kIdentifier)) {
      fail_unexpected();
      break;
    }
    {
      ContextScope lexical(*this);
      if (k != DeclarationKind::kVar) ctx_ |= ctx::kLexical;
      d->id = parse_binding_target();
    }
    // This has to come before a type annotation wraps the target: the walk in declare_now has no
    // case for the wrapper and would find no name in it.
    declare(d->id, k == DeclarationKind::kVar ? BindingKind::kVar : BindingKind::kLexical);
    // `let x!: T` marks a definite assignment; a `!` on the next line
    // starts the next statement (`let x` then `!x`).
    bool definite = ts_ && at(TokenKind::kBang) && !newline_before();
    if (ts_ && (at(TokenKind::kColon) || definite)) {
      auto* a = make<TSAnnotated>(NodeKind::kTSAnnotated, d->id->span.start);
      a->target = d->id;
      if (definite && eat(TokenKind::kBang)) a->flags |= node_flags::kDefinite;
      if (eat(TokenKind::kColon)) a->type = parse_type();
      d->id = finish(a);
    }
    if (eat(TokenKind::kEq)) {
      d->init = parse_assignment();
    } else if (!in_for && !ts_ &&
               (k == DeclarationKind::kConst || k == DeclarationKind::kUsing || k == DeclarationKind::kAwaitUsing ||
                d->id->kind != NodeKind::kBindingIdentifier)) {
      report(lexer_.prev_end(), msg::kMissingInitializer);
    }
    push(finish(d));
    if (!eat(TokenKind::kComma) || failed()) break;
  }
  decl->declarations = list_from(m);
  return finish(decl);
}

// Reads the first part of the head without knowing which loop it is, then lets the next token
// decide: `in` or `of` makes it a ForInStatement, anything else a three-part loop. The names scope
// covers head and body.
Node* Parser::parse_for(uint32_t start) {
  ScopeGuard names(*this, false);  // the head's let and const
  next();                          // for
  bool is_await = false;
  if (at_word("await") && (ctx_ & (ctx::kAwait | ctx::kMaybeTopAwait))) {
    is_await = true;
    next();
  }
  expect(TokenKind::kLParen);
  Node* init = nullptr;
  bool declaration = false;
  {
    ContextScope no_in(*this);
    // Without this, `x in o` in `for (x in o)` would be read as one binary expression and the
    // loop's `in` would be lost. The scope ends before the rest of the head, where `in` is an
    // operator again.
    ctx_ &= ~ctx::kIn;
    uint32_t init_start = pos();
    if (at(TokenKind::kSemicolon)) {
      // no init
    } else if (at(TokenKind::kVar) || at(TokenKind::kConst)) {
      DeclarationKind k = at(TokenKind::kVar) ? DeclarationKind::kVar : DeclarationKind::kConst;
      next();
      init = parse_variable_declaration(init_start, k, true);
      declaration = true;
    } else if (at_lexical_declaration()) {
      next();
      init = parse_variable_declaration(init_start, DeclarationKind::kLet, true);
      declaration = true;
    } else if (at_using_declaration()) {
      // `for (using of x)` is a loop over x with `using` as the target;
      // `for (using of = r;;)` declares a binding named `of`.
      Token t = peek();
      if (t.value == "of" && !(t.flags & token_flags::kEscaped) && !using_binds_of()) {
        init = parse_expression();
      } else {
        next();
        init = parse_variable_declaration(init_start, DeclarationKind::kUsing, true);
        declaration = true;
      }
    } else if ((ctx_ & (ctx::kAwait | ctx::kMaybeTopAwait)) && at_await_using_declaration()) {
      next();
      next();
      init = parse_variable_declaration(init_start, DeclarationKind::kAwaitUsing, true);
      declaration = true;
    } else if (at_word("async") && async_of_is_target()) {
      // `for await (async of x)` loops with `async` as the target; without
      // `await` that is an error (`for (async of => {};;)` is an arrow).
      init = parse_identifier_reference();
      if (!is_await) report(init->span.start, msg::kBadAssignmentTarget);
    } else {
      // `for (let.x of ...)` is not a for-of loop.
      bool starts_with_let = at_word("let");
      init = parse_expression();
      if (at_word("of") && starts_with_let) report(init->span.start, msg::kBadAssignmentTarget);
    }
  }
  bool is_of = at_word("of");
  if (init != nullptr && (at(TokenKind::kIn) || is_of)) {
    if (declaration) {
      auto* decl = static_cast<VariableDeclaration*>(init);
      // `for (var a, b in o)` has two declarators and is bad, as is `for (let x = 1 of o)` for its
      // initializer.
      bool bad = decl->declarations.size != 1;
      if (!bad) {
        auto* d = static_cast<VariableDeclarator*>(decl->declarations[0]);
        // `for (var x = 1 in o)` is tolerated in sloppy code.
        if (d->init != nullptr &&
            (is_of || (ctx_ & ctx::kStrict) || decl->op != static_cast<uint8_t>(DeclarationKind::kVar) ||
             d->id->kind != NodeKind::kBindingIdentifier)) {
          bad = true;
        }
      }
      if (bad) report(init->span.start, msg::kBadForInOfDeclaration);
    } else if (!to_assignment_target(init)) {
      report(init->span.start, msg::kBadAssignmentTarget);
    } else if (cover_init_offset_ != UINT32_MAX && cover_init_offset_ >= init->span.start) {
      cover_init_offset_ = UINT32_MAX;
    }
    auto* n = make<ForInStatement>(is_of ? NodeKind::kForOfStatement : NodeKind::kForInStatement, start);
    if (is_await) n->flags |= node_flags::kAwait;
    n->left = init;
    next();
    // `of` takes a single assignment expression, `in` a full one: `for (x in a, b)` is accepted,
    // while in `for (x of a, b)` the comma meets the expected parenthesis.
    n->right = is_of ? parse_assignment() : parse_expression();
    expect(TokenKind::kRParen);
    ContextScope loop(*this);
    ctx_ |= ctx::kBreak | ctx::kContinue;
    n->body = parse_statement(StatementPosition::kBody);
    return finish(n);
  }
  if (is_await) fail_unexpected();
  if (declaration && !ts_) {
    // Declarations without initializers are fine only before in/of.
    // TypeScript's parser leaves them to its checker, as it does outside
    // for-heads (`for (let i = 0, j: number; ...)`).
    auto* decl = static_cast<VariableDeclaration*>(init);
    for (Node* dn : decl->declarations) {
      auto* d = static_cast<VariableDeclarator*>(dn);
      if (d->init == nullptr &&
          (decl->op == static_cast<uint8_t>(DeclarationKind::kConst) || d->id->kind != NodeKind::kBindingIdentifier)) {
        report(d->span.end, msg::kMissingInitializer);
      }
    }
  }
  auto* n = make<ForStatement>(NodeKind::kForStatement, start);
  n->init = init;
  expect(TokenKind::kSemicolon);
  // The test and the update may each be left out, but both semicolons are required, so `for (;;)`
  // leaves all three parts null.
  if (!at(TokenKind::kSemicolon)) n->test = parse_expression();
  expect(TokenKind::kSemicolon);
  if (!at(TokenKind::kRParen)) n->update = parse_expression();
  expect(TokenKind::kRParen);
  ContextScope loop(*this);
  ctx_ |= ctx::kBreak | ctx::kContinue;
  n->body = parse_statement(StatementPosition::kBody);
  return finish(n);
}

Node* Parser::parse_switch(uint32_t start) {
  next();
  auto* n = make<SwitchStatement>(NodeKind::kSwitchStatement, start);
  expect(TokenKind::kLParen);
  n->discriminant = parse_expression();
  expect(TokenKind::kRParen);
  expect(TokenKind::kLBrace);
  ContextScope in_switch(*this);
  // Only break is added. A continue inside the switch is legal just when an enclosing loop has
  // already set its flag.
  ctx_ |= ctx::kBreak;
  // All cases share this one scope, so `case 1: let a; case 2: let a;` is a redeclaration. The
  // discriminant was read before it opened and lies outside.
  ScopeGuard names(*this, false);
  size_t cases = mark();
  bool has_default = false;
  while (!at(TokenKind::kRBrace) && !at(TokenKind::kEndOfFile)) {
    auto* c = make<SwitchCase>(NodeKind::kSwitchCase, pos());
    if (eat(TokenKind::kCase)) {
      c->test = parse_expression();
    } else {
      if (has_default) report(pos(), msg::kDuplicateDefault);
      has_default = true;
      expect(TokenKind::kDefault);
    }
    expect(TokenKind::kColon);
    // A second mark above `cases`: the statements of this case are taken off the scratch stack
    // before the case itself is pushed, which keeps the finished cases next to each other for the
    // final list.
    size_t body = mark();
    while (!at(TokenKind::kCase) && !at(TokenKind::kDefault) && !at(TokenKind::kRBrace) && !at(TokenKind::kEndOfFile)) {
      push(parse_statement());
    }
    c->consequent = list_from(body);
    push(finish(c));
  }
  n->cases = list_from(cases);
  expect(TokenKind::kRBrace);
  return finish(n);
}

Node* Parser::parse_try(uint32_t start) {
  next();
  auto* n = make<TryStatement>(NodeKind::kTryStatement, start);
  n->block = parse_block();
  if (at(TokenKind::kCatch)) {
    auto* c = make<CatchClause>(NodeKind::kCatchClause, pos());
    next();
    // The parameter and the block's own names share one scope.
    ScopeGuard names(*this, false);
    // The parameter is optional; `catch {` goes straight to the block.
    if (eat(TokenKind::kLParen)) {
      c->param = parse_binding_target();
      if (ts_ && at(TokenKind::kColon)) {
        auto* a = make<TSAnnotated>(NodeKind::kTSAnnotated, c->param->span.start);
        a->target = c->param;
        next();
        a->type = parse_type();
        c->param = finish(a);
      }
      declare(c->param,
              c->param->kind == NodeKind::kBindingIdentifier ? BindingKind::kCatchSimple : BindingKind::kCatchPattern);
      Node* param = c->param;
      // The one-element list points at the local variable `param`, so it is valid only while that
      // variable lives.
      check_params(NodeList{&param, 1}, true, false);
      expect(TokenKind::kRParen);
    }
    c->body = parse_block(false);
    n->handler = finish(c);
  }
  if (eat(TokenKind::kFinally)) n->finalizer = parse_block();
  // Either part may be missing but not both: a bare `try {}` is an error at the token after the
  // block.
  if (n->handler == nullptr && n->finalizer == nullptr) fail_unexpected();
  return finish(n);
}

}  // namespace tessaron
