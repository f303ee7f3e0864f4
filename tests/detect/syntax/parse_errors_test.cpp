// What the parser gives up on, and what it only reports while building the
// whole tree.
#include <gtest/gtest.h>

#include "detect/syntax/dump.h"
#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::outcome;

// The expected text is "ok", the message of a diagnostic, or "gave up: " and the message that
// stopped the parser.
struct OutcomeCase {
  std::string_view source;
  std::string_view outcome;
};

TEST(ParseErrorsTest, UnrecoverableErrorsGiveAnEmptyProgram) {
  // Some of these are wrong only because of what does not follow. `({a = 1})` could still become a
  // pattern before `=` or `=>`, so the parser can reject it only once neither comes. An arrow
  // function with a block body is complete at its `}`, so no operator or call may continue it, as
  // in `a => {} + 1` and `async () => {}()`.
  static constexpr OutcomeCase kCases[] = {
      {"a = (1", "gave up: unexpected token"},
      {"foo bar", "gave up: missing semicolon"},
      {"(a, b) =>", "gave up: unexpected token"},
      {"x = () => {} / 1", "gave up: unexpected token"},
      {"({a = 1})", "gave up: shorthand property with initializer outside a pattern"},
      {"x = {a = 1}", "gave up: shorthand property with initializer outside a pattern"},
      {"(a.b) => 1", "gave up: invalid arrow function parameter"},
      {"((a)) => 1", "gave up: invalid arrow function parameter"},
      {"a => {} + 1", "gave up: unexpected token"},
      {"async () => {}()", "gave up: missing semicolon"},
      {"throw\nx", "gave up: line break after throw"},
      {"\"unterminated", "gave up: unterminated string literal"},
      {"'a\nb'", "gave up: unterminated string literal"},
      {"`unterminated", "gave up: unterminated template literal"},
      {"`${a`", "gave up: unterminated template literal"},
      {"/unterminated", "gave up: unterminated regular expression"},
      {"/* unterminated", "gave up: unterminated comment"},
      {"a?.b`c`", "gave up: tagged template in an optional chain"},
      {"new a?.b()", "gave up: unexpected token"},
      {"let x = 1 2", "gave up: missing semicolon"},
      {"1_", "gave up: invalid number literal"},
      {"1__0", "gave up: invalid number literal"},
      {"0x", "gave up: invalid number literal"},
      {"3in x", "gave up: identifier starts immediately after number"},
      {"#x", "gave up: private name outside `#x in obj`"},
      {"class { }", "gave up: unexpected token"},
      {"function () {}", "gave up: unexpected token"},
      {"obj = { if }", "gave up: unexpected token"},
      {"a ? b", "gave up: unexpected token"},
      {"for (let x of y, z);", "gave up: unexpected token"},
      {"x = <div/>", "gave up: unexpected token"},
      {"import x from", "gave up: unexpected token"},
      {"\"\\x4\"", "gave up: invalid escape sequence"},
      {"a \xE2\x82\xAC\xFF", "gave up: unexpected character"},
      {"x = \x01", "gave up: unexpected character"},
      {"@dec function f() {}", "gave up: unexpected token"},
      {"var enum", "gave up: unexpected token"},
  };
  for (const OutcomeCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(outcome(c.source), c.outcome);
    // Parsed again because outcome() returns only text, and the result itself is of interest here.
    Arena arena;
    ParseResult r = parse(arena, c.source, {.kind = testing::kScriptKind});
    // The program pointer stays usable after giving up; it leads to a program with no statements.
    EXPECT_EQ(r.program->body.size, 0u);
    EXPECT_EQ(r.diagnostics.size(), 1u);
  }
}

