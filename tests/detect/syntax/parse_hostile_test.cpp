// Input nested far beyond real code makes the parser give up instead of
// overflowing the stack; long flat input is fine.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "detect/syntax/dump.h"
#include "detect/syntax/facts.h"
#include "detect/syntax/parse_limits.h"
#include "parse_test_util.h"

namespace tessaron {
namespace {

std::string repeat(std::string_view piece, int n) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Appends the pieces (operator+ chains on temporaries trip a g++ 12
// false positive under -Werror).
std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view p : pieces) out += p;
  return out;
}

std::string nested(std::string_view open, std::string_view middle, std::string_view close, int n) {
  return cat({repeat(open, n), middle, repeat(close, n)});
}

TEST(ParseHostileTest, DeepNestingGivesUp) {
  constexpr int kDeep = 100000;
  const std::string cases[] = {
      nested("(", "a", ")", kDeep),
      nested("[", "a", "]", kDeep),
      nested("x = {a:", "1", "}", kDeep),
      nested("{", "", "}", kDeep),
      nested("`${", "a", "}`", kDeep),
      cat({repeat("a => ", kDeep), "a"}),
      nested("<a>", "", "</a>", kDeep),
      cat({repeat("new ", kDeep), "a"}),
      cat({repeat("a ** ", kDeep), "a"}),
      cat({repeat("if (a) ", kDeep), ";"}),
      nested("function f() {", "", "}", kDeep),
      cat({"let ", nested("[", "a", "]", kDeep), " = b"}),
      nested("f(", "", ")", kDeep),
      cat({repeat("x.y(() => ", kDeep), "1", repeat(")", kDeep)}),
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source.substr(0, 20));
    Arena arena;
    ParseResult r = parse(arena, source, {.kind = testing::kJsxKind});
    EXPECT_TRUE(r.gave_up);
    EXPECT_EQ(r.program->body.size, 0u);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].message, "nesting too deep");
  }
}

