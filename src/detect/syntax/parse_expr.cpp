// Expressions: sequence, assignment, conditional, binary by precedence
// level, unary, postfix, calls and members, primaries.
#include "detect/syntax/parser_impl.h"

namespace tessaron {

namespace {
// Binary operator precedence; 0 for tokens that are not binary operators.
int binary_precedence(TokenKind k) {
  // A higher number binds tighter. parse_binary depends on the numbers as well as their order: it
  // starts from 1 to admit every operator, and takes levels up to 3 for the logical ones.
  switch (k) {
    case TokenKind::kQuestionQuestion: return 1;
    case TokenKind::kPipePipe: return 2;
    case TokenKind::kAmpAmp: return 3;
    case TokenKind::kPipe: return 4;
    case TokenKind::kCaret: return 5;
    case TokenKind::kAmp: return 6;
    case TokenKind::kEqEq:
    case TokenKind::kNotEq:
    case TokenKind::kEqEqEq:
    case TokenKind::kNotEqEq: return 7;
    case TokenKind::kLt:
    case TokenKind::kGt:
    case TokenKind::kLtEq:
    case TokenKind::kGtEq:
    case TokenKind::kInstanceof:
    case TokenKind::kIn: return 8;
    case TokenKind::kShl:
    case TokenKind::kShr:
    case TokenKind::kUShr: return 9;
    case TokenKind::kPlus:
    case TokenKind::kMinus: return 10;
    case TokenKind::kStar:
    case TokenKind::kSlash:
    case TokenKind::kPercent: return 11;
    case TokenKind::kStarStar: return 12;
    default: return 0;
  }
}

bool is_logical_or_and(const Node* n) {
  return n->kind == NodeKind::kLogicalExpression &&
         (n->op == static_cast<uint8_t>(TokenKind::kPipePipe) || n->op == static_cast<uint8_t>(TokenKind::kAmpAmp));
}
}  // namespace

// parse_yield asks this to tell a bare `yield` from one with an operand. The two slash tokens
// belong here because parse_primary reads them again as the start of a regular expression.
bool Parser::starts_expression(TokenKind k) const {
  switch (k) {
    case TokenKind::kIdentifier:
    case TokenKind::kPrivateName:
    case TokenKind::kString:
    case TokenKind::kNumber:
    case TokenKind::kBigInt:
    case TokenKind::kNoSubstitutionTemplate:
    case TokenKind::kTemplateHead:
    case TokenKind::kLBrace:
    case TokenKind::kLParen:
    case TokenKind::kLBracket:
    case TokenKind::kSlash:
    case TokenKind::kSlashEq:
    case TokenKind::kPlus:
    case TokenKind::kMinus:
    case TokenKind::kBang:
    case TokenKind::kTilde:
    case TokenKind::kPlusPlus:
    case TokenKind::kMinusMinus:
    case TokenKind::kThis:
    case TokenKind::kNull:
    case TokenKind::kTrue:
    case TokenKind::kFalse:
    case TokenKind::kFunction:
    case TokenKind::kClass:
    case TokenKind::kNew:
    case TokenKind::kSuper:
    case TokenKind::kImport:
    case TokenKind::kTypeof:
    case TokenKind::kVoid:
    case TokenKind::kDelete:
    case TokenKind::kAt: return true;
    case TokenKind::kLt:  // JSX, or a TypeScript assertion (`yield <T>x`)
      return kind_.jsx || ts_;
    default: return false;
  }
}

Node* Parser::parse_expression() {
  uint32_t start = pos();
  Node* first = parse_assignment();
  // Without a comma the lone expression is returned as it is, so a SequenceExpression from here
  // has at least two items unless parsing failed.
  if (!at(TokenKind::kComma)) return first;
  auto* seq = make<SequenceExpression>(NodeKind::kSequenceExpression, start);
  size_t m = mark();
  push(first);
  while (eat(TokenKind::kComma) && !failed()) push(parse_assignment());
  seq->expressions = list_from(m);
  return finish(seq);
}

// Chains to the right (`a = b = c`, `a ? b : c ? d : e`, and the two
// mixed) are read in a loop, not one call per link: each assignment or
// conditional waiting for its right side waits on the scratch stack, and
// gets it, innermost first, once the last link is read. The trees are the
// right-nested ones the grammar defines.
Node* Parser::parse_assignment() {
  // One guard covers the whole chain: depth grows with nesting, such as an assignment inside
  // brackets, and not with the number of links.
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  // Entries below this mark belong to enclosing constructs and must stay on the stack; the loop at
  // the end takes off just what was pushed here.
  size_t pending = mark();
  uint32_t saved_no_return_type = no_return_type_at_;
  Node* result;
  for (;;) {
    // A yield ends the chain because parse_yield reads its own operand, with any assignments in
    // it, by calling back into this method.
    if ((ctx_ & ctx::kYield) && at_word("yield")) {
      result = parse_yield();
      break;
    }
    uint32_t start = pos();
    Node* left = parse_conditional_test();
    // An arrow function can be neither a target nor a test, so it is the last link, whatever token
    // follows.
    if (left->kind == NodeKind::kArrowFunctionExpression) {
      result = left;
      break;
    }
    if (at(TokenKind::kQuestion)) {
      push(parse_conditional_branches(start, left));
      // After a failure the chain still goes through the loop below, with an error node as the
      // innermost right side, so that every waiting node gets its child.
      if (failed()) {
        result = error_node();
        break;
      }
      // The links of an expression that stands before a conditional's `:`
      // stand there too (`a ? b ? c : (d): T => e : f` is refused).
      if (start == no_return_type_at_) no_return_type_at_ = pos();
      continue;  // the alternate is the next link
    }
    TokenKind op = kind();
    if (!is_assign_op(op)) {
      result = left;
      break;
    }
    // Plain `=` may turn the left side into a target, which is how `[a, b] = c` works; compound
    // operators such as `+=` need a target that is already simple.
    if (op == TokenKind::kEq) {
      if (!to_assignment_target(left)) report(left->span.start, msg::kBadAssignmentTarget);
      // UINT32_MAX means that no offset is pending. An offset at or after the start of the left
      // side lies within what has just become a target, so it is settled; an earlier one belongs
      // to an enclosing construct and must be kept.
      if (cover_init_offset_ != UINT32_MAX && cover_init_offset_ >= left->span.start) {
        cover_init_offset_ = UINT32_MAX;
      }
    } else if (!is_simple_target(left)) {
      report(left->span.start, msg::kBadAssignmentTarget);
    }
    next();
    // The right side of an assignment that opens a conditional's branch inherits the restriction
    // on return types, as in `a ? b = (c): T => d : e`.
    if (start == no_return_type_at_) no_return_type_at_ = pos();
    auto* n = make<AssignmentExpression>(NodeKind::kAssignmentExpression, start);
    n->op = static_cast<uint8_t>(op);
    n->left = left;
    push(n);
    if (failed()) {
      result = error_node();
      break;
    }
  }
  // For `a = b ? c : d` the stack holds the assignment and then the conditional, and result is d.
  // The conditional comes off first and takes d as its alternate, then the assignment takes the
  // conditional as its right side. Only these two kinds are pushed above, which is what makes the
  // cast in the else branch valid.
  while (scratch_.size() > pending) {
    Node* n = scratch_.back();
    scratch_.pop_back();
    if (n->kind == NodeKind::kConditionalExpression) {
      static_cast<ConditionalExpression*>(n)->alternate = result;
    } else {
      static_cast<AssignmentExpression*>(n)->right = result;
    }
    result = finish(n);
  }
  // Restored on every way out of the loop, since the links above may have moved it.
  no_return_type_at_ = saved_no_return_type;
  return result;
}

Node* Parser::parse_yield() {
  uint32_t start = pos();
  if (ctx_ & ctx::kParams) report(start, msg::kYieldInParameter);
  // Kept for code that learns later that it was reading parameters: in `(a = yield) => 1` the
  // parentheses are read as an expression first, and parse_paren_or_arrow checks this offset when
  // it meets the `=>`.
  last_yield_or_await_ = start;
  next();
  auto* n = make<YieldExpression>(NodeKind::kYieldExpression, start);
  // A line break after `yield` ends the expression, so `yield` followed by `x` on the next line
  // has no argument. That holds for `*` too.
  if (!newline_before()) {
    if (eat(TokenKind::kStar)) {
      n->flags |= node_flags::kDelegate;
      // After `yield*` the operand is required, so it is parsed without asking starts_expression;
      // a plain `yield` may stand alone, as in `[yield]`.
      n->argument = parse_assignment();
    } else if (starts_expression(kind())) {
      n->argument = parse_assignment();
    }
  }
  return finish(n);
}

// parse_conditional_test and parse_postfix have one caller each, in the
// chain that every operand passes through: inlined there, they save two
// calls per operand.
[[gnu::always_inline]] inline Node* Parser::parse_conditional_test() {
  Node* test = parse_unary();
  // In TypeScript `as` and `satisfies` are operators too.
  if (binary_precedence(kind()) != 0 || (ts_ && at(TokenKind::kIdentifier))) test = parse_binary(test, 1);
  return test;
}

// At the `?` after `test`: the conditional up to its `:`, the alternate
// left for the caller to read.
Node* Parser::parse_conditional_branches(uint32_t start, Node* test) {
  next();
  auto* n = make<ConditionalExpression>(NodeKind::kConditionalExpression, start);
  n->test = test;
  {
    // `in` is allowed up to the `:` even in a for head, as it cannot be the loop's own there. The
    // block ends before the alternate, which the caller reads under the outer rule.
    ContextScope with_in(*this);
    ctx_ |= ctx::kIn;
    // `a ? (b): T => c : d`: an arrow right at the start of this branch
    // takes a return type only if a `:` follows it.
    uint32_t saved_no_return_type = no_return_type_at_;
    if (ts_) no_return_type_at_ = pos();
    n->consequent = parse_assignment();
    no_return_type_at_ = saved_no_return_type;
  }
  expect(TokenKind::kColon);
  return n;
}

// Precedence climbing: takes operators of at least min_precedence and leaves the rest to the
// caller. In `a + b * c` the `+` has level 10, so the call for its right side starts at 11 and
// takes `* c`. In `a - b - c` that inner call refuses the second `-`, and this loop then makes `a
// - b` the left operand of it.
Node* Parser::parse_binary(Node* left, int min_precedence) {
  for (;;) {
    TokenKind op = kind();
    int prec = binary_precedence(op);
    if (prec == 0 && ts_ && op == TokenKind::kIdentifier && !newline_before() &&
        (at_word("as") || at_word("satisfies"))) {
      // As binding as the relational operators.
      if (binary_precedence(TokenKind::kLt) < min_precedence) return left;
      // In `a + b as T` the call that reads the right side of `+` has a minimum of 11 and returns
      // b, so the `as` is met out here and applies to the whole sum.
      left = parse_ts_as(left);
      continue;
    }
    if (prec == 0 || prec < min_precedence) return left;
    // With kIn off, as in the head of a for loop, the `in` of `for (x in y)` is left for the loop
    // to read.
    if (op == TokenKind::kIn && !(ctx_ & ctx::kIn)) return left;
    if (left->kind == NodeKind::kArrowFunctionExpression) {
      // An arrow function ends the expression: an operator on the next line
      // (`/re/.test(s)`, `+x`, `<div/>`) starts the next statement.
      if (!newline_before()) fail_unexpected();
      return left;
    }
    if (left->kind == NodeKind::kPrivateIdentifier && op != TokenKind::kIn) {
      fail(left->span.start, msg::kPrivateNameIn);
      return left;
    }
    // `-a ** b` is ambiguous to a reader and refused by the language. `(-a) ** b` passes because
    // the parentheses make a node of their own, and `++a ** b` passes because an update is another
    // kind.
    if (op == TokenKind::kStarStar &&
        (left->kind == NodeKind::kUnaryExpression || left->kind == NodeKind::kAwaitExpression)) {
      report(left->span.start, msg::kUnaryBeforeExponent);
    }
    next();
    // The guard lives for one round of the loop, so a long flat run such as `a + b + c` stays at
    // the same depth and only nested right operands add to it.
    DepthGuard guard(*this);
    if (!guard.ok) return left;
    Node* right = parse_unary();
    // An arrow function is a whole assignment expression and cannot be an operand, so `a || b =>
    // c` fails here unless parenthesized.
    if (right->kind == NodeKind::kArrowFunctionExpression) {
      fail(right->span.start, msg::kUnexpectedToken);
      return left;
    }
    // Passing the same level lets a further `**` join the right side, so `2 ** 3 ** 2` is `2 ** (3
    // ** 2)`. Passing one more keeps the other operators grouping to the left.
    right = parse_binary(right, op == TokenKind::kStarStar ? prec : prec + 1);
    bool logical = op == TokenKind::kQuestionQuestion || op == TokenKind::kPipePipe || op == TokenKind::kAmpAmp;
    auto* n =
        make<BinaryExpression>(logical ? NodeKind::kLogicalExpression : NodeKind::kBinaryExpression, left->span.start);
    n->op = static_cast<uint8_t>(op);
    n->left = left;
    n->right = right;
    n->span.end = right->span.end;
    if (op == TokenKind::kQuestionQuestion && (is_logical_or_and(left) || is_logical_or_and(right))) {
      report(n->span.start, msg::kMixedCoalesce);
    }
    if (op != TokenKind::kQuestionQuestion && prec <= 3 &&
        ((left->kind == NodeKind::kLogicalExpression &&
          left->op == static_cast<uint8_t>(TokenKind::kQuestionQuestion)) ||
         (right->kind == NodeKind::kLogicalExpression &&
          right->op == static_cast<uint8_t>(TokenKind::kQuestionQuestion)))) {
      report(n->span.start, msg::kMixedCoalesce);
    }
    left = n;
  }
}

// Answers for the `await` at the current token, looking one token ahead only when the context and
// module_ leave the matter open. parse_unary is where a yes at the top level turns the file into a
// module.
bool Parser::await_is_operator() {
  if (ctx_ & ctx::kAwait) return true;
  if (!(ctx_ & ctx::kMaybeTopAwait)) return false;
  // After an import or export the file is a module: `await` is the operator
  // before any operand (`export default await {}`).
  if (module_) return true;
  // At the top level of a file that may be a script or a module: `await`
  // followed on the same line by something that can only start an operand
  // is module code; `await (x)`, `await [x]` and the like stay calls and
  // member accesses of an identifier named await.
  Token t = peek();
  // In a script, `await` at the end of a line can be a complete statement that merely names a
  // variable.
  if (t.flags & token_flags::kNewlineBefore) return false;
  switch (t.kind) {
    case TokenKind::kIdentifier:
    case TokenKind::kString:
    case TokenKind::kNumber:
    case TokenKind::kBigInt:
    case TokenKind::kThis:
    case TokenKind::kNull:
    case TokenKind::kTrue:
    case TokenKind::kFalse:
    case TokenKind::kFunction:
    case TokenKind::kClass:
    case TokenKind::kNew:
    case TokenKind::kSuper:
    case TokenKind::kImport:
    case TokenKind::kTypeof:
    case TokenKind::kVoid:
    case TokenKind::kDelete:
      // `await of` may be a for-of head; an escaped `o\u0066` is a name.
      return !(t.kind == TokenKind::kIdentifier && !(t.flags & token_flags::kEscaped) &&
               (t.value == "of" || t.value == "in"));
    case TokenKind::kLBrace:
    case TokenKind::kBang:
    case TokenKind::kTilde:
      // TypeScript takes only a word or a literal for an operand here
      // (`await!` asserts a name).
      return !ts_;
    // Tokens that could continue an expression as well as start one leave `await` a name: `await +
    // 0` is a sum, `await [x]` a member access and a template after it a tagged one.
    default: return false;
  }
}

// A run of prefix operators (`!!x`, `typeof typeof x`, `await await x`)
// is read in a loop: the operators wait on the scratch stack for their
// operand and take it innermost first, so a run of any length costs no
// recursion. The operand alone, the common case, costs no loop.
Node* Parser::parse_unary() {
  if (!at_unary_operator()) return parse_postfix();
  size_t pending = mark();
  while (at_unary_operator()) {
    uint32_t start = pos();
    TokenKind op = kind();
    Node* n;
    if (op == TokenKind::kIdentifier) {  // await
      // An await expression at the top level of a file that may be a
      // script makes it a module: a later `await + 0` awaits too.
      if (!(ctx_ & ctx::kAwait)) module_ = true;
      // As with yield, the error is recorded and the offset below is kept, for parentheses that
      // turn out to be parameters.
      if (ctx_ & ctx::kParams) report(start, msg::kYieldInParameter);
      last_yield_or_await_ = start;
      n = make<AwaitExpression>(NodeKind::kAwaitExpression, start);
    } else if (op == TokenKind::kPlusPlus || op == TokenKind::kMinusMinus) {
      n = make<UpdateExpression>(NodeKind::kUpdateExpression, start);
      n->flags |= node_flags::kPrefix;
    } else {
      n = make<UnaryExpression>(NodeKind::kUnaryExpression, start);
    }
    if (op != TokenKind::kIdentifier) n->op = static_cast<uint8_t>(op);
    push(n);
    next();
  }
  // Postfix forms bind tighter than any prefix, so `-a.b` negates the member and `typeof f()`
  // looks at the call's result.
  Node* result = parse_postfix();
  // For `typeof -x` the `-` was pushed last: it comes off first and takes x, and then `typeof`
  // takes the finished negation.
  while (scratch_.size() > pending) {
    Node* n = scratch_.back();
    scratch_.pop_back();
    if (n->kind == NodeKind::kAwaitExpression) {
      static_cast<AwaitExpression*>(n)->argument = result;
    } else if (n->kind == NodeKind::kUpdateExpression) {
      static_cast<UpdateExpression*>(n)->argument = result;
      // Checked here because the operand is known only now: `++a.b` is fine, while `++-a` brings a
      // unary expression as its target.
      if (!is_simple_target(result)) report(result->span.start, msg::kInvalidUpdateTarget);
    } else {
      static_cast<UnaryExpression*>(n)->argument = result;
      if (result->kind == NodeKind::kArrowFunctionExpression) fail(result->span.start, msg::kUnexpectedToken);
      // Strict code may not delete a plain name, and parentheses do not hide it: `delete ((x))` is
      // reported like `delete x`, while `delete x.y` is not.
      if (n->op == static_cast<uint8_t>(TokenKind::kDelete) && (ctx_ & ctx::kStrict)) {
        const Node* target = result;
        while (target->kind == NodeKind::kParenthesizedExpression) {
          target = static_cast<const ParenthesizedExpression*>(target)->expression;
        }
        if (target->kind == NodeKind::kIdentifier) report(n->span.start, msg::kStrictDelete);
      }
    }
    result = finish(n);
  }
  return result;
}

[[gnu::always_inline]] inline Node* Parser::parse_postfix() {
  uint32_t start = pos();
  Node* expr = parse_primary();
  // An arrow function takes no call, member access or `++` after it: in `x => x` followed by `(1)`
  // the parentheses are not its arguments.
  if (expr->kind == NodeKind::kArrowFunctionExpression) return expr;
  // Saves the call for an operand that nothing follows. A token that parse_call_tail learns to
  // handle has to be listed here too, or it will not be reached from an ordinary operand.
  switch (kind()) {
    case TokenKind::kDot:
    case TokenKind::kQuestionDot:
    case TokenKind::kLBracket:
    case TokenKind::kLParen:
    case TokenKind::kNoSubstitutionTemplate:
    case TokenKind::kTemplateHead: expr = parse_call_tail(expr, start, false); break;
    case TokenKind::kLt:
    case TokenKind::kShl:
    case TokenKind::kBang:
      // Type arguments and the non-null assertion.
      if (ts_) expr = parse_call_tail(expr, start, false);
      break;
    default: break;
  }
  // A `++` on a new line is the prefix of the next statement, as in `a` followed by `++b` on the
  // line below. Without kPrefix the node stands for the postfix form.
  if ((at(TokenKind::kPlusPlus) || at(TokenKind::kMinusMinus)) && !newline_before()) {
    if (!is_simple_target(expr)) report(expr->span.start, msg::kInvalidUpdateTarget);
    auto* n = make<UpdateExpression>(NodeKind::kUpdateExpression, start);
    n->op = static_cast<uint8_t>(kind());
    n->argument = expr;
    next();
    return finish(n);
  }
  return expr;
}

// Each round wraps what has been read so far in one more node, all with the same start: `a.b(c)`
// becomes a member access and then a call whose callee is that access. With no_call set, which
// parse_new does, the loop stops at `(` and refuses `?.`.
Node* Parser::parse_call_tail(Node* expr, uint32_t start, bool no_call) {
  // Set by the first `?.` and not cleared: the whole tail then gets one ChainExpression around it,
  // so in `a?.b.c` the wrapper includes the `.c`.
  bool chain = false;
  for (;;) {
    switch (kind()) {
      case TokenKind::kDot: {
        next();
        auto* m = make<MemberExpression>(NodeKind::kMemberExpression, start);
        m->object = expr;
        if (at(TokenKind::kPrivateName)) {
          m->property = identifier_from_token(NodeKind::kPrivateIdentifier);
          next();
        } else {
          m->property = parse_identifier_name();
        }
        expr = finish(m);
        break;
      }
      case TokenKind::kQuestionDot: {
        if (no_call) {
          fail_unexpected();
          return expr;
        }
        chain = true;
        next();
        // `?.` has three forms: a call as in `a?.(x)`, an index as in `a?.[i]`, and a name as in
        // `a?.b`. The first is tried here, together with type arguments.
        if (at(TokenKind::kLParen) || (ts_ && at_type_arguments())) {
          auto* c = make<CallExpression>(NodeKind::kCallExpression, start);
          c->flags |= node_flags::kOptional;
          c->callee = expr;
          if (at_type_arguments()) c->type_arguments = parse_type_arguments();
          c->arguments = parse_arguments();
          expr = finish(c);
        } else {
          auto* m = make<MemberExpression>(NodeKind::kMemberExpression, start);
          m->flags |= node_flags::kOptional;
          m->object = expr;
          if (eat(TokenKind::kLBracket)) {
            m->flags |= node_flags::kComputed;
            ContextScope with_in(*this);
            ctx_ |= ctx::kIn;
            m->property = parse_expression();
            expect(TokenKind::kRBracket);
          } else if (at(TokenKind::kPrivateName)) {
            m->property = identifier_from_token(NodeKind::kPrivateIdentifier);
            next();
          } else {
            m->property = parse_identifier_name();
          }
          expr = finish(m);
        }
        break;
      }
      case TokenKind::kLBracket: {
        next();
        auto* m = make<MemberExpression>(NodeKind::kMemberExpression, start);
        m->flags |= node_flags::kComputed;
        m->object = expr;
        {
          // Within brackets `in` is an operator again, even in a for head, as in `x[a in b]`. The
          // scope ends before the `]` is consumed, so the rest of the tail is read under the outer
          // rule.
          ContextScope with_in(*this);
          ctx_ |= ctx::kIn;
          m->property = parse_expression();
        }
        expect(TokenKind::kRBracket);
        expr = finish(m);
        break;
      }
      case TokenKind::kLParen: {
        // In `new a.b(c)` the parentheses belong to `new`, so they are left for parse_new.
        if (no_call) goto done;
        auto* c = make<CallExpression>(NodeKind::kCallExpression, start);
        c->callee = expr;
        c->arguments = parse_arguments();
        expr = finish(c);
        break;
      }
      case TokenKind::kNoSubstitutionTemplate:
      case TokenKind::kTemplateHead: {
        // The language allows no template directly after an optional chain, as in a?.b followed by
        // a backquote.
        if (chain) {
          fail(pos(), msg::kOptionalChainTemplate);
          return expr;
        }
        auto* t = make<TaggedTemplateExpression>(NodeKind::kTaggedTemplateExpression, start);
        t->tag = expr;
        t->quasi = parse_template(true);
        expr = finish(t);
        break;
      }
      case TokenKind::kBang: {
        // In JavaScript `!` is only a prefix, and even in TypeScript one on a new line begins the
        // next statement.
        if (!ts_ || newline_before()) goto done;
        next();
        size_t m = mark();
        push(expr);
        expr = ts_node(NodeKind::kTSNonNullExpression, start, m);
        break;
      }
      // `<<` can open type arguments whose first type is itself generic, as in `f<<T>(x: T) =>
      // T>(g)`.
      case TokenKind::kShl:
      case TokenKind::kLt: {
        if (!ts_) goto done;
        Node* args = try_type_arguments_in_expression();
        // No type arguments were found, so the token is a comparison or a shift and is left for
        // parse_binary.
        if (args == nullptr) goto done;
        if (at(TokenKind::kLParen) && !no_call) {
          auto* c = make<CallExpression>(NodeKind::kCallExpression, start);
          c->callee = expr;
          c->type_arguments = args;
          c->arguments = parse_arguments();
          expr = finish(c);
        } else if ((at(TokenKind::kNoSubstitutionTemplate) || at(TokenKind::kTemplateHead)) && !chain) {
          auto* t = make<TaggedTemplateExpression>(NodeKind::kTaggedTemplateExpression, start);
          t->tag = expr;
          t->type_arguments = args;
          t->quasi = parse_template(true);
          expr = finish(t);
        } else {
          // An instantiation expression (`f<T>`); after `new` the callee's
          // type arguments.
          size_t m = mark();
          // The order on the stack is the order of the children, and parse_new relies on it when
          // it reads the callee from children[0] and the type arguments from children[1].
          push(expr);
          push(args);
          expr = ts_node(NodeKind::kTSInstantiationExpression, start, m);
        }
        break;
      }
      default: goto done;
    }
    // Stops the loop once an error is set, before another node is built on what may be an
    // incomplete expression.
    if (failed()) return expr;
  }
done:
  if (chain) {
    auto* c = make<ChainExpression>(NodeKind::kChainExpression, start);
    c->expression = expr;
    return finish(c);
  }
  return expr;
}

NodeList Parser::parse_arguments() {
  expect(TokenKind::kLParen);
  ContextScope with_in(*this);
  ctx_ |= ctx::kIn;
  size_t m = mark();
  // The test for `)` comes after each comma, so `f(a,)` has one argument. Testing failed() as well
  // ends the loop where an error keeps the `)` from being reached.
  while (!at(TokenKind::kRParen) && !failed()) {
    if (at(TokenKind::kEllipsis)) {
      auto* s = make<SpreadElement>(NodeKind::kSpreadElement, pos());
      next();
      s->argument = parse_assignment();
      push(finish(s));
    } else {
      push(parse_assignment());
    }
    if (!eat(TokenKind::kComma)) break;
  }
  NodeList args = list_from(m);
  expect(TokenKind::kRParen);
  return args;
}

Node* Parser::parse_primary() {
  uint32_t start = pos();
  switch (kind()) {
    case TokenKind::kIdentifier: {
      if (at_word("async")) return parse_async_primary();
      Node* id = parse_identifier_reference();
      // A lone name before `=>` is a parameter, so it is turned from a reference into a binding
      // first. A line break before the `=>` rules the arrow out.
      if (at(TokenKind::kArrow) && !newline_before()) {
        if (!to_binding(id)) fail(start, msg::kBadArrowParameter);
        size_t m = mark();
        push(id);
        return parse_arrow_body(start, list_from(m), false);
      }
      return id;
    }
    case TokenKind::kThis: next(); return finish(make<Node>(NodeKind::kThisExpression, start));
    case TokenKind::kNull: next(); return finish(make<Node>(NodeKind::kNullLiteral, start));
    case TokenKind::kTrue:
    case TokenKind::kFalse: {
      auto* n = make<Node>(NodeKind::kBooleanLiteral, start);
      // Has to be read before next() moves off the token.
      if (at(TokenKind::kTrue)) n->flags |= node_flags::kTrue;
      next();
      return finish(n);
    }
    case TokenKind::kNumber:
    case TokenKind::kBigInt: return parse_numeric_literal();
    case TokenKind::kString: return parse_string_literal();
    case TokenKind::kNoSubstitutionTemplate:
    case TokenKind::kTemplateHead: return parse_template(false);
    // Where an operand is expected a slash cannot be division, so `/` and `/=` both begin a
    // regular expression, as in `/=a/`.
    case TokenKind::kSlash:
    case TokenKind::kSlashEq: return parse_regex();
    case TokenKind::kLParen: return parse_paren_or_arrow();
    case TokenKind::kLBracket: return parse_array_literal();
    case TokenKind::kLBrace: return parse_object_literal();
    case TokenKind::kFunction: return parse_function(start, NodeKind::kFunctionExpression, false, true);
    case TokenKind::kClass: return parse_class(start, NodeKind::kClassExpression, {}, true);
    case TokenKind::kAt: {
      NodeList decorators = parse_decorators();
      // In an expression, decorators can stand only before a class.
      if (!at(TokenKind::kClass)) {
        fail_unexpected();
        return error_node();
      }
      return parse_class(start, NodeKind::kClassExpression, decorators, true);
    }
    case TokenKind::kNew: return parse_new();
    case TokenKind::kSuper: return parse_super();
    case TokenKind::kImport: return parse_import_expression();
    case TokenKind::kPrivateName: {
      // Only as the left operand of `in`.
      Identifier* id = identifier_from_token(NodeKind::kPrivateIdentifier);
      next();
      if (!at(TokenKind::kIn)) fail(start, msg::kPrivateNameIn);
      return id;
    }
    case TokenKind::kLt:
      // TypeScript comes first, so in a file with both ts_ and jsx it is parse_ts_angle_bracket
      // that receives the `<`.
      if (ts_) return parse_ts_angle_bracket(start);
      if (kind_.jsx) return parse_jsx_element(start, JsxAfter::kCode);
      break;
    default: break;
  }
  fail_unexpected();
  return error_node();
}

Node* Parser::parse_async_primary() {
  uint32_t start = pos();
  // Made before the meaning is known: the tokens that follow decide whether it ends up as a
  // callee, a parameter or a plain name, or goes unused because `async` was a modifier.
  Identifier* id = identifier_from_token(NodeKind::kIdentifier);
  next();
  // With a line break after it, `async` is a name and the function on the next line starts a
  // statement of its own.
  if (at(TokenKind::kFunction) && !newline_before()) {
    return parse_function(start, NodeKind::kFunctionExpression, true, true);
  }
  if (at(TokenKind::kIdentifier) && !newline_before() &&
      (!ts_ || (peek().kind == TokenKind::kArrow && !(peek().flags & token_flags::kNewlineBefore)))) {
    // async x => ...; in TypeScript only before `=>`, as `async as T` and
    // `async satisfies T` use async as a name.
    Node* param = parse_identifier_reference();
    if (!at(TokenKind::kArrow) || newline_before()) {
      fail_unexpected();
      return error_node();
    }
    if (!to_binding(param)) fail(param->span.start, msg::kBadArrowParameter);
    size_t m = mark();
    push(param);
    return parse_arrow_body(start, list_from(m), true);
  }
  if (ts_ && (at(TokenKind::kLt) || at(TokenKind::kLParen)) && !newline_before()) {
    // `<` is tried as an arrow function at once, while `(` is tried only if the guess does not
    // rule one out. A null result falls through to the readings below.
    if (at(TokenKind::kLt) || guess_ts_arrow() != ArrowGuess::kNo) {
      if (Node* fn = try_ts_arrow(start, true)) return fn;
    }
  }
  if (at(TokenKind::kLParen) && !newline_before()) {
    // async(...) is a call unless `=>` follows.
    NodeList args = parse_arguments();
    if (at(TokenKind::kArrow) && !newline_before()) {
      // The arguments were read as expressions, so a yield or await in them could not be refused
      // then. An offset past start lies within what are now parameters, as in `async (a = await b)
      // => 1`. UINT32_MAX needs its own test because it exceeds any start.
      if (last_yield_or_await_ != UINT32_MAX && last_yield_or_await_ > start) {
        report(last_yield_or_await_, msg::kYieldInParameter);
      }
      for (uint32_t i = 0; i < args.size; ++i) {
        Node* a = args[i];
        // A call may spread anywhere, but as a parameter the rest element has to be the last:
        // `async (...a, b) => 1` fails.
        if (a->kind == NodeKind::kSpreadElement && i + 1 != args.size) fail(a->span.start, msg::kRestNotLast);
        if (!to_binding(a)) fail(a->span.start, msg::kBadArrowParameter);
      }
      // `{a = 1}` is an error as an object but valid as a parameter, so an offset found within
      // these parentheses is settled.
      if (cover_init_offset_ != UINT32_MAX && cover_init_offset_ >= start) cover_init_offset_ = UINT32_MAX;
      return parse_arrow_body(start, args, true);
    }
    auto* c = make<CallExpression>(NodeKind::kCallExpression, start);
    c->callee = id;
    c->arguments = args;
    return finish(c);
  }
  if (at(TokenKind::kArrow) && !newline_before()) {
    // `async => x`: a parameter named async.
    id->kind = NodeKind::kBindingIdentifier;
    size_t m = mark();
    push(id);
    // The last argument is false because `async` is the parameter here and not a modifier.
    return parse_arrow_body(start, list_from(m), false);
  }
  return id;
}

Node* Parser::parse_paren_or_arrow() {
  uint32_t start = pos();
  if (ts_) {
    ArrowGuess guess = guess_ts_arrow();
    // At the start of a conditional's branch even a certain guess goes through the attempt below,
    // because the `:` after the `)` may be the conditional's own.
    if (guess == ArrowGuess::kYes && start != no_return_type_at_) return parse_ts_arrow(start, false, nullptr);
    if (guess != ArrowGuess::kNo) {
      if (Node* fn = try_ts_arrow(start, false)) return fn;
    }
  }
  next();  // (
  ContextScope with_in(*this);
  ctx_ |= ctx::kIn;
  // Empty parentheses mean something only as the parameter list of an arrow function.
  if (at(TokenKind::kRParen)) {
    next();
    if (!at(TokenKind::kArrow) || newline_before()) {
      fail_unexpected();
      return error_node();
    }
    return parse_arrow_body(start, {}, false);
  }
  // The contents are read as expressions, as the `=>` that would make them parameters comes after
  // the `)`. Once it is seen, to_binding converts each of them.
  size_t m = mark();
  bool arrow_only = false;  // a rest element or a trailing comma
  for (;;) {
    if (at(TokenKind::kEllipsis)) {
      auto* r = make<RestElement>(NodeKind::kRestElement, pos());
      next();
      // `...` cannot start an expression in parentheses, so its target is read as a binding
      // straight away. Leaving the loop makes it the last: the next token has to be `)`.
      r->argument = parse_binding_target();
      push(finish(r));
      arrow_only = true;
      break;
    }
    push(parse_assignment());
    if (!at(TokenKind::kComma) || failed()) break;
    next();
    if (at(TokenKind::kRParen)) {
      arrow_only = true;
      break;
    }
  }
  expect(TokenKind::kRParen);
  if (at(TokenKind::kArrow) && !newline_before()) {
    NodeList params = list_from(m);
    for (Node* p : params) {
      if (!to_binding(p)) fail(p->span.start, msg::kBadArrowParameter);
    }
    // The same check as for async arrows: `(a = yield) => 1` is refused once the `=>` has shown
    // that these are parameters.
    if (last_yield_or_await_ != UINT32_MAX && last_yield_or_await_ > start) {
      report(last_yield_or_await_, msg::kYieldInParameter);
    }
    if (cover_init_offset_ != UINT32_MAX && cover_init_offset_ >= start) cover_init_offset_ = UINT32_MAX;
    return parse_arrow_body(start, params, false);
  }
  if (arrow_only) {
    fail_unexpected();
    // The entries are dropped so that an enclosing list does not take them for its own.
    scratch_.resize(m);
    return error_node();
  }
  Node* inner;
  if (scratch_.size() - m == 1) {
    inner = scratch_[m];
    scratch_.resize(m);
  } else {
    // The `)` has been consumed by now, so the span is set by hand from the first and last items
    // to leave the parentheses out: in `(a, b)` at offset 0 it is 1 to 5.
    auto* seq = make<SequenceExpression>(NodeKind::kSequenceExpression, scratch_[m]->span.start);
    seq->span.end = scratch_.back()->span.end;
    seq->expressions = list_from(m);
    inner = seq;
  }
  auto* p = make<ParenthesizedExpression>(NodeKind::kParenthesizedExpression, start);
  p->expression = inner;
  return finish(p);
}

Node* Parser::parse_new() {
  uint32_t start = pos();
  next();  // new
  if (at(TokenKind::kDot)) {
    next();
    auto* meta = make<Identifier>(NodeKind::kIdentifier, start);
    meta->name = "new";
    // The end is the length of `new` past start, as the `.` has been consumed by the time the node
    // is made.
    meta->span.end = start + 3;
    if (!at_word("target")) {
      fail_unexpected();
      return error_node();
    }
    if (!(ctx_ & ctx::kFunction)) report(start, msg::kNewTargetOutsideFunction);
    auto* mp = make<MetaProperty>(NodeKind::kMetaProperty, start);
    mp->meta = meta;
    mp->property = parse_identifier_name();
    return finish(mp);
  }
  // `new new new x` recurses through parse_primary without passing parse_assignment, so the depth
  // is counted here too.
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  uint32_t callee_start = pos();
  Node* callee;
  // `new super()` is refused but `new super.A()` is not, which takes a look at the token after
  // `super`.
  if (at(TokenKind::kImport) || (at(TokenKind::kSuper) && peek().kind == TokenKind::kLParen)) {
    fail_unexpected();
    return error_node();
  }
  callee = parse_primary();
  if (callee->kind == NodeKind::kArrowFunctionExpression) {
    fail(callee->span.start, msg::kUnexpectedToken);
    return callee;
  }
  // Reads members and type arguments but stops at `(`. In `new new A()(x)` the inner `new` takes
  // the first pair of parentheses and the outer one the second.
  callee = parse_call_tail(callee, callee_start, true);
  auto* n = make<NewExpression>(NodeKind::kNewExpression, start);
  if (callee->kind == NodeKind::kTSInstantiationExpression) {
    // new C<T>(...): the type arguments are the expression's own.
    auto* inst = static_cast<TSNode*>(callee);
    callee = inst->children[0];
    n->type_arguments = inst->children[1];
  }
  n->callee = callee;
  // Arguments are optional, as in `new A`. What follows them, such as the `.b` of `new A().b`, is
  // left for the caller.
  if (at(TokenKind::kLParen)) n->arguments = parse_arguments();
  return finish(n);
}

Node* Parser::parse_super() {
  uint32_t start = pos();
  next();
  // `super` is not a value: it needs a call or a member access after it, which the caller then
  // builds around this node.
  if (!at(TokenKind::kLParen) && !at(TokenKind::kDot) && !at(TokenKind::kLBracket)) {
    fail_unexpected();
    return error_node();
  }
  // The two forms have separate permissions: kSuperCall for `super(...)` and kSuper for `super.x`
  // and `super[x]`.
  if (at(TokenKind::kLParen)) {
    if (!(ctx_ & ctx::kSuperCall)) report(start, msg::kSuperCallOutsideConstructor);
  } else if (!(ctx_ & ctx::kSuper)) {
    report(start, msg::kSuperOutsideMethod);
  }
  return finish(make<Node>(NodeKind::kSuper, start));
}

Node* Parser::parse_import_expression() {
  uint32_t start = pos();
  next();  // import
  if (eat(TokenKind::kDot)) {
    auto* meta = make<Identifier>(NodeKind::kIdentifier, start);
    meta->name = "import";
    meta->span.end = start + 6;
    if (!at_word("meta")) {
      fail_unexpected();
      return error_node();
    }
    note_module_syntax(start, false);
    // Whether the file is a module is looked at after note_module_syntax has run. With
    // kUnambiguous the use is accepted either way.
    if (!module_ && kind_.module_kind != ModuleKind::kUnambiguous) report(start, msg::kImportMetaOutsideModule);
    auto* mp = make<MetaProperty>(NodeKind::kMetaProperty, start);
    mp->meta = meta;
    mp->property = parse_identifier_name();
    return finish(mp);
  }
  if (!at(TokenKind::kLParen)) {
    fail_unexpected();
    return error_node();
  }
  next();
  ContextScope with_in(*this);
  ctx_ |= ctx::kIn;
  auto* n = make<ImportExpression>(NodeKind::kImportExpression, start);
  n->source = parse_assignment();
  // The second test lets `import(a,)` pass as a trailing comma without options; after options one
  // more comma may follow.
  if (eat(TokenKind::kComma) && !at(TokenKind::kRParen)) {
    n->options = parse_assignment();
    eat(TokenKind::kComma);
  }
  expect(TokenKind::kRParen);
  return finish(n);
}

namespace {
// Whether the raw text of an untagged template piece has only valid
// escapes (tagged templates may hold any).
bool template_escapes_valid(std::string_view raw) {
  auto hex = [](char c) { return hex_digit_value(c) >= 0; };
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) continue;
    char e = raw[++i];
    if (e >= '1' && e <= '9') return false;
    // `\0` is the NUL escape unless a digit follows, so `\01` is refused.
    if (e == '0' && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '9') return false;
    if (e == 'x') {
      if (i + 2 >= raw.size() || !hex(raw[i + 1]) || !hex(raw[i + 2])) return false;
    } else if (e == 'u') {
      if (i + 1 < raw.size() && raw[i + 1] == '{') {
        size_t j = i + 2;
        uint32_t cp = 0;
        // Stopping once cp passes 0x10FFFF keeps a long run of digits from overflowing: the
        // largest value reached is 0x10FFFF * 16 + 15, which fits in 32 bits.
        while (j < raw.size() && hex(raw[j]) && cp <= 0x10FFFF) {
          cp = cp * 16 + static_cast<uint32_t>(hex_digit_value(raw[j]));
          ++j;
        }
        if (j == i + 2 || j >= raw.size() || raw[j] != '}' || cp > 0x10FFFF) return false;
      } else {
        for (size_t k = 1; k <= 4; ++k) {
          if (i + k >= raw.size() || !hex(raw[i + k])) return false;
        }
      }
    }
  }
  return true;
}
}  // namespace