TEST(ParseErrorsTest, PlacementErrorsAreDiagnosticsOnAFullTree) {
  static constexpr OutcomeCase kCases[] = {
      {"return 1", "return outside a function"},
      {"break", "break outside a loop or switch"},
      {"while (1) { function f() { continue; } }", "continue outside a loop"},
      {"a: { break b; }", "undefined label"},
      {"a: a: ;", "duplicate label"},
      {"new.target", "new.target outside a function"},
      {"1 = 2", "invalid assignment target"},
      {"a + 1 = 2", "invalid assignment target"},
      {"(a + 1)++", "invalid increment or decrement target"},
      {"-x ** 2", "unary operator before ** without parentheses"},
      {"a ?? b || c", "?? mixed with || or && without parentheses"},
      {"a && b ?? c", "?? mixed with || or && without parentheses"},
      {"x = { __proto__: 1, __proto__: 2 }", "duplicate __proto__ property"},
      {"class A { constructor() {} constructor() {} }", "duplicate constructor"},
      {"class A { get constructor() {} }", "constructor cannot be a getter, setter, generator or async"},
      {"x = { get a(b) {} }", "wrong number of getter or setter parameters"},
      {"'use strict'; with (a) b", "with statement in strict mode"},
      {"'use strict'; x = 017", "legacy octal literal in strict mode"},
      {"'use strict'; x = '\\07'", "legacy octal literal in strict mode"},
      {"'use strict'; delete x", "delete of an identifier in strict mode"},
      {"'use strict'; var eval", "eval or arguments bound or assigned in strict mode"},
      {"'use strict'; var let", "reserved word in strict mode"},
      {"function f() { 'use strict'; var static; }", "reserved word in strict mode"},
      {"var \\u0069f", "keyword written with escapes"},
      {"function* g() { var yield; }", "reserved word used as an identifier"},
      {"async function f() { var await; }", "await is reserved in async functions and modules"},
      {"if (a) let x = 1", "declaration in single-statement context"},
      {"const x", "declaration needs an initializer"},
      {"for (let x = 1 of y);", "for-in/of declaration with an initializer or several declarators"},
      {"x = /a/gg", "invalid regular expression flags"},
      {"class A { #constructor() {} }", "#constructor is not allowed"},
      {"function f(a = super.x) {}", "super outside a method"},
      {"class A { constructor() { super(); } }", "super() outside a derived class constructor"},
      {"class A extends B { m() { super(); } }", "super() outside a derived class constructor"},
      {"class A { static prototype() {} }", "static member named prototype"},
      {"while (1) function f() {}", "declaration in single-statement context"},
      {"a: function* g() {}", "declaration in single-statement context"},
      {"switch (x) { default: default: }", "more than one default clause in a switch"},
      {"let let = 1", "let cannot be a lexically bound name"},
      {"for (let.x of y);", "invalid assignment target"},
      {"f() = 1", "invalid assignment target"},
      {"[...a,] = b", "invalid assignment target"},
      {"x = `\\07`", "invalid escape in an untagged template"},
      {"(a, a) => 1", "duplicate parameter name"},
      {"function f(a, [a]) {}", "duplicate parameter name"},
      {"function f(a, a) { 'use strict'; }", "duplicate parameter name"},
      {"function f(a = 1) { 'use strict'; }", "use strict in a function with non-simple parameters"},
      {"function eval() { 'use strict'; }", "eval or arguments bound or assigned in strict mode"},
      {"'use strict'; arguments++", "invalid increment or decrement target"},
      {"'use strict'; delete ((a))", "delete of an identifier in strict mode"},
  };
  for (const OutcomeCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(outcome(c.source), c.outcome);
    Arena arena;
    ParseResult r = parse(arena, c.source, {.kind = testing::kScriptKind});
    // This sets these errors apart from those above: the tree is kept, so the body must not be
    // empty.
    EXPECT_FALSE(r.gave_up);
    EXPECT_GT(r.program->body.size, 0u);
  }
}

TEST(ParseErrorsTest, NamesDeclaredTwiceInOneScope) {
  // A `var` rises through the blocks around it and clashes with each `let` of that name it passes,
  // in either order: `{ var a; } let a;` fails just as `let a; { var a; }` does. All the cases of
  // a switch share one scope.
  static constexpr std::string_view kRedeclared[] = {
      "let a; let a;",
      "let a; var a;",
      "var a; const a = 1;",
      "{ var a; } let a;",
      "let a; { var a; }",
      "function f(a) { let a; }",
      "try {} catch (e) { let e; }",
      "try {} catch ([e]) { var e; }",
      "for (let a of b) { var a; }",
      "switch (x) { case 1: let a; case 2: let a; }",
      "class A {} class A {}",
      "let a; function a() {}",
      "'use strict'; { function a() {} function a() {} }",
      "(a) => { const a = 1; }",
  };
  for (std::string_view source : kRedeclared) {
    SCOPED_TRACE(source);
    EXPECT_EQ(outcome(source), "name declared twice in one scope");
  }
  // The near twins of the rows above. A plain catch parameter may be repeated by a `var`, a
  // destructured one may not; a loop body is a scope of its own, so its `let` merely shadows the
  // one in the loop head; and sloppy blocks accept a repeated plain function.
  static constexpr std::string_view kFine[] = {
      "var a; var a;",
      "function f(a) { var a; }",
      "let a; { let a; }",
      "function a() {} var a;",
      "{ function a() {} function a() {} }",
      "try {} catch (e) { var e; }",
      "for (let a;;) { let a; }",
      "let a; function f() { let a; }",
      "try {} catch (a) { if (1) function a() {} }",
  };
  for (std::string_view source : kFine) {
    SCOPED_TRACE(source);
    EXPECT_EQ(outcome(source), "ok");
  }
  // Repeats within the catch pattern itself are reported as duplicate parameters, not as a
  // redeclaration.
  EXPECT_EQ(outcome("try {} catch ([a, a]) {}"), "duplicate parameter name");
  EXPECT_EQ(outcome("'use strict'; { function a() {} function* a() {} }"), "name declared twice in one scope");
  EXPECT_EQ(outcome("import a from 'a'; let a;", testing::kModuleKind), "name declared twice in one scope");
  // At the top level of a module functions are bound like `let`, so a repeat that a script accepts
  // is an error here.
  EXPECT_EQ(outcome("function a() {} function a() {}", testing::kModuleKind), "name declared twice in one scope");
}

