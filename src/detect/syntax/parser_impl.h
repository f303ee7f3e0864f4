#pragma once
// The recursive-descent parser shared by the parse_*.cpp files, one per
// grammar area. Not part of the detect interface: use parser.h.
//
// How it is put together:
// - The lexer scans one token at a time when asked (`next()` and the special
//   rescans), so the parser decides what a `/`, a `}` or a `<` means.
// - Context that changes the grammar (in, yield, await, strict, return,
//   super, ...) is a bitset in `ctx_`, saved and restored by ContextScope.
// - Expressions are parsed by precedence level; parenthesised lists, array
//   and object literals are parsed as expressions first and turned into
//   patterns in place (to_binding, to_assignment_target) once `=>` or `=`
//   shows they were parameters or targets. `{a = 1}` outside a pattern is
//   recorded in cover_init_offset_ and refused at the statement's end.
// - A fatal error moves the lexer to the end of the text: every loop then
//   ends by itself and parse() returns an empty Program. Errors about where
//   a construct stands only add a diagnostic.
// - DepthGuard bounds the recursion; every recursive path passes one.
//   The bound is derived from the stack (parse_limits.h, max_parse_depth).
// - Declared names are collected per function and checked for
//   redeclaration when the function's scope closes (parse_scope.cpp).
// Grammar for TypeScript belongs in files of its own (types, declarations),
// entered where the JavaScript grammar meets a TypeScript-only token.
#include <string_view>
#include <unordered_set>
#include <vector>

#include "detect/syntax/arena.h"
#include "detect/syntax/ast.h"
#include "detect/syntax/lexer.h"
#include "detect/syntax/parse_limits.h"
#include "detect/syntax/parser.h"

namespace tessaron {

// Context flags, saved and restored by ContextScope.
namespace ctx {
constexpr uint32_t kIn = 1 << 0;      // `in` is an operator here (off in for-heads)
constexpr uint32_t kYield = 1 << 1;   // inside a generator: yield is an expression
constexpr uint32_t kAwait = 1 << 2;   // inside async code or a module top level
constexpr uint32_t kReturn = 1 << 3;  // return is allowed
constexpr uint32_t kStrict = 1 << 4;
constexpr uint32_t kFunction = 1 << 5;       // inside a non-arrow function (new.target)
constexpr uint32_t kBreak = 1 << 6;          // inside a loop or switch
constexpr uint32_t kContinue = 1 << 7;       // inside a loop
constexpr uint32_t kTopLevel = 1 << 8;       // a statement of the program itself
constexpr uint32_t kMaybeTopAwait = 1 << 9;  // unambiguous top level: `await x` may be module code
constexpr uint32_t kSuper = 1 << 10;         // inside a method: super.x allowed
constexpr uint32_t kParams = 1 << 11;        // inside a parameter list
constexpr uint32_t kSuperCall = 1 << 12;     // inside a derived class's constructor: super() allowed
constexpr uint32_t kLexical = 1 << 13;       // binding names of let/const: `let` refused
constexpr uint32_t kAmbient = 1 << 14;       // TypeScript: a declaration file or `declare`
}  // namespace ctx

class Parser {
 public:
  // Without `early_errors` the parser skips the checks that only produce
  // diagnostics (names, redeclarations, parameters, exports): for callers
  // that discard them. The tree and the decision to give up are the same.
  // `max_depth` 0: the bound is measured from the stack when a parse first
  // nests past kParseDepthFloor.
  // `comments`, when given, receives the comments of the text (see
  // ParseOptions::comments).
  Parser(Arena& arena, std::string_view source, SourceKind kind, ParseLog& log, bool early_errors = true,
         int max_depth = 0, std::vector<CommentSpan>* comments = nullptr);
  Program* parse_program();
  size_t trial_parses() const { return trial_parses_; }

 private:
  friend struct ContextScope;
  friend struct DepthGuard;

