// Input nested far beyond real code makes the parser give up instead of
// overflowing the stack; long flat input is fine.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "detect/dump.h"
#include "detect/facts.h"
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

// For example, "(", "a", ")" and 2 give "((a))".
std::string nested(std::string_view open, std::string_view middle, std::string_view close, int n) {
  return cat({repeat(open, n), middle, repeat(close, n)});
}

// Giving up is a clean result: the program still exists but has an empty body, and exactly one
// diagnostic tells why. The cases cover brackets, prefix and right-associative operators, arrows,
// statements, templates, JSX and patterns, because each can drive the parser's recursion by its
// own route.
TEST(ParseHostileTest, DeepNestingGivesUp) {
  constexpr int kDeep = 100000;
  const std::string cases[] = {
      nested("(", "a", ")", kDeep),
      nested("[", "a", "]", kDeep),
      nested("x = {a:", "1", "}", kDeep),
      nested("{", "", "}", kDeep),
      nested("`${", "a", "}`", kDeep),
      cat({repeat("a => ", kDeep), "a"}),
      cat({repeat("a ? b : ", kDeep), "c"}),
      nested("<a>", "", "</a>", kDeep),
      cat({repeat("!", kDeep), "a"}),
      cat({repeat("-", kDeep), "a"}),
      cat({repeat("new ", kDeep), "a"}),
      cat({repeat("a ** ", kDeep), "a"}),
      cat({repeat("a = ", kDeep), "a"}),
      cat({repeat("if (a) ", kDeep), ";"}),
      nested("function f() {", "", "}", kDeep),
      cat({"let ", nested("[", "a", "]", kDeep), " = b"}),
      nested("f(", "", ")", kDeep),
      cat({repeat("x.y(() => ", kDeep), "1", repeat(")", kDeep)}),
  };
  for (const std::string& source : cases) {
    // Only the first 20 bytes go into the trace, as the sources run to hundreds of thousands of
    // bytes.
    SCOPED_TRACE(source.substr(0, 20));
    Arena arena;
    ParseResult r = parse(arena, source, testing::kJsxKind);
    EXPECT_TRUE(r.gave_up);
    EXPECT_EQ(r.program->body.size, 0u);
    // Must stop the test on a mismatch, since the next line indexes the first diagnostic.
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].message, "nesting too deep");
  }
}

// The lower side of the limit: 200 levels of parentheses, blocks or JSX elements must still parse,
// so a tighter bound that rejects them fails here.
TEST(ParseHostileTest, NestingWithinTheBoundParses) {
  Arena arena;
  EXPECT_FALSE(parse(arena, nested("(", "a", ")", 200), testing::kScriptKind).gave_up);
  EXPECT_FALSE(parse(arena, nested("{", "", "}", 200), testing::kScriptKind).gave_up);
  EXPECT_FALSE(parse(arena, nested("<a>", "", "</a>", 200), testing::kJsxKind).gave_up);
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
    ParseResult r = parse(arena, source, testing::kScriptKind);
    ASSERT_FALSE(r.gave_up);
    EXPECT_FALSE(dump_tree(r.program, source).empty());
    // The result is dropped on purpose: returning at all on a tree this deep is the check.
    tree_facts(r.program);
  }
}

TEST(ParseHostileTest, BinaryAndOddBytesNeverCrash) {
  std::string bytes;
  // 7919 is odd, so each run of 256 steps yields every byte value exactly once, in scrambled
  // order.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) & 0xFF);
  Arena arena;
  // Prefixes grow by 97 bytes, from empty up to 4074, so the input ends at many different places
  // in the pattern. Either outcome of the parse is accepted, as long as a program comes back.
  for (size_t len = 0; len < bytes.size(); len += 97) {
    ParseResult r = parse(arena, std::string_view(bytes).substr(0, len), testing::kJsxKind);
    EXPECT_NE(r.program, nullptr);
    // Frees the tree for the next round, so nothing from r may be used after this.
    arena.reset();
  }
  EXPECT_FALSE(parse(arena, "", testing::kScriptKind).gave_up);
  // The explicit length keeps the NUL inside the text; without it the view would end after "a".
  // Empty input parses, but a NUL between names makes the parser give up.
  EXPECT_TRUE(parse(arena, std::string_view("a\0b", 3), testing::kScriptKind).gave_up);
}

}  // namespace
}  // namespace tessaron
