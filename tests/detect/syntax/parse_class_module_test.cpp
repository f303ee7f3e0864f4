// Classes and modules: each source parses without diagnostics (modules as
// module code) into the given tree.
#include <gtest/gtest.h>

#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::dump_statements;

using testing::DumpCase;
using testing::expect_dumps;

// In the expected trees `_` keeps the place of a part the source leaves out: `export * from "x"`
// has it where `export * as "n s" from "x"` has the name. Different spellings can share a tree:
// import attributes come out alike after `with` and `assert`, and a decorator belongs to the class
// whether it stands before or after `export`. Parentheses, by contrast, stay visible as a node of
// their own.
TEST(ParseModuleTest, SourcesParseIntoTheirTrees) {
  static constexpr DumpCase kCases[] = {
      {R"~(import a, * as ns from "m")~",
       R"~((ImportDeclaration [(ImportDefaultSpecifier (Binding a)) (ImportNamespaceSpecifier (Binding ns))] "m"))~"},
      {R"~(import { default as d, "a-b" as e, f } from 'm' with { type: "json" })~",
       R"~((ImportDeclaration [(ImportSpecifier default (Binding d)) (ImportSpecifier "a-b" (Binding e)) (ImportSpecifier f (Binding f))] "m" [(ImportAttribute type "json")]))~"},
      {R"~(import "side-effect")~", R"~((ImportDeclaration "side-effect"))~"},
      {R"~(export * from "x")~", R"~((ExportAllDeclaration _ "x"))~"},
      {R"~(export * as "n s" from "x")~", R"~((ExportAllDeclaration "n s" "x"))~"},
      {R"~(export { a as default, b as "c" } from "x")~",
       R"~((ExportNamedDeclaration _ [(ExportSpecifier a default) (ExportSpecifier b "c")] "x"))~"},
      {R"~(export default class {})~", R"~((ExportDefaultDeclaration (ClassDeclaration _ _ (ClassBody))))~"},
      {R"~(export default async function f() {})~",
       R"~((ExportDefaultDeclaration (FunctionDeclaration async (Binding f) (FunctionBody))))~"},
      {R"~(export default (a, b))~",
       R"~((ExportDefaultDeclaration (ParenthesizedExpression (SequenceExpression [a b]))))~"},
      {R"~(export const x = 1, y = 2)~",
       R"~((ExportNamedDeclaration (VariableDeclaration const [(VariableDeclarator (Binding x) 1) (VariableDeclarator (Binding y) 2)]) _))~"},
      {R"~(export async function g() {})~",
       R"~((ExportNamedDeclaration (FunctionDeclaration async (Binding g) (FunctionBody)) _))~"},
      {R"~(export class C {})~", R"~((ExportNamedDeclaration (ClassDeclaration (Binding C) _ (ClassBody)) _))~"},
      {R"~(@dec export class D {})~",
       R"~((ExportNamedDeclaration (ClassDeclaration [(Decorator dec)] (Binding D) _ (ClassBody)) _))~"},
      {R"~(export @dec class E {})~",
       R"~((ExportNamedDeclaration (ClassDeclaration [(Decorator dec)] (Binding E) _ (ClassBody)) _))~"},
      {R"~(import json from "./a.json" assert { type: "json" })~",
       R"~((ImportDeclaration [(ImportDefaultSpecifier (Binding json))] "./a.json" [(ImportAttribute type "json")]))~"},
  };
  // The kind has to be passed: under ModuleKind::kScript an import or export brings a diagnostic,
  // as the last test here shows.
  expect_dumps(kCases, testing::kModuleKind);
}