  // ---- tokens (parser.cpp)
  const Token& tok() const { return lexer_.token(); }
  TokenKind kind() const { return lexer_.token().kind; }
  bool at(TokenKind k) const { return lexer_.token().kind == k; }
  bool newline_before() const { return lexer_.token().flags & token_flags::kNewlineBefore; }
  uint32_t pos() const { return lexer_.token().start; }
  void next() { lexer_.next(); }
  bool eat(TokenKind k) {
    if (!at(k)) return false;
    next();
    return true;
  }
  void expect(TokenKind k) {
    if (!eat(k)) fail_unexpected();
  }
  // The current token is the identifier `word`, written without escapes.
  bool at_word(std::string_view word) const {
    return at(TokenKind::kIdentifier) && tok().value == word && !(tok().flags & token_flags::kEscaped);
  }
  bool eat_word(std::string_view word) {
    if (!at_word(word)) return false;
    next();
    return true;
  }
  void expect_word(std::string_view word) {
    if (!eat_word(word)) fail_unexpected();
  }
  Token peek();  // the token after the current one, scanned as ordinary code
  // Everything a trial parse may change: rewind() returns the parser to the
  // checkpoint, as if nothing after it had been read (the lexer, the
  // diagnostics and the give-up state, the scratch stack, the arena).
  struct Checkpoint {
    LexerState lexer;
    size_t diagnostics;
    size_t scratch;
    Arena::Mark arena;
    uint32_t cover_init;
    uint32_t last_yield_or_await;
    bool gave_up;
    bool module;
  };
  Checkpoint checkpoint() const {
    return Checkpoint{lexer_.save(),      log_.diagnostics.size(), scratch_.size(), arena_.mark(),
                      cover_init_offset_, last_yield_or_await_,    log_.gave_up,    module_};
  }
  void rewind(const Checkpoint& c) {
    // A limit met in a trial (nesting, tree size) is one the text is past
    // whatever the trial was for: the parse gives up rather than read the
    // same text again another way (which, trial after trial, would cost
    // the bound's depth for every token of a hostile text).
    if (log_.gave_up && !c.gave_up && gave_up_on_limit()) return;
    lexer_.restore(c.lexer);
    log_.diagnostics.resize(c.diagnostics);
    scratch_.resize(c.scratch);
    arena_.rewind(c.arena);
    cover_init_offset_ = c.cover_init;
    last_yield_or_await_ = c.last_yield_or_await;
    log_.gave_up = c.gave_up;
    module_ = c.module;
  }
  bool can_insert_semicolon() const;
  void semicolon();
  bool failed() const { return log_.gave_up; }
  bool gave_up_on_limit() const {
    return !log_.diagnostics.empty() &&
           (log_.diagnostics.back().message == msg::kTooDeep || log_.diagnostics.back().message == msg::kTreeTooLarge);
  }
  void fail(uint32_t offset, std::string_view message) { lexer_.fail(offset, message); }
  void fail_unexpected() { fail(pos(), msg::kUnexpectedToken); }
  void report(uint32_t offset, std::string_view message);

  // ---- nodes and lists (parser.cpp)
  template <class T>
  T* make(NodeKind k, uint32_t start) {
    T* n = arena_.make<T>();
    n->kind = k;
    n->span.start = start;
    n->span.end = start;
    return n;
  }
  template <class T>
  T* finish(T* n) {
    n->span.end = lexer_.prev_end();
    return n;
  }
  size_t mark() const { return scratch_.size(); }
  void push(Node* n) { scratch_.push_back(n); }
  NodeList list_from(size_t mark);
  Node* error_node();
  // An identifier node of the current token; does not advance.
  Identifier* identifier_from_token(NodeKind k) {
    Identifier* n = make<Identifier>(k, tok().start);
    n->name = tok().value;
    n->span.end = tok().end;
    return n;
  }

  // ---- statements (parse_stmt.cpp)
  void parse_body(NodeList& directives, NodeList& body, TokenKind end, bool& strict);
  // Where a statement stands: in a statement list, as the body of an if
  // (where sloppy code may still declare a function), or as the body of a
  // loop, with or label.
  // kLabelled is the body of a label that itself stands in a list: a
  // function may be labelled there, but not in the other positions.
  enum class StatementPosition { kList, kIf, kBody, kLabelled };
  Node* parse_statement(StatementPosition where = StatementPosition::kList);
  Node* parse_block(bool new_scope = true);
  Node* parse_variable_declaration(uint32_t start, DeclarationKind k, bool in_for);
  Node* parse_for(uint32_t start);
  Node* parse_expression_statement(uint32_t start, StatementPosition where);
  Node* parse_switch(uint32_t start);
  Node* parse_try(uint32_t start);
  bool at_lexical_declaration();
  bool at_using_declaration();
  bool at_await_using_declaration();
  // For-heads: `using of` that declares `of`; `async of` that is a target.
  bool using_binds_of();
  bool let_ends_its_line();
  bool async_of_is_target();
  void check_cover_init();

