// Statements: each source parses without diagnostics into the given tree,
// including ASI, `let` at statement start, blocks vs object literals and
// labels.
#include <gtest/gtest.h>

#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::dump_statements;

using testing::DumpCase;
using testing::expect_dumps;

// Checks how JavaScript statements parse, above all where a line break or the context decides what
// a statement is. Most sources sit in one table whose rows are parsed one by one and compared with
// their printed trees. What a statement dump leaves out is tested apart: directives and the strict
// flag are read from the program, and outcome returns the first diagnostic. The source kind
// matters too, since the same text can be read differently in a script, a module or a CommonJS
// file.
TEST(ParseStatementTest, SourcesParseIntoTheirTrees) {
  // The line breaks inside the raw strings are part of the tests, so don't reflow them. `let`
  // followed by a break and `x = 1` is still one declaration, but `using` needs its name on the
  // same line and otherwise becomes an expression statement. A `++` after a break can't be
  // postfix, so it applies to the `y` below it. An arrow function with a block body can't be
  // called or indexed directly, so a `(` or `[` on the next line starts a new statement.
  static constexpr DumpCase kCases[] = {
      {R"~(let [a] = b)~", R"~((VariableDeclaration let [(VariableDeclarator (ArrayPattern [(Binding a)]) b)]))~"},
      {R"~(let
x = 1)~",
       R"~((VariableDeclaration let [(VariableDeclarator (Binding x) 1)]))~"},
      {R"~(let
[a] = b)~",
       R"~((VariableDeclaration let [(VariableDeclarator (ArrayPattern [(Binding a)]) b)]))~"},
      {R"~(let.x = 1)~", R"~((ExpressionStatement (AssignmentExpression = (MemberExpression let x) 1)))~"},
      {R"~(var let = 1)~", R"~((VariableDeclaration var [(VariableDeclarator (Binding let) 1)]))~"},
      {R"~({ a: 1 })~", R"~((BlockStatement [(LabeledStatement a (ExpressionStatement 1))]))~"},
      {R"~(({ a: 1 }))~", R"~((ExpressionStatement (ParenthesizedExpression (ObjectExpression [(Property a 1)]))))~"},
      {R"~({}
/re/.test(x))~",
       R"~((BlockStatement) (ExpressionStatement (CallExpression (MemberExpression /re/ test) [x])))~"},
      {R"~(a
b)~",
       R"~((ExpressionStatement a) (ExpressionStatement b))~"},
      {R"~(a; b)~", R"~((ExpressionStatement a) (ExpressionStatement b))~"},
      {R"~(x
++
y)~",
       R"~((ExpressionStatement x) (ExpressionStatement (UpdateExpression ++ prefix y)))~"},
      {R"~(function f() { return
x })~",
       R"~((FunctionDeclaration (Binding f) (FunctionBody [(ReturnStatement _) (ExpressionStatement x)])))~"},
      {R"~(for (;;) break)~", R"~((ForStatement _ _ _ (BreakStatement _)))~"},
      {R"~(for (var i = 0, j; i < 1; i++) continue)~",
       R"~((ForStatement (VariableDeclaration var [(VariableDeclarator (Binding i) 0) (VariableDeclarator (Binding j) _)]) (BinaryExpression < i 1) (UpdateExpression ++ i) (ContinueStatement _)))~"},
      {R"~(for (x in y);)~", R"~((ForInStatement x y (EmptyStatement)))~"},
      {R"~(for (let [a, b] of c);)~",
       R"~((ForOfStatement (VariableDeclaration let [(VariableDeclarator (ArrayPattern [(Binding a) (Binding b)]) _)]) c (EmptyStatement)))~"},
      {R"~(for (a.b of c);)~", R"~((ForOfStatement (MemberExpression a b) c (EmptyStatement)))~"},
      {R"~(for (let in x);)~", R"~((ForInStatement let x (EmptyStatement)))~"},
      {R"~(for (var x = 1 in y);)~",
       R"~((ForInStatement (VariableDeclaration var [(VariableDeclarator (Binding x) 1)]) y (EmptyStatement)))~"},
      {R"~(async function f() { for await (const x of y); })~",
       R"~((FunctionDeclaration async (Binding f) (FunctionBody [(ForOfStatement await (VariableDeclaration const [(VariableDeclarator (Binding x) _)]) y (EmptyStatement))])))~"},
      {R"~(do x; while (y) z)~", R"~((DoWhileStatement (ExpressionStatement x) y) (ExpressionStatement z))~"},
      {R"~(if (a) b; else if (c) d; else e)~",
       R"~((IfStatement a (ExpressionStatement b) (IfStatement c (ExpressionStatement d) (ExpressionStatement e))))~"},
      {R"~(switch (x) { case 1: a; case 2: default: b })~",
       R"~((SwitchStatement x [(SwitchCase 1 [(ExpressionStatement a)]) (SwitchCase 2) (SwitchCase _ [(ExpressionStatement b)])]))~"},
      {R"~(try {} catch {} finally {})~",
       R"~((TryStatement (BlockStatement) (CatchClause _ (BlockStatement)) (BlockStatement)))~"},
      {R"~(try {} catch ({ message }) {})~",
       R"~((TryStatement (BlockStatement) (CatchClause (ObjectPattern [(Property shorthand (Binding message))]) (BlockStatement)) _))~"},
      {R"~(a: b: for (;;) break a;)~",
       R"~((LabeledStatement a (LabeledStatement b (ForStatement _ _ _ (BreakStatement a)))))~"},
      {R"~(throw new Error("x"))~", R"~((ThrowStatement (NewExpression Error ["x"])))~"},
      {R"~(with (a) b)~", R"~((WithStatement a (ExpressionStatement b)))~"},
      {R"~(debugger)~", R"~((DebuggerStatement))~"},
      {R"~(label: function f() {})~", R"~((LabeledStatement label (FunctionDeclaration (Binding f) (FunctionBody))))~"},
      {R"~(using x = y)~", R"~((VariableDeclaration using [(VariableDeclarator (Binding x) y)]))~"},
      {R"~({ using x = y })~",
       R"~((BlockStatement [(VariableDeclaration using [(VariableDeclarator (Binding x) y)])]))~"},
      {R"~(async function f() { await using x = y; })~",
       R"~((FunctionDeclaration async (Binding f) (FunctionBody [(VariableDeclaration await-using [(VariableDeclarator (Binding x) y)])])))~"},
      {R"~(using
x = y)~",
       R"~((ExpressionStatement using) (ExpressionStatement (AssignmentExpression = x y)))~"},
      {R"~('not directive'.length)~", R"~((ExpressionStatement (MemberExpression "not directive" length)))~"},
      {R"~(a => {}
(b))~",
       R"~((ExpressionStatement (ArrowFunctionExpression _ [(Binding a)] (FunctionBody))) (ExpressionStatement (ParenthesizedExpression b)))~"},
      {R"~(x = () => {}
[1].map(f))~",
       R"~((ExpressionStatement (AssignmentExpression = x (ArrowFunctionExpression _ (FunctionBody)))) (ExpressionStatement (CallExpression (MemberExpression (ArrayExpression [1]) map) [f])))~"},
      {R"~(x = () => {}
/re/.test(s))~",
       R"~((ExpressionStatement (AssignmentExpression = x (ArrowFunctionExpression _ (FunctionBody)))) (ExpressionStatement (CallExpression (MemberExpression /re/ test) [s])))~"},
      {R"~(f = async () => {}
-1)~",
       R"~((ExpressionStatement (AssignmentExpression = f (ArrowFunctionExpression async _ (FunctionBody)))) (ExpressionStatement (UnaryExpression - 1)))~"},
      {R"~(if (a) function f() {})~", R"~((IfStatement a (FunctionDeclaration (Binding f) (FunctionBody)) _))~"},
  };
  // Runs with the default kind: JavaScript with JSX off. Only trees are compared here, because
  // dump_statements mentions a diagnostic only when the parser gave up; use outcome to check for
  // the others.
  expect_dumps(kCases);
}

