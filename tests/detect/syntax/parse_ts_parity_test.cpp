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

}  // namespace
}  // namespace tessaron
