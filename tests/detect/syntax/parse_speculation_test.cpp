// TypeScript is read by trial: at `(` an arrow's head or a parenthesised
// expression, at `<` type arguments or a comparison, at a type's `(` a
// function type's parameters or a parenthesised type, after `infer X` a
// constraint or a conditional. Nesting one inside another must not make the
// work grow faster than the text: counted in trial parses, never in time.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "detect/syntax/dump.h"
#include "parse_test_util.h"

namespace tessaron {
namespace {

std::string repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view p : pieces) out += p;
  return out;
}

struct Shape {
  const char* name;
  SourceKind kind;
  const char* prefix;  // before the nesting
  const char* open;    // one level, repeated
  const char* middle;  // the innermost operand
  const char* close;   // closes one level
  const char* suffix = "";
  bool jsx_retry = false;  // a .js file: given up on without JSX, parsed again with it
};

// Each shape nests one kind of trial in another; the references accept the
// closed text.
constexpr Shape kShapes[] = {
    {"comparison, object, computed key, assertion (the fuzzer's find)", testing::kTsKind, "let v = ", "x<({[<(A)>", "0",
     "]: 0})"},
    {"function type with a defaulted pattern holding an assertion", testing::kTsKind, "let v: ", "({a = <", "() => 0",
     ">0}) => 0"},
    {"function type with an array pattern", testing::kTsKind, "let v: ", "([a = <", "T", ">0]) => 0"},
    {"infer constraints inside conditional types", testing::kTsKind, "type T<X> = X extends ", "(infer A extends ", "X",
     " ? 1 : 2)", " ? 1 : 2"},
    {"arrow heads with defaults", testing::kTsKind, "x = ", "(a = ", "1", ")"},
    {"async arrow heads with defaults", testing::kTsKind, "x = ", "async (a = ", "1", ")"},
    {"generic arrows", testing::kTsKind, "x = ", "<T>(a = ", "1", ") => 0"},
    {"generic arrows in TSX", testing::kTsxKind, "x = ", "<T,>(a = ", "1", ") => 0"},
    {"type arguments", testing::kTsKind, "x = ", "f<", "T", ">"},
    {"comparisons of parenthesised operands", testing::kTsKind, "x = ", "a < (", "b", ")"},
    {"typed arrow heads inside type arguments", testing::kTsKind, "x = ", "f<(a: ", "T", ") => 0>"},
    {"arrow heads with JSX in their defaults in TSX", testing::kTsxKind, "x = ", "(a = <b c={", "0", "} />) => 0"},
    {"arrow heads with JSX in a .js file (the JSX retry)", testing::kScriptKind, "x = ", "(a = <b c={", "0",
     "} />) => 0", "", true},
};

struct Count {
  size_t trials;
  bool gave_up;
};

Count count(const Shape& s, int n, bool closed) {
  std::string text = cat({"fetch(\"/api\");\n", s.prefix, repeat(s.open, n), closed ? s.middle : "",
                          closed ? repeat(s.close, n) : "", closed ? s.suffix : "", closed ? ";" : ""});
  Arena arena;
  ParseResult r = parse(arena, text, {.kind = s.kind, .jsx_retry = s.jsx_retry});
  return {r.trial_parses, r.gave_up};
}

TEST(ParseSpeculationTest, TrialParsesGrowLinearlyWithTheNesting) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    for (bool closed : {true, false}) {
      SCOPED_TRACE(closed ? "closed" : "unterminated");
      Count small = count(s, 8, closed);
      Count large = count(s, 16, closed);
      EXPECT_EQ(small.gave_up, !closed);
      EXPECT_EQ(large.gave_up, !closed);
      // Twice the nesting, at most about twice the trials; a handful per level.
      EXPECT_LE(large.trials, 2 * small.trials + 8) << small.trials << " then " << large.trials;
      EXPECT_LE(large.trials, size_t{8} * 16 + 8);
    }
  }
}

TEST(ParseSpeculationTest, TheCallBeforeTheFuzzersFindIsInTheTree) {
  // 24 levels once took 23 s; now the statement before them is parsed, and
  // where the text is closed the whole file is read.
  const Shape& s = kShapes[0];
  std::string closed = cat({"fetch(\"/api\");\n", s.prefix, repeat(s.open, 24), s.middle, repeat(s.close, 24), ";"});
  Arena arena;
  ParseResult r = parse(arena, closed, {.kind = testing::kTsKind});
  ASSERT_FALSE(r.gave_up);
  ASSERT_EQ(r.program->body.size, 2u);
  EXPECT_EQ(dump_tree(r.program->body[0], closed), "(ExpressionStatement (CallExpression fetch [\"/api\"]))");
  // The text as the fuzzer found it stops in the middle: given up on, at
  // once (the count is what the test holds; that is the cheap part).
  std::string found = cat({"fetch(\"/api\");\nlet v = ", repeat("x<({[<(", 24)});
  arena.reset();
  ParseResult cut = parse(arena, found, {.kind = testing::kTsKind});
  EXPECT_TRUE(cut.gave_up);
  EXPECT_LE(cut.trial_parses, size_t{8} * 24);
}

}  // namespace
}  // namespace tessaron