TEST(ParseStatementTest, DirectivesAndHashbangAreNotStatements) {
  Arena arena;
  // The string `"x"` has no semicolon, but the line break ends it, so it counts as the second
  // directive and `foo()` is the only statement left.
  ParseResult r = parse(arena, "#!/usr/bin/env node\n'use strict';\n\"x\"\nfoo();", {.kind = testing::kScriptKind});
  ASSERT_FALSE(r.gave_up);
  EXPECT_EQ(r.program->directives.size, 2u);
  EXPECT_EQ(r.program->body.size, 1u);
  // The flag comes from the `'use strict'` directive; the kind given above doesn't make the source
  // a module.
  EXPECT_TRUE(r.program->flags & node_flags::kStrict);
}

TEST(ParseStatementTest, HtmlLikeCommentsOnlyOutsideModules) {
  // In a script `<!--` comments out the rest of its line and `-->` at the start of a line does the
  // same, which leaves only `x = 1`.
  EXPECT_EQ(dump_statements("x = 1 <!-- y\n--> z\n"), "(ExpressionStatement (AssignmentExpression = x 1))");
  // In a module the same characters are the operators `<`, `!` and `--`, so the source means `a <
  // !(--y)`.
  EXPECT_EQ(dump_statements("x = a <!--y", testing::kModuleKind),
            "(ExpressionStatement (AssignmentExpression = x (BinaryExpression < a (UnaryExpression ! "
            "(UpdateExpression -- prefix y)))))");
}

TEST(ParseStatementTest, CommonJsAcceptsTopLevelReturn) {
  SourceKind cjs{Language::kJavaScript, ModuleKind::kCommonJs, false};
  // The result `ok` means that there was no diagnostic at all, not merely that the parser
  // finished.
  EXPECT_EQ(testing::outcome("if (x) return; f()", cjs), "ok");
  // The message lacks the `gave up: ` prefix, so in a source of the default kind this return is
  // reported but the parse still completes.
  EXPECT_EQ(testing::outcome("if (x) return; f()"), "return outside a function");
}

}  // namespace
}  // namespace tessaron
