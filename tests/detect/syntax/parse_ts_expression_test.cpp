// TypeScript in expressions: each source parses without giving up into the
// given tree. The table covers the ambiguities: `<` as type arguments or a
// comparison (kept only when the token after `>` allows them), generic
// arrows against angle-bracket assertions (.ts) and JSX (.tsx), typed arrow
// parameters against parenthesised expressions, and `(b): T => c` in the
// branch of a conditional.
#include <gtest/gtest.h>

#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::DumpCase;
using testing::expect_dumps;
using testing::kTsKind;
using testing::kTsxKind;

// Pins down how the parser settles TypeScript's ambiguous expressions, where the same characters
// can begin two different constructs. The dump tables show which reading won in .ts and in .tsx,
// and the later tests add which wrapped expressions can be assigned to, how deep nesting is
// handled, and that JavaScript kinds keep the JavaScript reading. Each source is parsed on its own
// through the shared helpers, so a case depends only on its text and its kind. A change to one
// reading usually needs a look at the neighbouring rows that hold the opposite one.
TEST(ParseTsExpressionTest, SourcesParseIntoTheirTrees) {
  // Several rows work as pairs. `f<T>(x)` is a call with type arguments, but in `a < b && c > d`
  // the text after `<` is no type list, so two comparisons remain. In `f<Array<T>>(x)` the `>>`
  // closes two lists, while in `a < b >> c` it stays a shift. `a ? (b) : c` keeps the parentheses
  // around b, but in `a ? (b): T => c : d` the first colon starts a return type, because an arrow
  // follows it and a second colon is left for the conditional.
  static constexpr DumpCase kCases[] = {
      {R"~(a < b > (c))~",
       R"~((ExpressionStatement (CallExpression a (TSTypeParameterInstantiation [(TSTypeReference [b])]) [c])))~"},
      {R"~(f<T>(x))~",
       R"~((ExpressionStatement (CallExpression f (TSTypeParameterInstantiation [(TSTypeReference [T])]) [x])))~"},
      {R"~(sql<Row>`select 1`)~",
       R"~((ExpressionStatement (TaggedTemplateExpression sql (TSTypeParameterInstantiation [(TSTypeReference [Row])]) (TemplateLiteral `select 1`))))~"},
      {R"~(await db.query<Row>(q))~",
       R"~((ExpressionStatement (AwaitExpression (CallExpression (MemberExpression db query) (TSTypeParameterInstantiation [(TSTypeReference [Row])]) [q]))))~"},
      {R"~(a < b && c > d)~",
       R"~((ExpressionStatement (LogicalExpression && (BinaryExpression < a b) (BinaryExpression > c d))))~"},
      {R"~(f<T>)~",
       R"~((ExpressionStatement (TSInstantiationExpression [f (TSTypeParameterInstantiation [(TSTypeReference [T])])])))~"},
      {R"~(new Map<string, number>())~",
       R"~((ExpressionStatement (NewExpression Map (TSTypeParameterInstantiation [(TSKeywordType string) (TSKeywordType number)]))))~"},
      {R"~(a?.b<T>(c))~",
       R"~((ExpressionStatement (ChainExpression (CallExpression (MemberExpression optional a b) (TSTypeParameterInstantiation [(TSTypeReference [T])]) [c]))))~"},
      {R"~(x!.y!())~",
       R"~((ExpressionStatement (CallExpression (TSNonNullExpression [(MemberExpression (TSNonNullExpression [x]) y)]))))~"},
      {R"~(f!())~", R"~((ExpressionStatement (CallExpression (TSNonNullExpression [f]))))~"},
      {R"~(x as unknown as T)~",
       R"~((ExpressionStatement (TSAsExpression [(TSAsExpression [x (TSKeywordType unknown)]) (TSTypeReference [T])])))~"},
      {R"~(x satisfies Y)~", R"~((ExpressionStatement (TSSatisfiesExpression [x (TSTypeReference [Y])])))~"},
      {R"~([1, 2] as const)~",
       R"~((ExpressionStatement (TSAsExpression [(ArrayExpression [1 2]) (TSTypeReference [const])])))~"},
      {R"~(<T>x)~", R"~((ExpressionStatement (TSTypeAssertion [(TSTypeReference [T]) x])))~"},
      {R"~(a < b >> c)~", R"~((ExpressionStatement (BinaryExpression < a (BinaryExpression >> b c))))~"},
      {R"~(f<Array<T>>(x))~",
       R"~((ExpressionStatement (CallExpression f (TSTypeParameterInstantiation [(TSTypeReference [Array (TSTypeParameterInstantiation [(TSTypeReference [T])])])]) [x])))~"},
      // The closing `>` is rescanned with the `>=` after it, as TypeScript
      // does: comparisons, then `>>=` (which TypeScript refuses too).
      {R"~(f<A<B>>= x)~",
       R"~((ExpressionStatement (AssignmentExpression >>= (BinaryExpression < (BinaryExpression < f A) B) x)))~"},
      {R"~(const g = <T>(x: T): T => x)~",
       R"~((VariableDeclaration const [(VariableDeclarator (Binding g) (ArrowFunctionExpression expression _ (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) [(TSAnnotated (Binding x) (TSTypeReference [T]))] (TSTypeReference [T]) x))]))~"},
      {R"~((a: number, b?: string) => a)~",
       R"~((ExpressionStatement (ArrowFunctionExpression expression _ [(TSAnnotated (Binding a) (TSKeywordType number)) (TSAnnotated optional (Binding b) (TSKeywordType string))] a)))~"},
      {R"~(({ a }: P): void => {})~",
       R"~((ExpressionStatement (ArrowFunctionExpression _ [(TSAnnotated (ObjectPattern [(Property shorthand (Binding a))]) (TSTypeReference [P]))] (TSKeywordType void) (FunctionBody))))~"},
      {R"~((x) => x)~", R"~((ExpressionStatement (ArrowFunctionExpression expression _ [(Binding x)] x)))~"},
      {R"~((a, b))~", R"~((ExpressionStatement (ParenthesizedExpression (SequenceExpression [a b]))))~"},
      {R"~(async (x: T): Promise<void> => {})~",
       R"~((ExpressionStatement (ArrowFunctionExpression async _ [(TSAnnotated (Binding x) (TSTypeReference [T]))] (TSTypeReference [Promise (TSTypeParameterInstantiation [(TSKeywordType void)])]) (FunctionBody))))~"},
      {R"~(async <T>(x: T) => x)~",
       R"~((ExpressionStatement (ArrowFunctionExpression async expression _ (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) [(TSAnnotated (Binding x) (TSTypeReference [T]))] x)))~"},
      {R"~(a ? (b) : c)~", R"~((ExpressionStatement (ConditionalExpression a (ParenthesizedExpression b) c)))~"},
      {R"~(a ? (b): T => c : d)~",
       R"~((ExpressionStatement (ConditionalExpression a (ArrowFunctionExpression expression _ [(Binding b)] (TSTypeReference [T]) c) d)))~"},
      {R"~(x = function <T>(this: Window, a: T): asserts a is string {})~",
       R"~((ExpressionStatement (AssignmentExpression = x (FunctionExpression _ (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) [(TSAnnotated this (TSTypeReference [Window])) (TSAnnotated (Binding a) (TSTypeReference [T]))] (TSTypePredicate asserts [a (TSKeywordType string)]) (FunctionBody)))))~"},
  };
  // The kind matters as much as the text: with JSX on, `<T>x` in this table would open an element
  // instead of an assertion.
  expect_dumps(kCases, kTsKind);
}