std::string joined(std::string_view piece, int n) {
  std::string out = repeat(cat({piece, " "}), n);
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(ParseHostileTest, LongRightChainsParseIntoNestedTrees) {
  // Real code writes these as long as it likes: they are read in loops,
  // not one level of recursion per link, and build the same right-nested
  // trees as short ones.
  constexpr int kLinks = 100000;
  struct Case {
    std::string source;
    SourceKind kind;
    std::string dump;
  };
  const Case cases[] = {
      {cat({repeat("a ? b : ", kLinks), "c"}), testing::kScriptKind,
       cat({"(ExpressionStatement ", repeat("(ConditionalExpression a b ", kLinks), "c", repeat(")", kLinks), ")"})},
      {cat({repeat("a = ", kLinks), "c"}), testing::kScriptKind,
       cat({"(ExpressionStatement ", repeat("(AssignmentExpression = a ", kLinks), "c", repeat(")", kLinks), ")"})},
      {cat({repeat("a ? b : c += ", kLinks), "d"}), testing::kScriptKind,
       cat({"(ExpressionStatement ", repeat("(ConditionalExpression a b (AssignmentExpression += c ", kLinks), "d",
            repeat("))", kLinks), ")"})},
      {cat({repeat("!", kLinks), "a"}), testing::kScriptKind,
       cat({"(ExpressionStatement ", repeat("(UnaryExpression ! ", kLinks), "a", repeat(")", kLinks), ")"})},
      {cat({repeat("- ", kLinks), "a"}), testing::kScriptKind,
       cat({"(ExpressionStatement ", repeat("(UnaryExpression - ", kLinks), "a", repeat(")", kLinks), ")"})},
      {cat({repeat("typeof ", kLinks), "a"}), testing::kScriptKind,
       cat({"(ExpressionStatement ", repeat("(UnaryExpression typeof ", kLinks), "a", repeat(")", kLinks), ")"})},
      {cat({repeat("await ", kLinks), "a"}), testing::kModuleKind,
       cat({"(ExpressionStatement ", repeat("(AwaitExpression ", kLinks), "a", repeat(")", kLinks), ")"})},
      {cat({"if (a) b; ", repeat("else if (a) b; ", kLinks), "else c;"}), testing::kScriptKind,
       cat({repeat("(IfStatement a (ExpressionStatement b) ", kLinks + 1), "(ExpressionStatement c)",
            repeat(")", kLinks + 1)})},
      {cat({"<a>", repeat("<b/>", kLinks), "</a>"}), testing::kJsxKind,
       cat({"(ExpressionStatement (JSXElement (JSXOpeningElement a) [",
            joined("(JSXElement (JSXOpeningElement selfclosing b) _)", kLinks), "] (JSXClosingElement a)))"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 20));
    EXPECT_EQ(testing::dump_statements(c.source, c.kind), c.dump);
  }
}

TEST(ParseHostileTest, NestingWithinTheBoundParses) {
  Arena arena;
  EXPECT_FALSE(parse(arena, nested("(", "a", ")", 200), {.kind = testing::kScriptKind}).gave_up);
  EXPECT_FALSE(parse(arena, nested("{", "", "}", 200), {.kind = testing::kScriptKind}).gave_up);
  EXPECT_FALSE(parse(arena, nested("<a>", "", "</a>", 200), {.kind = testing::kJsxKind}).gave_up);
}

TEST(ParseHostileTest, TheNestingBoundComesFromTheStack) {
  constexpr size_t kMiB = size_t{1} << 20;
  // A quarter of the stack and a fixed reserve are kept; the rest is
  // divided by the cost of a level.
  EXPECT_EQ(max_parse_depth(8 * kMiB, 0), static_cast<int>((6 * kMiB - kParseStackReserve) / kParseStackBytesPerLevel));
  EXPECT_EQ(max_parse_depth(8 * kMiB, 2 * kMiB),
            static_cast<int>((4 * kMiB - kParseStackReserve) / kParseStackBytesPerLevel));
  EXPECT_EQ(max_parse_depth(64 * kMiB, 0),
            static_cast<int>((48 * kMiB - kParseStackReserve) / kParseStackBytesPerLevel));
  EXPECT_EQ(max_parse_depth(0, 0), kParseDepthFloor);
  EXPECT_EQ(max_parse_depth(kMiB, 4 * kMiB), kParseDepthFloor);
  EXPECT_EQ(max_parse_depth(SIZE_MAX / 2, 0), kParseDepthCap);

  // This thread's bound: nesting just within it parses, just past it and
  // far past it gives up cleanly (a `(` is one level).
  const int bound = max_parse_depth_for_stack();
  EXPECT_GT(bound, kParseDepthFloor);
  Arena arena;
  EXPECT_FALSE(parse(arena, nested("(", "a", ")", bound - 5), {.kind = testing::kScriptKind}).gave_up);
  for (int depth : {bound + 5, 1000000}) {
    SCOPED_TRACE(depth);
    ParseResult r = parse(arena, nested("(", "a", ")", depth), {.kind = testing::kScriptKind});
    ASSERT_TRUE(r.gave_up);
    EXPECT_EQ(r.diagnostics.at(0).message, msg::kTooDeep);
    arena.reset();
  }
  // A bound given in the options applies as it is.
  ParseOptions options{.kind = testing::kScriptKind, .max_depth = 40};
  EXPECT_FALSE(parse(arena, nested("(", "a", ")", 35), options).gave_up);
  EXPECT_TRUE(parse(arena, nested("(", "a", ")", 45), options).gave_up);
}

TEST(ParseHostileTest, MillionDeepNestingGivesUpInEveryGrammar) {
  // Trial parses of TypeScript meet the bound too: the parse then gives up
  // instead of trying the text again another way at every token.
  constexpr int kDeep = 1000000;
  struct Case {
    std::string source;
    SourceKind kind;
  };
  const Case cases[] = {
      {nested("(", "a", ")", kDeep), testing::kTsKind},
      {cat({"type T = ", nested("(", "a", ")", kDeep)}), testing::kTsKind},
      {cat({"x = ", nested("f<", "a", ">", kDeep), "()"}), testing::kTsKind},
      {cat({"x = ", nested("(a = ", "a", ")", kDeep)}), testing::kTsKind},
      {nested("<a>", "", "</a>", kDeep), testing::kTsxKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 20));
    Arena arena;
    ParseResult r = parse(arena, c.source, {.kind = c.kind});
    ASSERT_TRUE(r.gave_up);
    EXPECT_EQ(r.diagnostics.at(0).message, msg::kTooDeep);
  }
}

TEST(ParseHostileTest, LongFlatChainsParseAndDumpWithoutRecursion) {
  // Left-leaning trees as deep as the input is long: the parser builds
  // them in loops and the dump and facts walk them with explicit stacks.
  constexpr int kLong = 200000;
  const std::string cases[] = {
      cat({"x = a", repeat(" + a", kLong)}),
      cat({"a", repeat(".b", kLong)}),
      cat({"a", repeat("()", kLong)}),
      cat({"x = [", repeat("1,", kLong), "]"}),
      repeat("a;", kLong),
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source.substr(0, 20));
    Arena arena;
    ParseResult r = parse(arena, source, {.kind = testing::kScriptKind});
    ASSERT_FALSE(r.gave_up);
    EXPECT_FALSE(dump_tree(r.program, source).empty());
    tree_facts(r.program);
  }
}