Node* Parser::template_element() {
  const Token& token = tok();
  // The offset comes from where the value points, because the token also spans the backquote or
  // `}` before the text. The value therefore has to be a view into source_. For a template at
  // offset 10 that begins with "ab" and then a substitution, the span is 11 to 13.
  auto* q = make<Node>(NodeKind::kTemplateElement, static_cast<uint32_t>(token.value.data() - source_.data()));
  q->span.end = q->span.start + static_cast<uint32_t>(token.value.size());
  if (token.kind == TokenKind::kNoSubstitutionTemplate || token.kind == TokenKind::kTemplateTail) {
    q->flags |= node_flags::kTail;
  }
  return q;
}

Node* Parser::parse_template(bool tagged) {
  DepthGuard guard(*this);
  if (!guard.ok) return error_node();
  auto* t = make<TemplateLiteral>(NodeKind::kTemplateLiteral, pos());
  size_t m = mark();
  for (;;) {
    Node* q = template_element();
    // A tagged template may hold any escape, since its tag can read the raw text.
    if (!tagged && !template_escapes_valid(tok().value)) report(q->span.start, msg::kBadTemplateEscape);
    push(q);
    if (q->flags & node_flags::kTail) break;
    next();
    {
      ContextScope with_in(*this);
      ctx_ |= ctx::kIn;
      push(parse_expression());
    }
    // The expression has to stop exactly at the `}` that closes the substitution, because the
    // rescan starts from that token.
    if (!at(TokenKind::kRBrace)) {
      fail_unexpected();
      break;
    }
    // The `}` was read as an ordinary brace; this reads it again as the start of the next piece, a
    // middle or a tail, which the next round picks up.
    lexer_.rescan_template_continuation();
    if (failed()) break;
  }
  next();
  // The scratch stack holds quasi, expression, quasi, ... : split it.
  size_t count = scratch_.size() - m;
  // Rounding up gives the quasis the odd one: five entries are three quasis and two expressions.
  // An early exit after an expression leaves an even count, and the split still holds.
  uint32_t quasis = static_cast<uint32_t>((count + 1) / 2);
  uint32_t exprs = static_cast<uint32_t>(count / 2);
  t->quasis.data = arena_.make_array<Node*>(quasis);
  t->quasis.size = quasis;
  t->expressions.data = arena_.make_array<Node*>(exprs);
  t->expressions.size = exprs;
  for (size_t i = 0; i < count; ++i) {
    if (i % 2 == 0) {
      t->quasis.data[i / 2] = scratch_[m + i];
    } else {
      t->expressions.data[i / 2] = scratch_[m + i];
    }
  }
  scratch_.resize(m);
  return finish(t);
}