// With JSX on, `<` at the start of an expression can open a tag, so a generic arrow needs
// something a plain tag would not have.
TEST(ParseTsExpressionTest, TsxSourcesParseIntoTheirTrees) {
  // The comma in `<T,>` and the `extends` in `<T extends U>` mark type parameters. The other rows
  // go the other way, with type arguments inside a tag: in `<Ctx.Provider<Partial<R>> value={v}>`
  // the `>>` closes the two type lists and not the tag, so `value` is still read as an attribute.
  static constexpr DumpCase kCases[] = {
      {R"~(const g = <T,>(x: T) => x)~",
       R"~((VariableDeclaration const [(VariableDeclarator (Binding g) (ArrowFunctionExpression expression _ (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) _ _])]) [(TSAnnotated (Binding x) (TSTypeReference [T]))] x))]))~"},
      {R"~(const h = <T extends U>(x: T) => <div>{x}</div>)~",
       R"~((VariableDeclaration const [(VariableDeclarator (Binding h) (ArrowFunctionExpression expression _ (TSTypeParameterDeclaration [(TSTypeParameter [(Binding T) (TSTypeReference [U]) _])]) [(TSAnnotated (Binding x) (TSTypeReference [T]))] (JSXElement (JSXOpeningElement div) [(JSXExpressionContainer x)] (JSXClosingElement div))))]))~"},
      {R"~(f<T>(<a b={c as D} />))~",
       R"~((ExpressionStatement (CallExpression f (TSTypeParameterInstantiation [(TSTypeReference [T])]) [(JSXElement (JSXOpeningElement selfclosing a [(JSXAttribute b (JSXExpressionContainer (TSAsExpression [c (TSTypeReference [D])])))]) _)])))~"},
      {R"~(x = <A<T> b={1} />)~",
       R"~((ExpressionStatement (AssignmentExpression = x (JSXElement (JSXOpeningElement selfclosing A (TSTypeParameterInstantiation [(TSTypeReference [T])]) [(JSXAttribute b (JSXExpressionContainer 1))]) _))))~"},
      {R"~(const e = (v: V) => <Ctx.Provider<Partial<R>> value={v}>{c}</Ctx.Provider>)~",
       R"~((VariableDeclaration const [(VariableDeclarator (Binding e) (ArrowFunctionExpression expression _ [(TSAnnotated (Binding v) (TSTypeReference [V]))] (JSXElement (JSXOpeningElement (JSXMemberExpression Ctx Provider) (TSTypeParameterInstantiation [(TSTypeReference [Partial (TSTypeParameterInstantiation [(TSTypeReference [R])])])]) [(JSXAttribute value (JSXExpressionContainer v))]) [(JSXExpressionContainer c)] (JSXClosingElement (JSXMemberExpression Ctx Provider)))))]))~"},
      {R"~(<L<T, U> data-x="1"></L>)~",
       R"~((ExpressionStatement (JSXElement (JSXOpeningElement L (TSTypeParameterInstantiation [(TSTypeReference [T]) (TSTypeReference [U])]) [(JSXAttribute data-x "1")]) (JSXClosingElement L))))~"},
      {R"~(const c = (p: P) => <C {...p} onClick={() => fetch<R>(u)} />)~",
       R"~((VariableDeclaration const [(VariableDeclarator (Binding c) (ArrowFunctionExpression expression _ [(TSAnnotated (Binding p) (TSTypeReference [P]))] (JSXElement (JSXOpeningElement selfclosing C [(JSXSpreadAttribute p) (JSXAttribute onClick (JSXExpressionContainer (ArrowFunctionExpression expression _ (CallExpression fetch (TSTypeParameterInstantiation [(TSTypeReference [R])]) [u]))))]) _)))]))~"},
  };
  expect_dumps(kCases, kTsxKind);
}

