// Texts TypeScript's parser reads without a syntax error, each once given
// up on: modifier words and `async` used as names, non-ASCII white space
// after a word or a regular expression, type arguments on a decorator or
// opened by `<<`, an assertion after `yield`, `static` ending its line.
// Each row pins the tree, so a text read the wrong way (an arrow for an
// assertion, `const\u00a0x` for one name) fails too.
#include <gtest/gtest.h>

#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::DumpCase;
using testing::expect_dumps;
using testing::kTsKind;

TEST(ParseTsParityTest, ModifierWordsAndAsyncAreNamesWhereTypeScriptSaysSo) {
  static constexpr DumpCase kCases[] = {
      // After `(` a modifier and a name start parameters, unless the name is `as`.
      {"f({ ...(override as object) })",
       "(ExpressionStatement (CallExpression f [(ObjectExpression [(SpreadElement (ParenthesizedExpression "
       "(TSAsExpression [override (TSKeywordType object)])))])]))"},
      {"x = (readonly as T)",
       "(ExpressionStatement (AssignmentExpression = x (ParenthesizedExpression (TSAsExpression [readonly "
       "(TSTypeReference [T])]))))"},
      {"x = (static as T)",
       "(ExpressionStatement (AssignmentExpression = x (ParenthesizedExpression (TSAsExpression [static "
       "(TSTypeReference [T])]))))"},
      {"x = (public x) => x",
       "(ExpressionStatement (AssignmentExpression = x (ArrowFunctionExpression expression _ [(TSParameterProperty "
       "public [(Binding x)])] x)))"},
      // `async` then a name is an arrow only before `=>`.
      {"f(async as T)", "(ExpressionStatement (CallExpression f [(TSAsExpression [async (TSTypeReference [T])])]))"},
      {"x = async satisfies T",
       "(ExpressionStatement (AssignmentExpression = x (TSSatisfiesExpression [async (TSTypeReference [T])])))"},
      {"x = async y => y",
       "(ExpressionStatement (AssignmentExpression = x (ArrowFunctionExpression async expression _ [(Binding y)] y)))"},
      // A failed generic arrow at `<` does not stop the type arguments there.
      {"x = async<T>",
       "(ExpressionStatement (AssignmentExpression = x (TSInstantiationExpression [async (TSTypeParameterInstantiation "
       "[(TSTypeReference [T])])])))"},
      // In a function type or an index signature a modifier word before `:` or `?` is the name.
      {"type F = (readonly: boolean) => void",
       "(TSTypeAliasDeclaration [(Binding F) _ (TSFunctionType [_ (TSAnnotated (Binding readonly) (TSKeywordType "
       "boolean)) (TSKeywordType void)])])"},
      {"let f: (override?: T) => void",
       "(VariableDeclaration let [(VariableDeclarator (TSAnnotated (Binding f) (TSFunctionType [_ (TSAnnotated "
       "optional (Binding override) (TSTypeReference [T])) (TSKeywordType void)])) _)])"},
      {"type I = { [readonly: string]: T }",
       "(TSTypeAliasDeclaration [(Binding I) _ (TSTypeLiteral [(TSIndexSignature [(TSAnnotated readonly (TSKeywordType "
       "string)) (TSTypeReference [T])])])])"},
      // `x is T` is tried before `asserts x`; `await` before `!` is a name.
      {"function f(asserts): asserts is T {}",
       "(FunctionDeclaration (Binding f) [(Binding asserts)] (TSTypePredicate [asserts (TSTypeReference [T])]) "
       "(FunctionBody))"},
      {"function f(x): asserts x is T {}",
       "(FunctionDeclaration (Binding f) [(Binding x)] (TSTypePredicate asserts [x (TSTypeReference [T])]) "
       "(FunctionBody))"},
      {"x = await!", "(ExpressionStatement (AssignmentExpression = x (TSNonNullExpression [await])))"},
      // `?` and `!` after an object member's name are for the checker to refuse.
      {"x = { a!, b?: 1 }",
       "(ExpressionStatement (AssignmentExpression = x (ObjectExpression [(Property shorthand a) (Property b 1)])))"},
      // `defer` before an import clause is its phase, else a default import.
      {"import defer * as ns from 'm'", "(ImportDeclaration [(ImportNamespaceSpecifier (Binding ns))] \"m\")"},
      {"import defer from 'm'", "(ImportDeclaration [(ImportDefaultSpecifier (Binding defer))] \"m\")"},
      {"class A { static\n readonly x = 1 }",
       "(ClassDeclaration (Binding A) _ (ClassBody [(PropertyDefinition static readonly x 1)]))"},
  };
  expect_dumps(kCases, kTsKind);
}