  // ---- expressions (parse_expr.cpp)
  Node* parse_expression();
  Node* parse_assignment();
  Node* parse_yield();
  Node* parse_conditional_test();
  Node* parse_conditional_branches(uint32_t start, Node* test);
  Node* parse_binary(Node* left, int min_precedence);
  Node* parse_unary();
  // The current token is a prefix operator: delete void typeof + - ~ ! ++
  // -- or the await operator.
  bool at_unary_operator() {
    switch (kind()) {
      case TokenKind::kDelete:
      case TokenKind::kVoid:
      case TokenKind::kTypeof:
      case TokenKind::kPlus:
      case TokenKind::kMinus:
      case TokenKind::kTilde:
      case TokenKind::kBang:
      case TokenKind::kPlusPlus:
      case TokenKind::kMinusMinus: return true;
      case TokenKind::kIdentifier: return at_await_expression();
      default: return false;
    }
  }
  Node* parse_postfix();
  Node* parse_call_tail(Node* expr, uint32_t start, bool no_call);
  Node* parse_primary();
  // The identifier at the current token, as an expression. Inline: it is
  // the most common operand, and a call would cost more than its work.
  Node* parse_identifier_reference() {
    Identifier* id = identifier_from_token(NodeKind::kIdentifier);
    check_identifier_name(id->name, id->span.start, tok().flags & token_flags::kEscaped, false);
    next();
    return id;
  }
  Node* parse_async_primary();
  Node* parse_paren_or_arrow();
  Node* parse_new();
  Node* parse_super();
  Node* parse_import_expression();
  NodeList parse_arguments();
  Node* parse_template(bool tagged);
  // The TemplateElement of the current template token (its raw text, kTail on
  // the last one); the token is not consumed.
  Node* template_element();
  Node* parse_array_literal();
  Node* parse_regex();
  Node* parse_string_literal();
  // A number or bigint token (a legacy octal is an error in strict code).
  Node* parse_numeric_literal();
  // Any identifier or keyword, as an Identifier (a member's name, for one:
  // inline for the same reason).
  Node* parse_identifier_name() {
    if (at(TokenKind::kIdentifier) || is_keyword(kind())) {
      Identifier* id = identifier_from_token(NodeKind::kIdentifier);
      next();
      return id;
    }
    fail_unexpected();
    return error_node();
  }
  // The current token starts an await expression (most identifiers are
  // told apart by their length, inline).
  bool at_await_expression() { return tok().value.size() == 5 && at_word("await") && await_is_operator(); }
  // The `await` at the current token is the operator, not an identifier.
  bool await_is_operator();
  bool starts_expression(TokenKind k) const;

  // ---- objects, patterns and the cover grammar (parse_pattern.cpp)
  Node* parse_object_literal();
  Node* parse_property_key(uint32_t& flags, bool allow_private);
  bool at_property_key_start() const;
  // Inline, like parse_identifier_reference: parameters and variables.
  Node* parse_binding_identifier() {
    if (!at(TokenKind::kIdentifier)) {
      fail_unexpected();
      return error_node();
    }
    Identifier* id = identifier_from_token(NodeKind::kBindingIdentifier);
    check_identifier_name(id->name, id->span.start, tok().flags & token_flags::kEscaped, true);
    next();
    return id;
  }
  Node* parse_binding_target();
  Node* parse_binding_element();
  // `...target` in a parameter list or array pattern: the last element,
  // so `closer` must follow.
  Node* parse_binding_rest(TokenKind closer);
  Node* parse_array_binding();
  Node* parse_object_binding();
  bool to_binding(Node* n);
  bool to_assignment_target(Node* n);
  enum class PatternGoal : uint8_t { kBinding, kAssignment };
  bool to_pattern(Node* n, PatternGoal goal);
  bool is_simple_target(const Node* n) const;
  // Early errors of a name (reserved words and the like); nothing to do
  // without early errors, which the inline test settles without a call.
  void check_identifier_name(std::string_view name, uint32_t offset, bool escaped, bool binding) {
    if (early_errors_) check_identifier_name_now(name, offset, escaped, binding);
  }
  void check_identifier_name_now(std::string_view name, uint32_t offset, bool escaped, bool binding);