// Uses outcomes and not dumps, since a bad target is reported in a diagnostic and would not show
// in the dump.
TEST(ParseTsExpressionTest, AssertionsOfTargetsAreTargets) {
  // `x!`, `x as T`, `<T>x` of a name or member stay assignable; the
  // wrapped expression still has to be a target.
  static constexpr std::pair<std::string_view, std::string_view> kCases[] = {
      {"indexes[k]!--", "ok"},
      {"x!++; ++x!", "ok"},
      {"x! = 1; x!.y += 2", "ok"},
      {"(x as any) = 1; (x satisfies T) = 1", "ok"},
      {"<any>x = 1", "ok"},
      {"[a!, b as T] = c", "ok"},
      {"f()! = 1", "invalid assignment target"},
      {"(a + b)!++", "invalid increment or decrement target"},
  };
  for (const auto& [source, expected] : kCases) {
    SCOPED_TRACE(source);
    // Only the first diagnostic is returned, so a row with several statements is "ok" only if
    // every one of them is accepted. The two refused rows have different messages because
    // assignment and `++` report their targets separately.
    EXPECT_EQ(testing::outcome(source, kTsKind), expected);
  }
}

// The same opening `<T>x` is a whole expression in .ts, with T as a type. In .tsx it is the start
// of an element named T, so that source needs a closing tag and its x becomes text, not a name.
TEST(ParseTsExpressionTest, AngleBracketsAreJsxInTsxAndAssertionsInTs) {
  EXPECT_EQ(testing::dump_statements("<T>x", kTsKind),
            "(ExpressionStatement (TSTypeAssertion [(TSTypeReference [T]) x]))");
  EXPECT_EQ(testing::dump_statements("<T>x</T>", kTsxKind),
            "(ExpressionStatement (JSXElement (JSXOpeningElement T) [(JSXText \"x\")] (JSXClosingElement T)))");
}