TEST(ParseErrorsTest, ModuleExports) {
  // A local export needs a declaration at module level: `{ let a; }` stays in its block, but `{
  // var b; }` rises out of it and counts. Names exported `from` another module need none.
  // Uniqueness concerns the exported name, so `a` may go out as both a and b, while `b as a`
  // collides with an exported a. A bare `export *` adds no name to compare.
  static constexpr OutcomeCase kCases[] = {
      {"export { a };", "exported name is not declared in the module"},
      {"export { a as b }; { let a; }", "exported name is not declared in the module"},
      {"let a; export { a, a };", "name exported twice"},
      {"export default 1; export default 2;", "name exported twice"},
      {"export let a; let b; export { b as a };", "name exported twice"},
      {"export * as x from 'm'; export const x = 1;", "name exported twice"},
      {"let a; export { a }; export { a as b }; export * from 'm'; export * as c from 'm';", "ok"},
      {"import a from 'm'; export { a }; { var b; } export { b }; export function f() {} export { f as g };", "ok"},
      {"export { x } from 'm'; export { x as y } from 'm';", "ok"},
  };
  for (const OutcomeCase& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(outcome(c.source, testing::kModuleKind), c.outcome);
  }
}

TEST(ParseErrorsTest, YieldAndAwaitInArrowParameters) {
  // `(a = yield)` is valid in a generator until `=>` turns it into a parameter list, so the error
  // can be settled only after the parentheses have been read.
  EXPECT_EQ(outcome("function* g() { (a = yield) => 1; }"), "yield or await in a parameter default");
  EXPECT_EQ(outcome("async function f() { async (a = await b) => 1; }"), "yield or await in a parameter default");
  // Neither yield counts: the first stands in a parenthesized expression with no arrow after it,
  // the second belongs to the inner generator.
  EXPECT_EQ(outcome("function* g() { (yield); (a = function* () { yield; }) => 1; }"), "ok");
  // A label does not hide the function from the `if`: through any labels, the body is still a
  // declaration.
  EXPECT_EQ(outcome("if (1) b: function a() {}"), "declaration in single-statement context");
  EXPECT_EQ(outcome("a: b: function f() {}"), "ok");
}

TEST(ParseErrorsTest, SloppyCodeKeepsItsOldForms) {
  // Each form is accepted only in a narrow place. A function may be the direct body of `if`,
  // though not of `while`; an initializer may stand in a for-in head with `var`, though not in
  // for-of; and a bad escape passes in a tagged template, though not in an untagged one.
  static constexpr std::string_view kCases[] = {
      "if (a) function f() {}",
      "function f(a, a) {}",
      "x = tag`\\07`",
      "class A extends B { constructor() { () => super(); } }",
      "var await; function let() {}",
      "label: function f() {}",
      "for (var x = 1 in o);",
  };
  for (std::string_view source : kCases) {
    SCOPED_TRACE(source);
    EXPECT_EQ(outcome(source), "ok");
  }
  EXPECT_EQ(outcome("var await", testing::kModuleKind), "await is reserved in async functions and modules");
}

TEST(ParseErrorsTest, ParseSourceSkipsTheChecksButBuildsTheSameTree) {
  // The checker discards diagnostics and so does not compute them; the
  // tree, and whether the parser gives up, must not change.
  static constexpr std::string_view kSources[] = {
      "let a; let a; function f(a, a) { 'use strict'; with (x) y; }",
      "export { nope }; export default 1; export default 2;",
      "'use strict'; var let = 010; delete x; f() = 1;",
      "x = {a = 1};",
  };
  for (std::string_view source : kSources) {
    SCOPED_TRACE(source);
    // Both trees live in the one arena and are compared together, so it must not be reset between
    // the parses.
    Arena arena;
    ParseResult full = parse(arena, source, parse_options_for_path("a.mjs"));
    const Program* quick = parse(arena, source, parse_options_for_path("a.mjs", false)).program;
    EXPECT_EQ(dump_tree(quick, source), dump_tree(full.program, source));
  }
}

TEST(ParseErrorsTest, ModuleCodeIsStrict) {
  EXPECT_EQ(outcome("with (a) b", testing::kModuleKind), "with statement in strict mode");
  // No kind is passed here: the import alone makes the source module code, and with it strict. The
  // last line, the same statement without the import, shows that it is otherwise accepted.
  EXPECT_EQ(outcome("import a from 'a'; with (a) b"), "with statement in strict mode");
  EXPECT_EQ(outcome("with (a) b"), "ok");
}

}  // namespace
}  // namespace tessaron