  // ---- functions and classes (parse_function.cpp)
  Node* parse_function(uint32_t start, NodeKind k, bool is_async, bool name_optional);
  NodeList parse_params();
  // `own_use_strict` is set when the body's prologue says "use strict".
  Node* parse_function_body(uint32_t function_ctx, bool* own_use_strict = nullptr);
  // Early errors of a parameter list: duplicates (when `unique`), and the
  // names strict code refuses (when `strict_names`, for a body that turned
  // strict itself).
  void check_params(const NodeList& params, bool unique, bool strict_names) {
    if (early_errors_) check_params_now(params, unique, strict_names);
  }
  void check_params_now(const NodeList& params, bool unique, bool strict_names);
  static bool simple_params(const NodeList& params);
  Node* parse_arrow_body(uint32_t start, NodeList params, bool is_async);
  Node* parse_method(uint32_t start, bool is_async, bool is_generator, bool is_constructor);
  // A getter takes no parameter, a setter one that is not a rest element
  // (either may have a TypeScript `this` parameter first).
  static bool accessor_params_ok(const NodeList& params, bool getter);
  Node* parse_class(uint32_t start, NodeKind k, NodeList decorators, bool name_optional);
  Node* parse_class_member();
  NodeList parse_decorators();

  // ---- declared names, for redeclaration errors (parse_scope.cpp)
  enum class BindingKind : uint8_t {
    kVar,            // var, and functions at the top of a function or script
    kLexical,        // let, const, using, class, import, module-level functions
    kBlockFunction,  // a function declared in a block (sloppy code may repeat it)
    kParam,
    kCatchSimple,   // catch (e): a var of the same name is tolerated
    kCatchPattern,  // catch ({ e })
  };
  // Nothing to declare without early errors: the inline test settles it
  // without a call.
  // TypeScript merges declarations of one name (interface and class,
  // overloads, namespaces): its files are not checked for redeclarations.
  void declare(const Node* target, BindingKind kind) {
    if (early_errors_ && !ts_) declare_now(target, kind);
  }
  void declare_now(const Node* target, BindingKind kind);
  void open_scope(bool function_scope);
  void close_scope();
  void check_redeclarations(size_t first_entry);
  struct ScopeGuard;

  // ---- modules (parse_module.cpp)
  Node* parse_import_declaration(uint32_t start, bool top_level);
  Node* parse_export_declaration(uint32_t start, bool top_level, NodeList decorators);
  Node* parse_module_source();
  // TypeScript: the `type` of `{ type X }`, consumed when it is a modifier.
  bool eat_specifier_type_modifier();
  bool import_type_is_modifier();  // at the `type` after `import`
  NodeList parse_import_attributes();
  Node* parse_module_export_name();
  void note_module_syntax(uint32_t offset, bool top_level);
  void note_exported(std::string_view name, uint32_t offset);
  void note_exported_bindings(const Node* target);
  // At the end of a module: every name exported once, and every local
  // export (`export { a }`) declared at the top level.
  void check_module_exports(uint32_t program_scope);

