// JSX: elements, fragments, attributes, names, text and containers.
#include <gtest/gtest.h>

#include "parse_test_util.h"

namespace tessaron {
namespace {

using testing::dump_statements;
using testing::kJsxKind;

using testing::DumpCase;
using testing::expect_dumps;

// Fixes how JSX source turns into trees and when a .js file gets a second parse with JSX on. Table
// rows go through the shared dump helpers, which parse each source in an arena of its own and
// compare the printed tree. The retry cases call parse directly, since they check what a dump
// leaves out: the error's offset and the memory held in the arena.
TEST(ParseJsxTest, SourcesParseIntoTheirTrees) {
  // In a dump `_` marks an absent child, so a self-closing element prints `_` where its closing
  // element would stand.
  static constexpr DumpCase kCases[] = {
      {R"~(<></>)~", R"~((ExpressionStatement (JSXFragment)))~"},
      {R"~(<a:b c:d="e" />)~",
       R"~((ExpressionStatement (JSXElement (JSXOpeningElement selfclosing (JSXNamespacedName a b) [(JSXAttribute (JSXNamespacedName c d) "e")]) _)))~"},
      {R"~(<A.B.C x={1}><D /></A.B.C>)~",
       R"~((ExpressionStatement (JSXElement (JSXOpeningElement (JSXMemberExpression (JSXMemberExpression A B) C) [(JSXAttribute x (JSXExpressionContainer 1))]) [(JSXElement (JSXOpeningElement selfclosing D) _)] (JSXClosingElement (JSXMemberExpression (JSXMemberExpression A B) C)))))~"},
      {R"~(<p>{/* only a comment */}</p>)~",
       R"~((ExpressionStatement (JSXElement (JSXOpeningElement p) [(JSXExpressionContainer (JSXEmptyExpression))] (JSXClosingElement p))))~"},
      {R"~(<p>{...children}</p>)~",
       R"~((ExpressionStatement (JSXElement (JSXOpeningElement p) [(JSXSpreadChild children)] (JSXClosingElement p))))~"},
      {R"~(<a b=<c /> />)~",
       R"~((ExpressionStatement (JSXElement (JSXOpeningElement selfclosing a [(JSXAttribute b (JSXElement (JSXOpeningElement selfclosing c) _))]) _)))~"},
      {R"~(a < b > c)~", R"~((ExpressionStatement (BinaryExpression > (BinaryExpression < a b) c)))~"},
      {R"~(x = <a>&amp; text</a>)~",
       R"~((ExpressionStatement (AssignmentExpression = x (JSXElement (JSXOpeningElement a) [(JSXText "&amp; text")] (JSXClosingElement a)))))~"},
      {R"~(<div data-x-y="1" aria-label='q'>{a ? <b/> : <c/>}</div>)~",
       R"~((ExpressionStatement (JSXElement (JSXOpeningElement div [(JSXAttribute data-x-y "1") (JSXAttribute aria-label "q")]) [(JSXExpressionContainer (ConditionalExpression a (JSXElement (JSXOpeningElement selfclosing b) _) (JSXElement (JSXOpeningElement selfclosing c) _)))] (JSXClosingElement div))))~"},
  };
  // The kind must be passed because the default has JSX off. Even with it on, `a < b > c` stays
  // two comparisons: a `<` after an operand cannot start an element.
  expect_dumps(kCases, kJsxKind);
}

TEST(ParseJsxTest, AttributeStringsResolveCharacterReferences) {
  // Decimal 169 and hex 1F600 both resolve, but the unknown `&nope;` and `&copy` without its
  // semicolon stay as written. A backslash is an ordinary character in a JSX string, so `\n`
  // remains two characters and the dump doubles the backslash.
  EXPECT_EQ(dump_statements("<a t=\"&amp;&lt;&#169;&#x1F600;&nope;&copy\" u='&hellip;' v=\"\\n\" />", kJsxKind),
            "(ExpressionStatement (JSXElement (JSXOpeningElement selfclosing a [(JSXAttribute t "
            "\"&<\u00a9\U0001F600&nope;&copy\") (JSXAttribute u \"\u2026\") (JSXAttribute v \"\\\\n\")]) _))");
}

TEST(ParseJsxTest, MalformedElementsMakeTheParserGiveUp) {
  static constexpr std::string_view kCases[] = {"<a></b>", "<a>",      "<a.b></a.c>", "<a b=></a>",
                                                "<></a>",  "<a>{</a>", "<a {b} />"};
  for (std::string_view source : kCases) {
    SCOPED_TRACE(source);
    // Compares only the eight characters of `gave up:`, so the message may differ from row to row.
    EXPECT_EQ(dump_statements(source, kJsxKind).substr(0, 8), "gave up:");
  }
}

TEST(ParseJsxTest, JsFilesFallBackToJsxOnlyWhenTheyNeedIt) {
  Arena arena;
  // JSX in a .js file: the retry with JSX on parses it.
  ParseResult jsx = parse(arena, "export const A = () => <div>{fetch(u)}</div>;", parse_options_for_path("src/App.js"));
  EXPECT_FALSE(jsx.gave_up);
  EXPECT_EQ(jsx.program->body.size, 1u);
  // Valid without JSX: `a < b > c` stays a comparison.
  ParseResult plain = parse(arena, "x = a < b > c;", parse_options_for_path("src/a.mjs"));
  EXPECT_EQ(dump_tree(plain.program->body[0], "x = a < b > c;"),
            "(ExpressionStatement (AssignmentExpression = x (BinaryExpression > (BinaryExpression < a b) c)))");
  // .ts files get no retry; a file broken either way stays empty.
  EXPECT_TRUE(parse(arena, "x = <div/>;", parse_options_for_path("src/a.ts")).gave_up);
  // Fails both ways: without JSX at the `<`, with JSX because the element is never closed.
  ParseResult broken = parse(arena, "x = <div>;", parse_options_for_path("src/b.js"));
  EXPECT_TRUE(broken.gave_up);
  EXPECT_EQ(broken.program->body.size, 0u);
  EXPECT_EQ(parse(arena, "x = <div>;", parse_options_for_path("src/b.js", false)).program->body.size, 0u);
}

TEST(ParseJsxTest, TheJsxRetryComesOnlyForSyntaxJsxCouldExplain) {
  // Builds a failed result by hand, with no program set, so the decision can rest only on the
  // message and the source text.
  auto failed_with = [](std::string_view message) {
    ParseResult r;
    r.gave_up = true;
    r.diagnostics.push_back(Diagnostic{0, message});
    return r;
  };
  EXPECT_TRUE(jsx_retry_could_succeed(failed_with(msg::kUnexpectedToken), "x = <a/>;"));
  EXPECT_TRUE(jsx_retry_could_succeed(failed_with(msg::kUnexpectedCharacter), "x = <a>'</a>;"));
  EXPECT_FALSE(jsx_retry_could_succeed(failed_with(msg::kUnexpectedToken), "x = (1;"));
  // The source does contain a `<`, so it is the message that must rule out a retry.
  for (std::string_view limit : {msg::kTooDeep, msg::kTreeTooLarge, msg::kTooLarge}) {
    SCOPED_TRACE(limit);
    EXPECT_FALSE(jsx_retry_could_succeed(failed_with(limit), "x = <a/>;"));
  }
}

TEST(ParseJsxTest, TheJsxRetryReleasesTheFirstTree) {
  std::string prefix;
  for (int i = 0; i < 20000; ++i) prefix += "a;";
  // The retry takes the first attempt's place in the arena: a .js file
  // that needs it holds about one tree, not two.
  const std::string good = prefix + "x = <a/>;";
  Arena jsx_arena;
  ASSERT_FALSE(parse(jsx_arena, good, {.kind = kJsxKind}).gave_up);
  Arena arena;
  ASSERT_FALSE(parse(arena, good, parse_options_for_path("big.js")).gave_up);
  // Allows an eighth on top of a single JSX parse: if that took 800 KB, the limit would be 900 KB,
  // while two trees would need about 1600 KB.
  EXPECT_LT(arena.bytes_used(), jsx_arena.bytes_used() + jsx_arena.bytes_used() / 8);
  // When the retry fails too, neither tree stays, and the first attempt's
  // error (at the `<`, not at the end) is the one reported.
  const std::string bad = prefix + "x = <a>;";
  Arena bad_arena;
  ParseResult r = parse(bad_arena, bad, parse_options_for_path("big.js"));
  ASSERT_TRUE(r.gave_up);
  ASSERT_EQ(r.diagnostics.size(), 1u);
  // The prefix is 40000 characters and `x = ` adds four, so the `<` is at offset 40004.
  EXPECT_EQ(r.diagnostics[0].offset, prefix.size() + 4);
  EXPECT_EQ(r.program->body.size, 0u);
  // Less than one byte per statement of the prefix, so neither tree can still be there.
  EXPECT_LT(bad_arena.bytes_used(), size_t{4096});
}

}  // namespace
}  // namespace tessaron