// Words such as `static`, `get`, `set`, `async` and `accessor` are modifiers only if a member name
// follows; before `(`, `=` or `;` they are the name itself. So `static() {}` is a method named
// static and `set = 1` a field named set, while `accessor; accessor y;` gives first a field, then
// an AccessorProperty.
TEST(ParseClassTest, SourcesParseIntoTheirTrees) {
  // The line breaks inside the raw strings are part of the source, so reindenting them changes the
  // test. After `async` a break ends the member, which leaves a field named async and a plain
  // method x. After `get` or `static` it does not, and the next line's name still belongs to the
  // modifier. A quoted 'constructor' is the constructor all the same, but a computed key is marked
  // as computed and keeps its expression.
  static constexpr DumpCase kCases[] = {
      {R"~(class A { constructor() { super(); } })~",
       R"~((ClassDeclaration (Binding A) _ (ClassBody [(MethodDefinition constructor constructor (FunctionExpression _ (FunctionBody [(ExpressionStatement (CallExpression super))])))])))~"},
      {R"~(class A extends B { static x = 1; static #y; static { init(); } #m() {} get [k]() {} set v(x) {} static async *g() {} })~",
       R"~((ClassDeclaration (Binding A) B (ClassBody [(PropertyDefinition static x 1) (PropertyDefinition static #y _) (StaticBlock [(ExpressionStatement (CallExpression init))]) (MethodDefinition method #m (FunctionExpression _ (FunctionBody))) (MethodDefinition get computed k (FunctionExpression _ (FunctionBody))) (MethodDefinition set v (FunctionExpression _ [(Binding x)] (FunctionBody))) (MethodDefinition method static g (FunctionExpression async generator _ (FunctionBody)))])))~"},
      {R"~(class A { static() {} get() {} set = 1; async
x() {} accessor; accessor y; 'constructor'() {} })~",
       R"~((ClassDeclaration (Binding A) _ (ClassBody [(MethodDefinition method static (FunctionExpression _ (FunctionBody))) (MethodDefinition method get (FunctionExpression _ (FunctionBody))) (PropertyDefinition set 1) (PropertyDefinition async _) (MethodDefinition method x (FunctionExpression _ (FunctionBody))) (PropertyDefinition accessor _) (AccessorProperty y _) (MethodDefinition constructor "constructor" (FunctionExpression _ (FunctionBody)))])))~"},
      {R"~(class A { @dec() m() {} @a.b static x; })~",
       R"~((ClassDeclaration (Binding A) _ (ClassBody [(MethodDefinition method [(Decorator (CallExpression dec))] m (FunctionExpression _ (FunctionBody))) (PropertyDefinition static [(Decorator (MemberExpression a b))] x _)])))~"},
      {R"~(@a @b.c @d(e) class F {})~",
       R"~((ClassDeclaration [(Decorator a) (Decorator (MemberExpression b c)) (Decorator (CallExpression d [e]))] (Binding F) _ (ClassBody)))~"},
      {R"~(class A { x = this.y; [k] = 1; 'q'; 2 = 3 })~",
       R"~((ClassDeclaration (Binding A) _ (ClassBody [(PropertyDefinition x (MemberExpression this y)) (PropertyDefinition computed k 1) (PropertyDefinition "q" _) (PropertyDefinition 2 3)])))~"},
      {R"~(class A { get
x() {} static
y })~",
       R"~((ClassDeclaration (Binding A) _ (ClassBody [(MethodDefinition get x (FunctionExpression _ (FunctionBody))) (PropertyDefinition static y _)])))~"},
  };
  expect_dumps(kCases);
}

// Module syntax in a script is reported but does not stop the parser: the import and the export
// give one diagnostic each, and both statements are in the tree.
TEST(ParseModuleTest, ModuleSyntaxInAScriptIsADiagnosticWithAFullTree) {
  // The kind is spelled out here so that the source is held to be a script whatever it contains.
  SourceKind script{Language::kJavaScript, ModuleKind::kScript, false};
  Arena arena;
  ParseResult r = parse(arena, "import a from 'b';\nexport const c = a;", {.kind = script});
  EXPECT_FALSE(r.gave_up);
  // ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(r.diagnostics.size(), 2u);
  EXPECT_EQ(r.diagnostics[0].message, "import or export outside a module");
  EXPECT_EQ(r.program->body.size, 2u);
  // Nested, it is misplaced in any kind of file.
  EXPECT_EQ(testing::outcome("if (x) { import a from 'b'; }", testing::kModuleKind),
            "import or export not at the top level");
}

}  // namespace
}  // namespace tessaron