  // ---- TypeScript types (parse_ts_type.cpp)
  // A TSNode of kind `k` from `start` whose children are the scratch stack
  // from `m`.
  Node* ts_node(NodeKind k, uint32_t start, size_t m, uint32_t flags = 0) {
    auto* n = make<TSNode>(k, start);
    n->flags = flags;
    n->children = list_from(m);
    return finish(n);
  }
  Node* parse_type();
  Node* parse_type_without_conditional();
  Node* parse_union_type();
  Node* parse_intersection_type();
  Node* parse_type_operator();
  Node* parse_postfix_type();
  Node* parse_primary_type();
  Node* parse_entity_name(uint32_t start);
  Node* parse_type_query();
  Node* parse_import_type();
  Node* parse_function_type();
  bool at_function_type_start();
  Node* parse_type_literal();
  bool at_mapped_type_start();
  Node* parse_mapped_type(uint32_t start);
  Node* parse_type_member();
  bool at_index_signature();
  Node* parse_index_signature(uint32_t start, uint32_t flags);
  Node* parse_tuple_type();
  Node* parse_template_type();
  Node* parse_return_type();
  Node* parse_type_parameters();  // at `<`
  // At `<`; `in_jsx_tag` (the arguments of a TSX element's name) scans
  // the token after the `>` as tag contents.
  // `<<` opens a type argument list too, when its first argument is a
  // generic function type: `Array<<T>(a: T) => T>`.
  bool at_type_arguments() const { return at(TokenKind::kLt) || at(TokenKind::kShl); }
  Node* parse_type_arguments(bool in_jsx_tag = false);
  // Type arguments after an expression, kept only when the token after the
  // `>` allows them (else the `<` is a comparison); null when not kept.
  Node* try_type_arguments_in_expression();
  bool can_follow_type_arguments();
  void expect_greater();
  // One parameter: decorators, accessibility and readonly (a parameter
  // property), `this`, rest, `?`, the type and the default.
  Node* parse_ts_parameter();
  // The signature of a method, call, construct or function type after its
  // start: type parameters, parameters and (after `:`) the return type,
  // pushed onto the scratch stack.
  void push_signature(bool return_type_after_colon);

  // ---- TypeScript expressions and declarations (parse_ts_decl.cpp)
  enum class ArrowGuess : uint8_t { kNo, kYes, kMaybe };
  ArrowGuess guess_ts_arrow();  // at `(`
  // An arrow function with TypeScript parameters and return type, from the
  // `(` (or the `<` of its type parameters); fails when it is not one.
  Node* parse_ts_arrow(uint32_t start, bool is_async, Node* type_parameters);
  // The arrow at `(` (or `<`) when it is one, else null with nothing read.
  Node* try_ts_arrow(uint32_t start, bool is_async);
  Node* parse_ts_angle_bracket(uint32_t start);
  Node* parse_ts_as(Node* left);
  // A TypeScript declaration starting at the current word (type, interface,
  // declare, namespace, abstract...), or null when it does not start one.
  Node* try_ts_declaration(uint32_t start);
  Node* parse_type_alias(uint32_t start, uint32_t flags);
  Node* parse_interface(uint32_t start, uint32_t flags);
  Node* parse_enum(uint32_t start, uint32_t flags);
  Node* parse_module_declaration(uint32_t start, uint32_t flags);
  Node* parse_import_equals(uint32_t start, Node* name, uint32_t flags);
  Node* parse_heritage();
  Node* parse_class_index_signature_or_null(uint32_t start, uint32_t flags);
  static const Node* strip_annotation(const Node* n) {
    return n->kind == NodeKind::kTSAnnotated ? static_cast<const TSAnnotated*>(n)->target : n;
  }

  // ---- JSX (parse_jsx.cpp)
  enum class JsxAfter { kCode, kChild, kTag };
  Node* parse_jsx_element(uint32_t start, JsxAfter after);
  Node* parse_jsx_element_name();
  Node* parse_jsx_name_part();
  Node* parse_jsx_attribute_value();
  void parse_jsx_children();  // pushes the children on the scratch stack
  void jsx_advance(JsxAfter after);

