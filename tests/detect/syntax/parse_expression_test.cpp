// Expressions: each source parses without diagnostics into the given tree.
// The table covers the ambiguities the lexer and parser must resolve:
// regex vs division, arrows vs parentheses, async arrows vs calls, ASI,
// optional chains, templates inside templates, precedence.
#include <gtest/gtest.h>

#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::dump_statements;

using testing::DumpCase;
using testing::expect_dumps;

// Checks the parser by comparing a text dump of each tree with an expected string, so a change in
// node kind, nesting, child order or printed flag shows up as a string difference. The broad
// coverage is a table of source and dump pairs handed to one helper. Separate tests cover what the
// table does not: how string escapes are decoded, when a file is marked as a module, and how the
// source kind changes the meaning of await. The module test reads the flags on the program node
// directly. The tests share no state, so their order does not matter.
TEST(ParseExpressionTest, SourcesParseIntoTheirTrees) {
  // In the dumps, `_` holds the place of an absent child, such as a missing else branch, an
  // anonymous function's name or an array hole: `[, a, , b, ]` gives `[_ a _ b]`, the trailing
  // comma adding nothing. Empty argument and parameter lists are left out, so `f()` is
  // `(CallExpression f)`. `Binding` marks a name being declared, while a destructuring assignment
  // target prints as a bare name. Numbers keep their source spelling, but an escaped identifier
  // prints decoded. Line breaks inside the raw strings belong to the source: joining `async` and
  // `function f() {}` on one line would make a single async declaration.
  static constexpr DumpCase kCases[] = {
      {R"~(a / b / c)~", R"~((ExpressionStatement (BinaryExpression / (BinaryExpression / a b) c)))~"},
      {R"~(a = /re/g)~", R"~((ExpressionStatement (AssignmentExpression = a /re/g)))~"},
      {R"~(x = y / 2 / i)~",
       R"~((ExpressionStatement (AssignmentExpression = x (BinaryExpression / (BinaryExpression / y 2) i))))~"},
      {R"~((a) / 2)~", R"~((ExpressionStatement (BinaryExpression / (ParenthesizedExpression a) 2)))~"},
      {R"~(f() / 2)~", R"~((ExpressionStatement (BinaryExpression / (CallExpression f) 2)))~"},
      {R"~([a] / 2)~", R"~((ExpressionStatement (BinaryExpression / (ArrayExpression [a]) 2)))~"},
      {R"~(x = {} / 1)~",
       R"~((ExpressionStatement (AssignmentExpression = x (BinaryExpression / (ObjectExpression) 1))))~"},
      {R"~(a++ / 2)~", R"~((ExpressionStatement (BinaryExpression / (UpdateExpression ++ a) 2)))~"},
      {R"~(this / 2)~", R"~((ExpressionStatement (BinaryExpression / this 2)))~"},
      {R"~(x = function(){} / 1)~",
       R"~((ExpressionStatement (AssignmentExpression = x (BinaryExpression / (FunctionExpression _ (FunctionBody)) 1))))~"},
      {R"~(if (a) /re/.test(b))~",
       R"~((IfStatement a (ExpressionStatement (CallExpression (MemberExpression /re/ test) [b])) _))~"},
      {R"~(a
/re/g)~",
       R"~((ExpressionStatement (BinaryExpression / (BinaryExpression / a re) g)))~"},
      {R"~((a, b) => a + b)~",
       R"~((ExpressionStatement (ArrowFunctionExpression expression _ [(Binding a) (Binding b)] (BinaryExpression + a b))))~"},
      {R"~((a, b))~", R"~((ExpressionStatement (ParenthesizedExpression (SequenceExpression [a b]))))~"},
      {R"~((a = 1, [b], {c}) => 0)~",
       R"~((ExpressionStatement (ArrowFunctionExpression expression _ [(AssignmentPattern (Binding a) 1) (ArrayPattern [(Binding b)]) (ObjectPattern [(Property shorthand (Binding c))])] 0)))~"},
      {R"~(async (x) => await x)~",
       R"~((ExpressionStatement (ArrowFunctionExpression async expression _ [(Binding x)] (AwaitExpression x))))~"},
      {R"~(async(x))~", R"~((ExpressionStatement (CallExpression async [x])))~"},
      {R"~(async x => x)~", R"~((ExpressionStatement (ArrowFunctionExpression async expression _ [(Binding x)] x)))~"},
      {R"~(async
function f() {})~",
       R"~((ExpressionStatement async) (FunctionDeclaration (Binding f) (FunctionBody)))~"},
      {R"~((...args) => args)~",
       R"~((ExpressionStatement (ArrowFunctionExpression expression _ [(RestElement (Binding args))] args)))~"},
      {R"~(({a = 1}) => a)~",
       R"~((ExpressionStatement (ArrowFunctionExpression expression _ [(ObjectPattern [(Property shorthand (AssignmentPattern (Binding a) 1))])] a)))~"},
      {R"~(({a, b: [c = 2]} = obj))~",
       R"~((ExpressionStatement (ParenthesizedExpression (AssignmentExpression = (ObjectPattern [(Property shorthand a) (Property b (ArrayPattern [(AssignmentPattern c 2)]))]) obj))))~"},
      {R"~([a, ...b] = c)~",
       R"~((ExpressionStatement (AssignmentExpression = (ArrayPattern [a (RestElement b)]) c)))~"},
      {R"~(x = a ? b : c ? d : e)~",
       R"~((ExpressionStatement (AssignmentExpression = x (ConditionalExpression a b (ConditionalExpression c d e)))))~"},
      {R"~(a ?? b)~", R"~((ExpressionStatement (LogicalExpression ?? a b)))~"},
      {R"~(a?.b?.[c]?.(d))~",
       R"~((ExpressionStatement (ChainExpression (CallExpression optional (MemberExpression computed optional (MemberExpression optional a b) c) [d]))))~"},
      {R"~((a?.b).c)~",
       R"~((ExpressionStatement (MemberExpression (ParenthesizedExpression (ChainExpression (MemberExpression optional a b))) c)))~"},
      {R"~(a.b?.c.d())~",
       R"~((ExpressionStatement (ChainExpression (CallExpression (MemberExpression (MemberExpression optional (MemberExpression a b) c) d)))))~"},
      {R"~(new a.b.C(1))~",
       R"~((ExpressionStatement (NewExpression (MemberExpression (MemberExpression a b) C) [1])))~"},
      {R"~(new new X()())~", R"~((ExpressionStatement (NewExpression (NewExpression X))))~"},
      {R"~(new X().y)~", R"~((ExpressionStatement (MemberExpression (NewExpression X) y)))~"},
      {R"~(import.meta.url)~", R"~((ExpressionStatement (MemberExpression (MetaProperty import meta) url)))~"},
      {R"~(import("m", { with: { type: "json" } }))~",
       R"~((ExpressionStatement (ImportExpression "m" (ObjectExpression [(Property with (ObjectExpression [(Property type "json")]))]))))~"},
      {R"~(delete a[b], void 0, typeof x)~",
       R"~((ExpressionStatement (SequenceExpression [(UnaryExpression delete (MemberExpression computed a b)) (UnaryExpression void 0) (UnaryExpression typeof x)])))~"},
      {R"~((-x) ** 2)~",
       R"~((ExpressionStatement (BinaryExpression ** (ParenthesizedExpression (UnaryExpression - x)) 2)))~"},
      {R"~(a ** b ** c)~", R"~((ExpressionStatement (BinaryExpression ** a (BinaryExpression ** b c))))~"},
      {R"~(a || b && c | d ^ e & f == g < h << i + j * k)~",
       R"~((ExpressionStatement (LogicalExpression || a (LogicalExpression && b (BinaryExpression | c (BinaryExpression ^ d (BinaryExpression & e (BinaryExpression == f (BinaryExpression < g (BinaryExpression << h (BinaryExpression + i (BinaryExpression * j k))))))))))))~"},
      {R"~(x = `a${b}c${`d${e}`}f`)~",
       R"~((ExpressionStatement (AssignmentExpression = x (TemplateLiteral `a` b `c` (TemplateLiteral `d` e ``) `f`))))~"},
      {R"~(tag`a${b}`)~", R"~((ExpressionStatement (TaggedTemplateExpression tag (TemplateLiteral `a` b ``))))~"},
      {R"~(a.b`c`)~",
       R"~((ExpressionStatement (TaggedTemplateExpression (MemberExpression a b) (TemplateLiteral `c`))))~"},
      {R"~(#x in obj)~", R"~((ExpressionStatement (BinaryExpression in #x obj)))~"},
      {R"~(x = { get: 1, set() {}, async: 2, get a() {}, set a(v) {}, async *g() {}, [k]: 1, 'q': 2, 3: 4, if: 5 })~",
       R"~((ExpressionStatement (AssignmentExpression = x (ObjectExpression [(Property get 1) (Property method set (FunctionExpression _ (FunctionBody))) (Property async 2) (Property get a (FunctionExpression _ (FunctionBody))) (Property set a (FunctionExpression _ [(Binding v)] (FunctionBody))) (Property method g (FunctionExpression async generator _ (FunctionBody))) (Property computed k 1) (Property "q" 2) (Property 3 4) (Property if 5)]))))~"},
      {R"~(x = { ...a, b })~",
       R"~((ExpressionStatement (AssignmentExpression = x (ObjectExpression [(SpreadElement a) (Property shorthand b)]))))~"},
      {R"~(a = b = c)~", R"~((ExpressionStatement (AssignmentExpression = a (AssignmentExpression = b c))))~"},
      {R"~(a += 1)~", R"~((ExpressionStatement (AssignmentExpression += a 1)))~"},
      {R"~(x = class extends (a, b) {})~",
       R"~((ExpressionStatement (AssignmentExpression = x (ClassExpression _ (ParenthesizedExpression (SequenceExpression [a b])) (ClassBody)))))~"},
      {R"~(x = function* g() { yield; yield a; yield* b })~",
       R"~((ExpressionStatement (AssignmentExpression = x (FunctionExpression generator (Binding g) (FunctionBody [(ExpressionStatement (YieldExpression _)) (ExpressionStatement (YieldExpression a)) (ExpressionStatement (YieldExpression delegate b))])))))~"},
      {R"~(x = async function () { await 1 })~",
       R"~((ExpressionStatement (AssignmentExpression = x (FunctionExpression async _ (FunctionBody [(ExpressionStatement (AwaitExpression 1))])))))~"},
      {R"~(`a` + `b`)~", R"~((ExpressionStatement (BinaryExpression + (TemplateLiteral `a`) (TemplateLiteral `b`))))~"},
      {R"~(a
++b)~",
       R"~((ExpressionStatement a) (ExpressionStatement (UpdateExpression ++ prefix b)))~"},
      {R"~(x = a
(b))~",
       R"~((ExpressionStatement (AssignmentExpression = x (CallExpression a [b]))))~"},
      {R"~(0b101 + 0o17 + 0xFF + 1_000 + .5 + 1e-3 + 10n)~",
       R"~((ExpressionStatement (BinaryExpression + (BinaryExpression + (BinaryExpression + (BinaryExpression + (BinaryExpression + (BinaryExpression + 0b101 0o17) 0xFF) 1_000) .5) 1e-3) 10n)))~"},
      {R"~(\u0061bc = 1)~", R"~((ExpressionStatement (AssignmentExpression = abc 1)))~"},
      {R"~(x = [, a, , b, ])~", R"~((ExpressionStatement (AssignmentExpression = x (ArrayExpression [_ a _ b]))))~"},
      {R"~(a ? (b, c) : d)~",
       R"~((ExpressionStatement (ConditionalExpression a (ParenthesizedExpression (SequenceExpression [b c])) d)))~"},
      {R"~((function () {})())~",
       R"~((ExpressionStatement (CallExpression (ParenthesizedExpression (FunctionExpression _ (FunctionBody))))))~"},
      {R"~((() => {})())~",
       R"~((ExpressionStatement (CallExpression (ParenthesizedExpression (ArrowFunctionExpression _ (FunctionBody))))))~"},
      {R"~(x = y => z => w)~",
       R"~((ExpressionStatement (AssignmentExpression = x (ArrowFunctionExpression expression _ [(Binding y)] (ArrowFunctionExpression expression _ [(Binding z)] w)))))~"},
      {R"~(a = async () => {})~",
       R"~((ExpressionStatement (AssignmentExpression = a (ArrowFunctionExpression async _ (FunctionBody)))))~"},
      {R"~(async)~", R"~((ExpressionStatement async))~"},
      {R"~(await = 1)~", R"~((ExpressionStatement (AssignmentExpression = await 1)))~"},
      {R"~(yield = 2)~", R"~((ExpressionStatement (AssignmentExpression = yield 2)))~"},
      {R"~(let = 3)~", R"~((ExpressionStatement (AssignmentExpression = let 3)))~"},
  };
  // No source kind is passed here, and the rows need one that accepts both styles of code: `await
  // = 1`, `yield = 2` and `let = 3` are not valid in a module, while `import.meta.url` is not
  // valid in a classic script. A row that parses under only one strict kind belongs in a test that
  // names its kind, as the await test below does.
  expect_dumps(kCases);
}