TEST(ParseTsParityTest, TypeArgumentsWhereTypeScriptReadsThem) {
  static constexpr DumpCase kCases[] = {
      {"class A { @Field<string>() x = 1 }",
       "(ClassDeclaration (Binding A) _ (ClassBody [(PropertyDefinition [(Decorator (CallExpression Field "
       "(TSTypeParameterInstantiation [(TSKeywordType string)])))] x 1)]))"},
      {"@dec<T>() class A {}",
       "(ClassDeclaration [(Decorator (CallExpression dec (TSTypeParameterInstantiation [(TSTypeReference [T])])))] "
       "(Binding A) _ (ClassBody))"},
      // `<<` opens a list whose first argument is a generic function type.
      {"x = a<<T>() => T>(1)",
       "(ExpressionStatement (AssignmentExpression = x (CallExpression a (TSTypeParameterInstantiation "
       "[(TSFunctionType [(TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) (TSTypeReference [T])])]) "
       "[1])))"},
      {"let x: Array<<T>() => T>",
       "(VariableDeclaration let [(VariableDeclarator (TSAnnotated (Binding x) (TSTypeReference [Array "
       "(TSTypeParameterInstantiation [(TSFunctionType [(TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ "
       "_])]) (TSTypeReference [T])])])])) _)])"},
      {"x = a << b", "(ExpressionStatement (AssignmentExpression = x (BinaryExpression << a b)))"},
      // JSDoc's `T!` and `!T`: read, and refused by TypeScript's checker only.
      {"let x: T!",
       "(VariableDeclaration let [(VariableDeclarator (TSAnnotated (Binding x) (TSTypeReference [T])) _)])"},
      {"let x: !T[] = 1",
       "(VariableDeclaration let [(VariableDeclarator (TSAnnotated (Binding x) (TSArrayType [(TSTypeReference [T])])) "
       "1)])"},
      {"x = a as T !== b",
       "(ExpressionStatement (AssignmentExpression = x (BinaryExpression !== (TSAsExpression [a (TSTypeReference "
       "[T])]) b)))"},
      {"interface I extends A!, B {}",
       "(TSInterfaceDeclaration [(Binding I) _ (TSInterfaceHeritage [A]) (TSInterfaceHeritage [B]) "
       "(TSInterfaceBody)])"},
      {"function* g() { yield <T>x }",
       "(FunctionDeclaration generator (Binding g) (FunctionBody [(ExpressionStatement (YieldExpression "
       "(TSTypeAssertion [(TSTypeReference [T]) x])))]))"},
  };
  expect_dumps(kCases, kTsKind);
}

TEST(ParseTsParityTest, NonAsciiWhiteSpaceEndsAWordAndRegexFlags) {
  static constexpr DumpCase kCases[] = {
      {"const\xc2\xa0x = 1", "(VariableDeclaration const [(VariableDeclarator (Binding x) 1)])"},
      {"const\xef\xbb\xbfx = 1", "(VariableDeclaration const [(VariableDeclarator (Binding x) 1)])"},
      {"x = /a/\xc2\xa0.test(s)",
       "(ExpressionStatement (AssignmentExpression = x (CallExpression (MemberExpression /a/ test) [s])))"},
  };
  expect_dumps(kCases);
  // A letter after the flags is still an error in the flags.
  EXPECT_EQ(testing::outcome("x = /a/g\xc3\xa9"), "gave up: invalid regular expression flags");
}