  Arena& arena_;
  std::string_view source_;
  SourceKind kind_;
  ParseLog& log_;
  Lexer lexer_;
  std::vector<Node*> scratch_;
  std::vector<std::string_view> labels_;
  size_t label_base_ = 0;
  uint32_t ctx_ = 0;
  int depth_ = 0;
  int max_depth_ = kParseDepthFloor;
  bool max_depth_measured_ = false;
  // Past max_depth_ for the first time without a bound given: measures the
  // stack, and says whether the current depth is still within the bound.
  bool raise_max_depth();
  bool module_ = false;  // parsed as a module (by kind, or module syntax seen)
  bool early_errors_ = true;
  bool ts_ = false;                    // TypeScript grammar on
  bool no_conditional_types_ = false;  // inside `A extends B` of a conditional type
  // Where the branch before `:` of a conditional starts: an arrow there
  // takes a return type only if a `:` follows it (`a ? (b): T => c : d`).
  uint32_t no_return_type_at_ = UINT32_MAX;
  // Offsets of `(` and `<` where a TypeScript trial parse failed: never
  // tried twice, so nested trials cannot take exponential time. An arrow
  // and a type argument list are separate trials at one `<` (`async<T>;`).
  // The same holds for the other lookaheads that read a whole construct:
  // the parameter pattern after a type's `(` (a function type or not,
  // remembered either way) and the constraint of `infer X extends C`
  // (whether a conditional type may follow changes its outcome).
  enum class Trial : uint8_t {
    kArrow,
    kTypeArguments,
    kFunctionTypeNo,
    kFunctionTypeYes,
    kInferConstraint,
    kInferConstraintNoConditional,
  };
  std::unordered_set<uint64_t> failed_trials_;
  static uint64_t trial_key(uint32_t offset, Trial t) { return (uint64_t{offset} << 3) | static_cast<uint64_t>(t); }
  bool trial_failed_at(uint32_t offset, Trial t) const { return failed_trials_.count(trial_key(offset, t)) != 0; }
  void note_failed_trial(uint32_t offset, Trial t) { failed_trials_.insert(trial_key(offset, t)); }
  // How many trial parses began (ParseResult::trial_parses).
  size_t trial_parses_ = 0;
  bool in_derived_class_ = false;  // parsing the body of a class with `extends`
  // Where the last yield or await expression started, so that a
  // parenthesised list that turns into arrow parameters can tell whether it
  // held one.
  uint32_t last_yield_or_await_ = UINT32_MAX;
  std::vector<const Identifier*> names_;  // scratch for check_params
  // Declared names of the open function scopes, innermost last, and the
  // scopes they were declared in (see parse_scope.cpp).
  struct DeclaredName {
    std::string_view name;
    uint32_t hash;  // of the name: sorting by it groups equal names cheaply
    uint32_t offset;
    uint32_t scope;
    BindingKind kind;
    bool strict;
  };
  struct ScopeRecord {
    uint32_t parent;
    bool function_scope;
    size_t first_entry;  // for a function scope: its first DeclaredName
  };
  std::vector<DeclaredName> declared_;
  std::vector<ScopeRecord> scopes_;
  uint32_t scope_ = UINT32_MAX;  // the innermost open scope
  std::vector<uint64_t> order_;  // scratch for check_redeclarations: hash, index
  struct NamedOffset {
    std::string_view name;
    uint32_t offset;
  };
  std::vector<NamedOffset> exported_;        // names a module exports
  std::vector<NamedOffset> export_locals_;   // locals of `export { a }` without from
  uint32_t cover_init_offset_ = UINT32_MAX;  // pending `{a = 1}` outside a pattern
};

// Opens a scope for declared names and closes it (checking the names of a
// function scope) when it goes out of scope. Scopes serve only the
// redeclaration diagnostics: without early errors none is opened, and no
// name is declared (scope_ stays UINT32_MAX).
struct Parser::ScopeGuard {
  ScopeGuard(Parser& p, bool function_scope) : parser(p) {
    if (p.early_errors_) p.open_scope(function_scope);
  }
  ~ScopeGuard() {
    if (parser.early_errors_) parser.close_scope();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  Parser& parser;
};

// Restores the context flags when it goes out of scope.
struct ContextScope {
  explicit ContextScope(Parser& p) : parser(p), saved(p.ctx_) {}
  ~ContextScope() { parser.ctx_ = saved; }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
  Parser& parser;
  uint32_t saved;
};

// Counts one level of nesting; past the bound the parser gives up.
struct DepthGuard {
  explicit DepthGuard(Parser& p) : parser(p) {
    if (++p.depth_ > p.max_depth_ && !p.raise_max_depth()) {
      ok = false;
      p.fail(p.pos(), msg::kTooDeep);
    }
  }
  ~DepthGuard() { --parser.depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  Parser& parser;
  bool ok = true;
};

}  // namespace tessaron
