// Functions, arrow functions, methods, classes and decorators.
#include <algorithm>

#include "detect/syntax/bound_names.h"
#include "detect/syntax/parser_impl.h"

namespace tessaron {

// Expects the current token to be `function`; `async` has been consumed by then and arrives as
// is_async. The name is handled in the enclosing scope, the parameters and body in a new one, and
// the checks that depend on a "use strict" directive wait until the body has been parsed.
Node* Parser::parse_function(uint32_t start, NodeKind k, bool is_async, bool name_optional) {
  next();  // function
  auto* fn = make<Function>(k, start);
  bool is_generator = eat(TokenKind::kStar);
  if (is_async) fn->flags |= node_flags::kAsync;
  if (is_generator) fn->flags |= node_flags::kGenerator;
  if (at(TokenKind::kIdentifier)) {
    // A function expression's name follows the function's own yield/await
    // rules; a declaration's name those of the enclosing code.
    ContextScope name_scope(*this);
    if (k == NodeKind::kFunctionExpression) {
      // Both flags are cleared before the function's own are set, so nothing leaks in from
      // outside: within a generator, the name in `(function yield() {})` is parsed without kYield.
      ctx_ &= ~(ctx::kYield | ctx::kAwait);
      if (is_generator) ctx_ |= ctx::kYield;
      if (is_async) ctx_ |= ctx::kAwait;
    }
    fn->id = parse_binding_identifier();
  } else if (!name_optional) {
    fail_unexpected();
    return error_node();
  }
  // UINT32_MAX means there is no current scope to declare into. A function expression's name is
  // not declared here at all.
  if (k == NodeKind::kFunctionDeclaration && fn->id != nullptr && scope_ != UINT32_MAX) {
    // A function at the top of a function or script is var-like; in a
    // module's top level or in a block it is lexical.
    BindingKind kind = !scopes_[scope_].function_scope
                           ? (is_async || is_generator ? BindingKind::kLexical : BindingKind::kBlockFunction)
                       : (module_ && scopes_[scope_].parent == UINT32_MAX) ? BindingKind::kLexical
                                                                           : BindingKind::kVar;
    declare(fn->id, kind);
  }
  // Opened only after the name was declared, so the name lands in the enclosing scope while
  // parameters and body names land in this one.
  ScopeGuard names(*this, true);
  ContextScope scope(*this);
  uint32_t fn_ctx = ctx::kFunction | (is_generator ? ctx::kYield : 0) | (is_async ? ctx::kAwait : 0);
  // Only strictness and the ambient flag survive from outside. Dropping kSuper and kSuperCall here
  // is what keeps an ordinary function nested in a method from using that method's `super`, since
  // parse_function_body passes those two on if it finds them.
  ctx_ = (ctx_ & (ctx::kStrict | ctx::kAmbient)) | fn_ctx;
  bool outer_strict = ctx_ & ctx::kStrict;
  if (ts_ && at(TokenKind::kLt)) fn->type_parameters = parse_type_parameters();
  fn->params = parse_params();
  for (const Node* p : fn->params) declare(p, BindingKind::kParam);
  if (ts_ && eat(TokenKind::kColon)) fn->return_type = parse_return_type();
  if (ts_ && !at(TokenKind::kLBrace)) {
    // An overload or ambient signature: no body.
    semicolon();
    return finish(fn);
  }
  bool own_strict = false;
  fn->body = parse_function_body(fn_ctx, &own_strict);
  bool simple = simple_params(fn->params);
  if (own_strict && !simple) report(start, msg::kStrictNonSimpleParams);
  // Duplicates are tolerated only in sloppy code with a simple list: `function f(a, a) {}` passes,
  // while `function f(a, [a]) {}` asks for unique names because the list is not simple. Names were
  // already parsed under the outer strictness, so they need a second, strict check only when the
  // body's own directive turned strict mode on.
  check_params(fn->params, outer_strict || own_strict || !simple, own_strict && !outer_strict);
  // The name was parsed before the directive inside the body was seen, so it is checked again with
  // kStrict set.
  if (own_strict && !outer_strict && fn->id != nullptr) {
    std::string_view name = static_cast<Identifier*>(fn->id)->name;
    ContextScope strict_scope(*this);
    ctx_ |= ctx::kStrict;
    check_identifier_name(name, fn->id->span.start, false, true);
  }
  return finish(fn);
}

// True when each parameter, its type annotation aside, is a plain name; an empty list counts as
// simple. A pattern such as `{a}` makes the list non-simple, which forbids a "use strict"
// directive in the body and, in parse_function, duplicate names.
bool Parser::simple_params(const NodeList& params) {
  for (const Node* p : params) {
    if (strip_annotation(p)->kind != NodeKind::kBindingIdentifier) return false;
  }
  return true;
}

// Gathers the bound names into the member names_, which serves as a scratch buffer and is
// overwritten on each call. At most one duplicate is reported per list.
void Parser::check_params_now(const NodeList& params, bool unique, bool strict_names) {
  if (params.empty() || failed() || !early_errors_) return;
  names_.clear();
  std::vector<const Node*> stack;
  // Names inside patterns are collected too, so `({a}, a)` yields two entries and counts as a
  // duplicate.
  for_each_bound_name(params, stack, [&](const Identifier* id) { names_.push_back(id); });
  if (strict_names) {
    ContextScope strict_scope(*this);
    ctx_ |= ctx::kStrict;
    for (const Identifier* id : names_) check_identifier_name(id->name, id->span.start, false, true);
  }
  if (unique) {
    // Comparing pairs costs at most 16 * 15 / 2 = 120 comparisons here and leaves names_ in its
    // collected order.
    if (names_.size() <= 16) {
      for (size_t i = 0; i < names_.size(); ++i) {
        for (size_t j = i + 1; j < names_.size(); ++j) {
          if (names_[i]->name == names_[j]->name) {
            report(names_[j]->span.start, msg::kDuplicateParameter);
            return;
          }
        }
      }
      return;
    }
    // Long lists: sort, so that no input makes this quadratic.
    std::sort(names_.begin(), names_.end(), [](const Identifier* a, const Identifier* b) {
      // std::sort is not stable, so equal names are ordered by position. The entry at i is then
      // the later one in the source, and the error points at the repetition rather than at the
      // first use.
      return a->name != b->name ? a->name < b->name : a->span.start < b->span.start;
    });
    for (size_t i = 1; i < names_.size(); ++i) {
      if (names_[i]->name == names_[i - 1]->name) {
        report(names_[i]->span.start, msg::kDuplicateParameter);
        return;
      }
    }
  }
}

// Consumes both parentheses. Declaring the names and checking them is left to the caller, which
// must first know the scope and the strictness of the body.
NodeList Parser::parse_params() {
  expect(TokenKind::kLParen);
  ContextScope scope(*this);
  // kIn is switched on whatever the surroundings say, because the parentheses end a `for` head's
  // ban on the `in` operator within default values.
  ctx_ |= ctx::kParams | ctx::kIn;
  // Nodes are pushed on a stack shared with nested lists; list_from(m) takes those pushed since
  // this mark, so each mark must be paired with its own list_from.
  size_t m = mark();
  while (!at(TokenKind::kRParen) && !failed()) {
    if (ts_) {
      Node* p = parse_ts_parameter();
      push(p);
      if (p->kind == NodeKind::kRestElement && !at(TokenKind::kRParen) && !at(TokenKind::kComma)) {
        fail(pos(), msg::kRestNotLast);
      }
      if (!eat(TokenKind::kComma)) break;
      continue;
    }
    if (at(TokenKind::kEllipsis)) {
      push(parse_binding_rest(TokenKind::kRParen));
      // Leaving the loop without eating a comma makes a rest element last: in `(...a, b)` the
      // expect() below meets the comma and fails.
      break;
    }
    push(parse_binding_element());
    // After a comma the loop tests for `)` again, so a trailing comma as in `(a,)` ends the list
    // without an empty parameter.
    if (!eat(TokenKind::kComma)) break;
  }
  NodeList params = list_from(m);
  expect(TokenKind::kRParen);
  return params;
}

// Shared by functions, methods and arrows. own_use_strict may be null; it is only ever set to
// true, so the caller must initialise it to false.
Node* Parser::parse_function_body(uint32_t function_ctx, bool* own_use_strict) {
  // A function body costs several frames per level: it counts twice.
  DepthGuard guard(*this);
  DepthGuard guard2(*this);
  auto* body = make<FunctionBody>(NodeKind::kFunctionBody, pos());
  if (!guard.ok || !guard2.ok || !at(TokenKind::kLBrace)) {
    fail_unexpected();
    // A node is returned even on failure, because a null body is how callers recognise a signature
    // without a body.
    return body;
  }
  next();
  ContextScope scope(*this);
  // The caller's function_ctx decides about yield and await; flags for these from the enclosing
  // code are masked out. kReturn is set only here, so `return` becomes legal with the body.
  ctx_ =
      (ctx_ & (ctx::kStrict | ctx::kSuper | ctx::kFunction | ctx::kSuperCall)) | function_ctx | ctx::kIn | ctx::kReturn;
  size_t saved_label_base = label_base_;
  // Labels already on the stack belong to the enclosing code. Raising the base hides them, so `a:
  // { function f() { break a; } }` does not find `a`.
  label_base_ = labels_.size();
  uint32_t saved_cover = cover_init_offset_;
  // UINT32_MAX means no offset is recorded. The outer value belongs to an expression still being
  // parsed around this function and is put back after the body.
  cover_init_offset_ = UINT32_MAX;
  // A yield or await inside a nested function says nothing about the
  // parameters around it.
  uint32_t saved_yield = last_yield_or_await_;
  bool was_strict = ctx_ & ctx::kStrict;
  bool strict = was_strict;
  parse_body(body->directives, body->body, TokenKind::kRBrace, strict);
  if (own_use_strict != nullptr) {
    for (const Node* d : body->directives) {
      const Node* literal = static_cast<const Directive*>(d)->expression;
      // Compares the raw source between the quotes: `"use strict"` spans 12 characters, so 12 - 2
      // = 10 are taken from start + 1. A spelling with an escape, such as `"use\x20strict"`, does
      // not match. The flag is set even if the outer code is already strict, so callers combine it
      // with outer_strict.
      if (source_.substr(literal->span.start + 1, literal->span.end - literal->span.start - 2) == "use strict") {
        *own_use_strict = true;
      }
    }
  }
  label_base_ = saved_label_base;
  cover_init_offset_ = saved_cover;
  last_yield_or_await_ = saved_yield;
  expect(TokenKind::kRBrace);
  return finish(body);
}

// Expects the current token to be `=>`. The parameters were parsed before it was known that they
// belong to an arrow, so they are declared only now, in the arrow's own scope.
Node* Parser::parse_arrow_body(uint32_t start, NodeList params, bool is_async) {
  next();  // =>
  auto* fn = make<Function>(NodeKind::kArrowFunctionExpression, start);
  fn->params = params;
  if (is_async) fn->flags |= node_flags::kAsync;
  ScopeGuard names(*this, true);
  for (const Node* p : params) declare(p, BindingKind::kParam);
  ContextScope scope(*this);
  uint32_t arrow_ctx = is_async ? ctx::kAwait : 0;
  // Arrows see the enclosing function's new.target and super.
  bool outer_strict = ctx_ & ctx::kStrict;
  // kIn is inherited because an expression body in a `for` head still obeys the ban on `in`; a
  // block body sets the flag for itself. kYield is not inherited.
  ctx_ = (ctx_ & (ctx::kStrict | ctx::kFunction | ctx::kSuper | ctx::kIn | ctx::kSuperCall)) | arrow_ctx;
  if (at(TokenKind::kLBrace)) {
    bool own_strict = false;
    // kFunction is passed on only if the enclosing code had it, so an arrow at the top level of a
    // script does not gain `new.target`.
    fn->body = parse_function_body(arrow_ctx | (ctx_ & ctx::kFunction), &own_strict);
    if (own_strict && !simple_params(params)) report(start, msg::kStrictNonSimpleParams);
    // Arrows reject duplicate parameters even in sloppy code, hence the constant true.
    check_params(params, true, own_strict && !outer_strict);
  } else {
    check_params(params, true, false);
    fn->flags |= node_flags::kExpressionBody;
    // An arrow before a conditional's `:` passes that on to its body:
    // `a ? x => (x) : y => 0` is not `x => ((x): y => 0)`.
    uint32_t saved_no_return_type = no_return_type_at_;
    // In the example above, the mark is at offset 4, where `x` starts. It moves to 9, the opening
    // parenthesis of the body, and returns to 4 afterwards.
    if (start == no_return_type_at_) no_return_type_at_ = pos();
    fn->body = parse_assignment();
    no_return_type_at_ = saved_no_return_type;
  }
  return finish(fn);
}

bool Parser::accessor_params_ok(const NodeList& params, bool getter) {
  // A TypeScript `this` parameter comes first and is no parameter at run time.
  uint32_t first = 0;
  if (params.size > 0) {
    const Node* p = strip_annotation(params[0]);
    if (p->kind == NodeKind::kIdentifier && static_cast<const Identifier*>(p)->name == "this") first = 1;
  }
  // For `get x(this: T)` this is 1 - 1 = 0, which suits a getter; for `set x(this: T, v)` it is 2
  // - 1 = 1, and params[1] is the one examined below.
  uint32_t count = params.size - first;
  if (getter) return count == 0;
  // The count is tested first, which keeps the index within the list.
  return count == 1 && params[first]->kind != NodeKind::kRestElement;
}

Node* Parser::parse_method(uint32_t start, bool is_async, bool is_generator, bool is_constructor) {
  auto* fn = make<Function>(NodeKind::kFunctionExpression, start);
  if (is_async) fn->flags |= node_flags::kAsync;
  if (is_generator) fn->flags |= node_flags::kGenerator;
  ScopeGuard names(*this, true);
  ContextScope scope(*this);
  // Every method may use `super.x`, but only the constructor of a class with an `extends` clause
  // may call `super()`. parse_class sets in_derived_class_ before it parses the members.
  uint32_t fn_ctx = ctx::kFunction | ctx::kSuper | (is_generator ? ctx::kYield : 0) | (is_async ? ctx::kAwait : 0) |
                    (is_constructor && in_derived_class_ ? ctx::kSuperCall : 0);
  bool outer_strict = ctx_ & ctx::kStrict;
  ctx_ = (ctx_ & (ctx::kStrict | ctx::kAmbient)) | fn_ctx;
  if (ts_ && at(TokenKind::kLt)) fn->type_parameters = parse_type_parameters();
  fn->params = parse_params();
  for (const Node* p : fn->params) declare(p, BindingKind::kParam);
  if (ts_ && eat(TokenKind::kColon)) fn->return_type = parse_return_type();
  if (ts_ && !at(TokenKind::kLBrace)) {
    // An overload, abstract or ambient method: no body.
    return finish(fn);
  }
  bool own_strict = false;
  fn->body = parse_function_body(fn_ctx, &own_strict);
  if (own_strict && !simple_params(fn->params)) report(start, msg::kStrictNonSimpleParams);
  // Methods always need unique parameter names, even outside strict code.
  check_params(fn->params, true, own_strict && !outer_strict);
  return finish(fn);
}

// Accepts a parenthesised expression, or a dotted name with at most one call: after `@a.b(1)` the
// expression ends, and a further `.c` is not taken as part of it.
NodeList Parser::parse_decorators() {
  size_t m = mark();
  while (at(TokenKind::kAt) && !failed()) {
    uint32_t start = pos();
    next();
    auto* d = make<Decorator>(NodeKind::kDecorator, start);
    uint32_t expr_start = pos();
    Node* expr;
    if (at(TokenKind::kLParen)) {
      expr = parse_paren_or_arrow();
    } else {
      expr = parse_identifier_reference();
      while (at(TokenKind::kDot) && !failed()) {
        next();
        auto* mem = make<MemberExpression>(NodeKind::kMemberExpression, expr_start);
        mem->object = expr;
        if (at(TokenKind::kPrivateName)) {
          mem->property = identifier_from_token(NodeKind::kPrivateIdentifier);
          next();
        } else {
          mem->property = parse_identifier_name();
        }
        // The finished node becomes the object of the next step, so `a.b.c` nests as `(a.b).c`,
        // with both nodes starting at expr_start, after the `@`.
        expr = finish(mem);
      }
      // TypeScript: `@dec<T>()`, and `@dec<T>` alone as an instantiation.
      Node* type_arguments = ts_ && at_type_arguments() ? try_type_arguments_in_expression() : nullptr;
      if (at(TokenKind::kLParen)) {
        auto* c = make<CallExpression>(NodeKind::kCallExpression, expr_start);
        c->callee = expr;
        c->type_arguments = type_arguments;
        c->arguments = parse_arguments();
        expr = finish(c);
      } else if (type_arguments != nullptr) {
        // An inner mark, so that decorators already pushed stay below it. The children go in as
        // expression, then type arguments, the order parse_class relies on when it takes such a
        // node apart.
        size_t tm = mark();
        push(expr);
        push(type_arguments);
        expr = ts_node(NodeKind::kTSInstantiationExpression, expr_start, tm);
      }
    }
    d->expression = expr;
    push(finish(d));
  }
  return list_from(m);
}

Node* Parser::parse_class(uint32_t start, NodeKind k, NodeList decorators, bool name_optional) {
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  next();  // class
  auto* cls = make<Class>(k, start);
  cls->decorators = decorators;
  ContextScope scope(*this);
  // Class code is strict throughout, so the flag is set before the name and the `extends`
  // expression are parsed.
  ctx_ |= ctx::kStrict;
  // In TypeScript, `class implements Foo {}` is an unnamed class with a clause, whereas in `class
  // implements {}` the word is read as the name.
  if (at(TokenKind::kIdentifier) && !(ts_ && at_word("implements") && peek().kind == TokenKind::kIdentifier)) {
    cls->id = parse_binding_identifier();
    if (k == NodeKind::kClassDeclaration) declare(cls->id, BindingKind::kLexical);
  } else if (!name_optional) {
    fail_unexpected();
    return error_node();
  }
  if (ts_ && at(TokenKind::kLt)) cls->type_parameters = parse_type_parameters();
  if (eat(TokenKind::kExtends)) {
    uint32_t s = pos();
    Node* super_class = parse_primary();
    // An arrow function cannot be directly called or accessed, so it gets no tail.
    if (super_class->kind != NodeKind::kArrowFunctionExpression) super_class = parse_call_tail(super_class, s, false);
    // The call tail may already have absorbed the `<T>` of `extends Base<T>` into an instantiation
    // node. It is split again so that the class stores the base and its type arguments separately,
    // as in the branch below.
    if (super_class->kind == NodeKind::kTSInstantiationExpression) {
      auto* inst = static_cast<TSNode*>(super_class);
      super_class = inst->children[0];
      cls->super_type_arguments = inst->children[1];
    } else if (ts_ && at_type_arguments()) {
      cls->super_type_arguments = parse_type_arguments();
    }
    cls->super_class = super_class;
  }
  if (ts_ && eat_word("implements")) {
    size_t m = mark();
    do {
      push(parse_heritage());
    } while (eat(TokenKind::kComma) && !failed());
    cls->implements = list_from(m);
  }
  auto* body = make<ClassBody>(NodeKind::kClassBody, pos());
  expect(TokenKind::kLBrace);
  bool saved_derived = in_derived_class_;
  // Set after the `extends` expression, which still belongs to the enclosing code, and restored
  // after the members, so that a class nested in a method does not change the answer for later
  // constructors of this one.
  in_derived_class_ = cls->super_class != nullptr;
  size_t m = mark();
  bool has_constructor = false;
  while (!at(TokenKind::kRBrace) && !failed()) {
    if (eat(TokenKind::kSemicolon)) continue;
    Node* member = parse_class_member();
    // Overload signatures (no body) declare the one constructor's shapes:
    // only constructors with a body count.
    if (member->kind == NodeKind::kMethodDefinition && member->op == static_cast<uint8_t>(MethodKind::kConstructor) &&
        static_cast<const Function*>(static_cast<const MethodDefinition*>(member)->value)->body != nullptr) {
      if (has_constructor) report(member->span.start, msg::kDuplicateConstructor);
      has_constructor = true;
    }
    push(member);
  }
  in_derived_class_ = saved_derived;
  body->body = list_from(m);
  expect(TokenKind::kRBrace);
  cls->body = finish(body);
  return finish(cls);
}

// Reads modifiers first, then the key, and lets the token after the key decide between method and
// field. Each modifier word may also be a member's name, so it is tried under a checkpoint and
// rewound if no key follows.
Node* Parser::parse_class_member() {
  uint32_t start = pos();
  NodeList decorators;
  if (at(TokenKind::kAt)) decorators = parse_decorators();
  uint32_t flags = 0;
  if (ts_) {
    // TypeScript's modifiers, each followed on its line by a member name
    // (`static` alone may end its line, as in JavaScript).
    while (at(TokenKind::kIdentifier) && !(tok().flags & token_flags::kEscaped) && !failed()) {
      std::string_view w = tok().value;
      uint32_t bit = w == "public"      ? node_flags::kPublic
                     : w == "private"   ? node_flags::kPrivate
                     : w == "protected" ? node_flags::kProtected
                     : w == "readonly"  ? node_flags::kReadonly
                     : w == "abstract"  ? node_flags::kAbstract
                     : w == "override"  ? node_flags::kOverride
                     : w == "declare"   ? node_flags::kDeclare
                     : w == "static"    ? node_flags::kStatic
                                        : 0;
      if (bit == 0) break;
      Checkpoint before = checkpoint();
      next();
      if ((newline_before() && bit != node_flags::kStatic) || !(at_property_key_start() || at(TokenKind::kStar))) {
        // The word is itself the member's name, as in `readonly = 1`. `static {` also ends up here
        // and is picked up by the static block code below.
        rewind(before);
        break;
      }
      flags |= bit;
    }
    if (at_index_signature()) {
      Node* sig = parse_index_signature(start, flags);
      semicolon();
      return sig;
    }
  }
  // `static` is a modifier when a member name (or `{`, `*`) follows it.
  if (at_word("static")) {
    Checkpoint saved = checkpoint();
    next();
    if (at(TokenKind::kLBrace)) {
      // static { ... }
      auto* block = make<StaticBlock>(NodeKind::kStaticBlock, start);
      next();
      ScopeGuard names(*this, true);
      ContextScope scope(*this);
      // Without kReturn, kYield, kAwait and kSuperCall, a static block allows `super.x` and
      // `new.target` but not `return` or `super()`.
      ctx_ = (ctx_ & ctx::kStrict) | ctx::kIn | ctx::kSuper | ctx::kFunction;
      size_t saved_label_base = label_base_;
      label_base_ = labels_.size();
      size_t m = mark();
      while (!at(TokenKind::kRBrace) && !at(TokenKind::kEndOfFile)) push(parse_statement());
      block->body = list_from(m);
      label_base_ = saved_label_base;
      expect(TokenKind::kRBrace);
      return finish(block);
    }
    if (at_property_key_start() || at(TokenKind::kStar)) {
      flags |= node_flags::kStatic;
    } else {
      // Here `static` is the key, as in `static = 1` or `static() {}`.
      rewind(saved);
    }
  }
  bool is_async = false;
  bool is_generator = false;
  bool is_accessor = false;
  MethodKind mk = MethodKind::kMethod;
  if (at_word("async") || at_word("get") || at_word("set") || at_word("accessor")) {
    Checkpoint saved = checkpoint();
    std::string_view word = tok().value;
    next();
    // A line break after `async` or `accessor` makes the word a field name, but `get` and `set`
    // may be followed by one. A `*` counts only after `async`: `get` followed by `*x() {}` on the
    // next line is a field and then a generator.
    bool modifier = (at_property_key_start() || (word == "async" && at(TokenKind::kStar))) &&
                    !((word == "async" || word == "accessor") && newline_before());
    if (modifier) {
      if (word == "async")
        is_async = true;
      else if (word == "accessor")
        is_accessor = true;
      else
        mk = word == "get" ? MethodKind::kGet : MethodKind::kSet;
    } else {
      rewind(saved);
    }
  }
  if (eat(TokenKind::kStar)) is_generator = true;
  Node* key = parse_property_key(flags, true);
  if (ts_) {
    if (eat(TokenKind::kQuestion))
      flags |= node_flags::kOptional;
    else if (!newline_before() && eat(TokenKind::kBang))
      flags |= node_flags::kDefinite;
  }
  // A computed key is exempt, as its value is known only at run time: `static ["prototype"]() {}`
  // is not reported.
  if ((flags & node_flags::kStatic) && !(flags & node_flags::kComputed) &&
      ((key->kind == NodeKind::kIdentifier && static_cast<Identifier*>(key)->name == "prototype") ||
       (key->kind == NodeKind::kStringLiteral && static_cast<StringLiteral*>(key)->value == "prototype"))) {
    report(start, msg::kStaticPrototype);
  }
  if (at(TokenKind::kLParen) || (ts_ && at(TokenKind::kLt))) {
    if (is_accessor) {
      fail_unexpected();
      return error_node();
    }
    auto* md = make<MethodDefinition>(NodeKind::kMethodDefinition, start);
    md->decorators = decorators;
    md->flags = flags;
    md->key = key;
    // The quoted form `'constructor'() {}` counts as the constructor too, while a static or
    // computed member of that name is an ordinary method.
    bool is_constructor =
        !(flags & (node_flags::kStatic | node_flags::kComputed)) &&
        ((key->kind == NodeKind::kIdentifier && static_cast<Identifier*>(key)->name == "constructor") ||
         (key->kind == NodeKind::kStringLiteral && static_cast<StringLiteral*>(key)->value == "constructor"));
    if (is_constructor) {
      if (mk != MethodKind::kMethod || is_async || is_generator) report(start, msg::kSpecialConstructor);
      // Overwrites kGet or kSet, so `get constructor() {}` gets the error above but not the
      // accessor parameter check as well.
      mk = MethodKind::kConstructor;
    }
    md->op = static_cast<uint8_t>(mk);
    md->value = parse_method(pos(), is_async, is_generator, is_constructor);
    if (static_cast<Function*>(md->value)->body == nullptr) semicolon();
    if (mk == MethodKind::kGet || mk == MethodKind::kSet) {
      if (!accessor_params_ok(static_cast<Function*>(md->value)->params, mk == MethodKind::kGet)) {
        report(start, msg::kGetterSetterParams);
      }
    }
    return finish(md);
  }
  // No parameter list follows, so this must be a field, and `async x;`, `*x;` or `get x;` cannot
  // be one. `accessor x;` is allowed and only changes the node kind.
  if (is_async || is_generator || mk != MethodKind::kMethod) {
    fail_unexpected();
    return error_node();
  }
  auto* field =
      make<PropertyDefinition>(is_accessor ? NodeKind::kAccessorProperty : NodeKind::kPropertyDefinition, start);
  field->decorators = decorators;
  field->flags = flags;
  field->key = key;
  if (ts_ && eat(TokenKind::kColon)) field->type_annotation = parse_type();
  if (eat(TokenKind::kEq)) {
    ContextScope scope(*this);
    // An initializer is evaluated like a method body: `super.x` and `new.target` work, while
    // yield, await and `super()` from the surrounding code do not carry over.
    ctx_ = (ctx_ & ctx::kStrict) | ctx::kIn | ctx::kSuper | ctx::kFunction;
    field->value = parse_assignment();
  }
  semicolon();
  return finish(field);
}

}  // namespace tessaron