TEST(ParseTsExpressionTest, NestedTrialParsesAreNotRepeated) {
  // Every `(` may start an arrow and every `<` type arguments: a trial that
  // failed at one offset is not tried again, so nesting cannot make the
  // parse exponential (a hang here would show as a timeout).
  auto repeat = [](std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Deep enough to tell the two costs apart: if every level were parsed twice, 300 levels would
  // mean 2^300 parses of the innermost operand, while one failed trial per offset stays near 300.
  const int n = 300;
  // For n = 2 the text is `x = (a = (a = 1))`. Each `(a = ` could be a parameter with a default,
  // and only the missing `=>` after the closing parenthesis shows that it is a parenthesised
  // assignment.
  EXPECT_EQ(testing::outcome("x = " + repeat("(a = ", n) + "1" + repeat(")", n), kTsKind), "ok");
  // No `>` ever comes, so every attempt at type arguments has to fail and leave a comparison.
  EXPECT_EQ(testing::outcome("x = " + repeat("a < ", n) + "b", kTsKind), "ok");
  // Here the trials succeed instead. The run of 300 `>` has to be split so that one closes each
  // list, although the characters could also be read as shift operators.
  EXPECT_EQ(testing::outcome("x = " + repeat("f<", n) + "T" + repeat(">", n), kTsKind), "ok");
  // The heads are all valid arrows and the error sits at the very end, in a body that is not
  // closed. The failure must pass up through 300 levels without each of them trying its text again
  // another way.
  EXPECT_EQ(testing::outcome("x = " + repeat("(a) => ", n) + "{", kTsKind), "gave up: unexpected token");
}

TEST(ParseTsExpressionTest, JavaScriptFilesKeepTheJavaScriptGrammar) {
  // The same texts mean other things, or nothing, in JavaScript.
  EXPECT_EQ(testing::dump_statements("a < b > (c)"),
            "(ExpressionStatement (BinaryExpression > (BinaryExpression < a b) (ParenthesizedExpression c)))");
  // No kind is passed, so the helper's default, a JavaScript script, applies. There a colon cannot
  // follow a parameter name, and the parser gives up instead of skipping the annotation.
  EXPECT_EQ(testing::dump_statements("x = (a: number) => a"), "gave up: unexpected token");
}

}  // namespace
}  // namespace tessaron