// Texts both references (TypeScript's parser and Babel) read that were once
// given up on or read into another tree: from packages outside the
// conformance set and other parsers' fixture suites. Each row must parse
// without a diagnostic into its tree.
TEST(ParseTsParityTest, OutsideSuitesTextsParseIntoTheirTrees) {
  struct Case {
    std::string_view source;
    SourceKind kind;
    std::string_view dump;
  };
  static const Case kCases[] = {
      {"(out[key] ?\?= []).push(value)", testing::kTsKind,
       "(ExpressionStatement (CallExpression (MemberExpression (ParenthesizedExpression (AssignmentExpression ?\?= "
       "(MemberExpression computed out key) (ArrayExpression))) push) [value]))"},
      {"(readonly[0] ?\?= []).push(1)", testing::kTsKind,
       "(ExpressionStatement (CallExpression (MemberExpression (ParenthesizedExpression (AssignmentExpression ?\?= "
       "(MemberExpression computed readonly 0) (ArrayExpression))) push) [1]))"},
      {"x = (declare[k]).y", testing::kTsKind,
       "(ExpressionStatement (AssignmentExpression = x (MemberExpression (ParenthesizedExpression (MemberExpression "
       "computed declare k)) y)))"},
      {"const f = ok ? x => (x) : y => 0", testing::kTsKind,
       "(VariableDeclaration const [(VariableDeclarator (Binding f) (ConditionalExpression ok (ArrowFunctionExpression "
       "expression _ [(Binding x)] (ParenthesizedExpression x)) (ArrowFunctionExpression expression _ [(Binding y)] "
       "0)))])"},
      {"const g = ok ? x => y => (y) : z => 0", testing::kTsKind,
       "(VariableDeclaration const [(VariableDeclarator (Binding g) (ConditionalExpression ok (ArrowFunctionExpression "
       "expression _ [(Binding x)] (ArrowFunctionExpression expression _ [(Binding y)] (ParenthesizedExpression y))) "
       "(ArrowFunctionExpression expression _ [(Binding z)] 0)))])"},
      {"a ? b = (c) : d => 0", testing::kTsKind,
       "(ExpressionStatement (ConditionalExpression a (AssignmentExpression = b (ParenthesizedExpression c)) "
       "(ArrowFunctionExpression expression _ [(Binding d)] 0)))"},
      {"a ? (b): T => c : d", testing::kTsKind,
       "(ExpressionStatement (ConditionalExpression a (ArrowFunctionExpression expression _ [(Binding b)] "
       "(TSTypeReference [T]) c) d))"},
      {"let x\n!x", testing::kTsKind,
       "(VariableDeclaration let [(VariableDeclarator (Binding x) _)]) (ExpressionStatement (UnaryExpression ! x))"},
      {"let x!: number", testing::kTsKind,
       "(VariableDeclaration let [(VariableDeclarator (TSAnnotated definite (Binding x) (TSKeywordType number)) _)])"},
      {"for (using of = open();;) break", testing::kScriptKind,
       "(ForStatement (VariableDeclaration using [(VariableDeclarator (Binding of) (CallExpression open))]) _ _ "
       "(BreakStatement _))"},
      {"for (using of = open();;) break", testing::kTsKind,
       "(ForStatement (VariableDeclaration using [(VariableDeclarator (Binding of) (CallExpression open))]) _ _ "
       "(BreakStatement _))"},
      {"for (using of: T = open();;) break", testing::kTsKind,
       "(ForStatement (VariableDeclaration using [(VariableDeclarator (TSAnnotated (Binding of) (TSTypeReference [T])) "
       "(CallExpression open))]) _ _ (BreakStatement _))"},
      {"for (async of => {};;) break", testing::kScriptKind,
       "(ForStatement (ArrowFunctionExpression async _ [(Binding of)] (FunctionBody)) _ _ (BreakStatement _))"},
      {"async function f(x) { for await (async of x); }", testing::kModuleKind,
       "(FunctionDeclaration async (Binding f) [(Binding x)] (FunctionBody [(ForOfStatement await async x "
       "(EmptyStatement))]))"},
      {"09.1_1 + 09e1_1", testing::kScriptKind, "(ExpressionStatement (BinaryExpression + 09.1_1 09e1_1))"},
      {"f(a < b, c >= d)", testing::kTsKind,
       "(ExpressionStatement (CallExpression f [(BinaryExpression < a b) (BinaryExpression >= c d)]))"},
      {"f(a < b, c >> d)", testing::kTsKind,
       "(ExpressionStatement (CallExpression f [(BinaryExpression < a b) (BinaryExpression >> c d)]))"},
      {"for (let i = 0, j: number; i < 1; i++) {}", testing::kTsKind,
       "(ForStatement (VariableDeclaration let [(VariableDeclarator (Binding i) 0) (VariableDeclarator (TSAnnotated "
       "(Binding j) (TSKeywordType number)) _)]) (BinaryExpression < i 1) (UpdateExpression ++ i) (BlockStatement))"},
      // Found by the differential tester: after an export the file is a
      // module, and `await` is the operator before `{`.
      {"export default await {}", testing::kTsKind, "(ExportDefaultDeclaration (AwaitExpression (ObjectExpression)))"},
      // From Babel's fixtures: `let` and a line break where no declaration
      // may stand; an escaped `of` after a top-level `await`; an await
      // expression makes the file a module, so `await + 0` awaits.
      {"while (0) let\nfoo", testing::kScriptKind,
       "(WhileStatement 0 (ExpressionStatement let)) (ExpressionStatement foo)"},
      {"for (await o\\u0066 [0];;);", testing::kScriptKind,
       "(ForStatement (AwaitExpression (MemberExpression computed of 0)) _ _ (EmptyStatement))"},
      {"await 0\nawait + 0", testing::kScriptKind,
       "(ExpressionStatement (AwaitExpression 0)) (ExpressionStatement (AwaitExpression (UnaryExpression + 0)))"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(testing::outcome(c.source, c.kind), "ok");
    EXPECT_EQ(testing::dump_statements(c.source, c.kind), c.dump);
  }
  // A `this` parameter does not count among an accessor's parameters.
  EXPECT_EQ(testing::outcome("x = { get m(this: {}) { return 1 }, set n(this: {}, v) {} }", kTsKind), "ok");
  EXPECT_EQ(testing::outcome("class A { set m(this: A, v) {} }", kTsKind), "ok");
  EXPECT_EQ(testing::outcome("x = { set m(this: {}) {} }", kTsKind), "wrong number of getter or setter parameters");
  // Their neighbours that the references refuse stay refused.
  EXPECT_EQ(testing::outcome("for (async of x);"), "invalid assignment target");
  EXPECT_EQ(testing::outcome("09_1"), "gave up: identifier starts immediately after number");
  EXPECT_EQ(testing::outcome("09._1"), "gave up: invalid number literal");
  EXPECT_EQ(testing::outcome("for (using of, b = 1;;);"), "gave up: unexpected token");
  EXPECT_EQ(testing::outcome("let x\n!: T", kTsKind), "gave up: unexpected token");
  EXPECT_EQ(testing::outcome("while (0) let [a] = b;"), "declaration in single-statement context");
  EXPECT_EQ(testing::dump_statements("await\n(0)"), "(ExpressionStatement (CallExpression await [0]))");
}

}  // namespace
}  // namespace tessaron