Node* Parser::parse_array_literal() {
  auto* a = make<ArrayExpression>(NodeKind::kArrayExpression, pos());
  next();
  ContextScope with_in(*this);
  ctx_ |= ctx::kIn;
  size_t m = mark();
  while (!at(TokenKind::kRBracket) && !failed()) {
    // A comma where an element could stand is a hole, kept as a null entry that users of the list
    // must expect. In `[a,,b]` the first comma is consumed after a, so the second gives the one
    // hole, and `[a,]` has none.
    if (eat(TokenKind::kComma)) {
      push(nullptr);
      continue;
    }
    bool spread = at(TokenKind::kEllipsis);
    if (spread) {
      auto* s = make<SpreadElement>(NodeKind::kSpreadElement, pos());
      next();
      s->argument = parse_assignment();
      push(finish(s));
    } else {
      push(parse_assignment());
    }
    if (!at(TokenKind::kRBracket)) {
      expect(TokenKind::kComma);
      // `[...a,]` is an array but never a pattern.
      if (spread && at(TokenKind::kRBracket)) a->op = 1;
    }
  }
  a->elements = list_from(m);
  expect(TokenKind::kRBracket);
  return finish(a);
}

Node* Parser::parse_regex() {
  // The slash was lexed as an operator; after the rescan the current token's value is the whole
  // literal, slashes and flags included.
  lexer_.rescan_as_regex();
  if (failed()) return error_node();
  auto* r = make<RegExpLiteral>(NodeKind::kRegExpLiteral, pos());
  std::string_view text = tok().value;
  // The last slash is the closing one, as flags hold none while the pattern may. For `/a[/]b/gi`
  // it is at 6, which gives the pattern `a[/]b` and the flags `gi`.
  size_t slash = text.rfind('/');
  r->pattern = text.substr(1, slash - 1);
  r->regex_flags = text.substr(slash + 1);
  next();
  return finish(r);
}

Node* Parser::parse_numeric_literal() {
  uint32_t start = pos();
  // The flag belongs to the current token, so it is read before next(). The node stores no value:
  // the digits are found through its span.
  if ((tok().flags & token_flags::kLegacyOctal) && (ctx_ & ctx::kStrict)) report(start, msg::kStrictOctal);
  auto* n = make<Node>(at(TokenKind::kNumber) ? NodeKind::kNumericLiteral : NodeKind::kBigIntLiteral, start);
  next();
  return finish(n);
}

Node* Parser::parse_string_literal() {
  auto* s = make<StringLiteral>(NodeKind::kStringLiteral, pos());
  if ((tok().flags & token_flags::kLegacyOctal) && (ctx_ & ctx::kStrict)) report(pos(), msg::kStrictOctal);
  // Without escapes the value is the source text itself, and otherwise a decoded copy in the
  // lexer's arena, so both must outlive the tree.
  s->value = lexer_.decode_string(tok().value, tok().flags & token_flags::kEscaped);
  next();
  return finish(s);
}

}  // namespace tessaron