// The densest inputs there are: a tree never takes 64 bytes per byte of
// text, so the default limit only binds through its absolute cap.
TEST(ParseHostileTest, TreesStayUnderTheirMemoryLimit) {
  constexpr int kCount = 20000;
  const std::string cases[] = {
      repeat("a;", kCount),
      cat({"x = {", repeat("a,", kCount), "}"}),
      cat({"({", repeat("a=1,", kCount), "} = 1)"}),
      cat({"class A {", repeat("a(){}", kCount), "}"}),
      cat({"x = <a ", repeat("b ", kCount), "/>"}),
      cat({"x = <a>", repeat("<b/>", kCount), "</a>"}),
      cat({"x = a", repeat(".b", kCount)}),
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source.substr(0, 20));
    Arena arena;
    ParseResult r = parse(arena, source, {.kind = testing::kJsxKind});
    ASSERT_FALSE(r.gave_up);
    EXPECT_LT(arena.bytes_used(), kArenaBytesPerSourceByte * source.size());
  }
  EXPECT_EQ(default_arena_limit(0), kArenaFloor);
  EXPECT_EQ(default_arena_limit(1000), kArenaFloor + 64000);
  EXPECT_EQ(default_arena_limit(size_t{1} << 30), kArenaCap);
}

TEST(ParseHostileTest, ATreeOverItsMemoryLimitGivesUp) {
  const std::string dense = repeat("a;", 100000);
  const std::string cases[] = {
      dense,
      cat({"x = [", repeat("a + b, ", 20000), "]"}),
      cat({"x = <a>", repeat("<b c='d'>e</b>", 20000), "</a>"}),
  };
  for (const std::string& source : cases) {
    SCOPED_TRACE(source.substr(0, 20));
    Arena arena;
    ParseOptions options{.kind = testing::kJsxKind, .arena_limit = 64 << 10};
    ParseResult r = parse(arena, source, options);
    ASSERT_TRUE(r.gave_up);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].message, msg::kTreeTooLarge);
    EXPECT_TRUE(r.program->body.empty());
    // Stopped at the limit, not at the end of the text.
    EXPECT_LT(arena.bytes_used(), size_t{80} << 10);
  }
  // A limit applies to one parse only: the same arena then parses in full,
  // and the JSX retry of a .js file gets a limit of its own (each attempt
  // takes about 0.9 MB here, the two together more than the limit).
  Arena arena;
  ParseOptions options{.kind = testing::kScriptKind, .arena_limit = 64 << 10};
  EXPECT_TRUE(parse(arena, dense, options).gave_up);
  EXPECT_FALSE(parse(arena, dense, {.kind = testing::kScriptKind}).gave_up);
  options = parse_options_for_path("big.js");
  options.arena_limit = size_t{1200} << 10;
  const std::string jsx = cat({repeat("a;", 10000), "x = <a/>;"});
  EXPECT_FALSE(parse(arena, jsx, options).gave_up);
  EXPECT_NE(parse(arena, dense, parse_options_for_path("big.js", false)).program, nullptr);
}

TEST(ParseHostileTest, BinaryAndOddBytesNeverCrash) {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
  Arena arena;
  for (size_t len = 0; len < bytes.size(); len += 97) {
    ParseResult r = parse(arena, std::string_view(bytes).substr(0, len), {.kind = testing::kJsxKind});
    EXPECT_NE(r.program, nullptr);
    arena.reset();
  }
  EXPECT_FALSE(parse(arena, "", {.kind = testing::kScriptKind}).gave_up);
  EXPECT_TRUE(parse(arena, std::string_view("a\0b", 3), {.kind = testing::kScriptKind}).gave_up);
}

}  // namespace
}  // namespace tessaron