// The dump prints the decoded value of a string between double quotes, whichever quotes the source
// used, and writes a newline in that value back as a backslash and an n. An expected string must
// therefore be escaped once for the dump and once more for C++.
TEST(ParseExpressionTest, StringValuesHaveTheirEscapesResolved) {
  EXPECT_EQ(dump_statements(R"("\u0041\x42\u{1F600}\n" + 'it\'s' + "\uD83D\uDE00")"),
            "(ExpressionStatement (BinaryExpression + (BinaryExpression + \"AB\xF0\x9F\x98\x80\\n\" \"it's\") "
            "\"\xF0\x9F\x98\x80\"))");
  // This source is an ordinary literal, so `\\\n` reaches the parser as a backslash followed by a
  // real newline. That is a line continuation, which adds nothing to the value: the result is
  // `ab`, with no newline between the letters.
  EXPECT_EQ(dump_statements("x = 'a\\\nb'"), "(ExpressionStatement (AssignmentExpression = x \"ab\"))");
}

TEST(ParseExpressionTest, ModuleOnlySyntaxMakesAnUnambiguousFileAModule) {
  // Both parses allocate from this arena with no reset in between, as the first result is still in
  // use until its flags are checked. It is declared before the results so that it outlives them.
  Arena arena;
  // The kind passed is the same for both parses, so only the text can cause the different flags.
  // `import.meta` is legal in modules alone, which settles the question without any import or
  // export declaration.
  ParseResult meta = parse(arena, "import.meta.url", {.kind = testing::kScriptKind});
  EXPECT_TRUE(meta.program->flags & node_flags::kModule);
  // A lone identifier is valid in a script and in a module, so nothing decides for a module and
  // the flag has to stay clear.
  ParseResult plain = parse(arena, "x", {.kind = testing::kScriptKind});
  EXPECT_FALSE(plain.program->flags & node_flags::kModule);
}

// The first two sources leave the kind at its default and the third names the module kind. In the
// first, a second identifier follows `await` on the same line, which cannot continue an expression
// that starts with a plain name, so the operator reading is the one left.
TEST(ParseExpressionTest, TopLevelAwaitInAnUnambiguousFile) {
  // Only where `await` cannot be an identifier is it an await expression.
  EXPECT_EQ(dump_statements("await fetch(x)"), "(ExpressionStatement (AwaitExpression (CallExpression fetch [x])))");
  // Here the text is also a valid call of a function named `await`, and that reading wins. The
  // parentheses become the argument list, so no ParenthesizedExpression appears in the tree.
  EXPECT_EQ(dump_statements("await (x)"), "(ExpressionStatement (CallExpression await [x]))");
  // The same text under the module kind, where `await` is reserved and the call reading is ruled
  // out. The parentheses now wrap the operand and are kept as a node of their own.
  EXPECT_EQ(dump_statements("await (x)", testing::kModuleKind),
            "(ExpressionStatement (AwaitExpression (ParenthesizedExpression x)))");
}

}  // namespace
}  // namespace tessaron
