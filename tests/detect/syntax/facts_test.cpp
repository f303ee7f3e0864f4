// The facts the rule and binding passes rely on: start offsets, callee and
// tag kinds, import specifier values, and every binding position.
#include "detect/syntax/facts.h"

#include <gtest/gtest.h>

#include "parse_test_util.h"

namespace tessaron {
namespace {

// Parses a source and renders its tree as text, one fact per line with a zero-based byte offset,
// so that each test can compare everything found in a source with one literal. Outer calls are
// listed before the calls inside them, even at the same offset. The arena lasts only for this
// call; the result is a string of its own and outlives it.
std::string facts_of(std::string_view source, SourceKind kind = testing::kScriptKind) {
  Arena arena;
  ParseResult r = parse(arena, source, {.kind = kind});
  // Keeps a refused source apart from one without facts: rows that expect an empty string would
  // otherwise pass on text that does not parse.
  if (r.gave_up) return "gave up";
  return tree_facts(r.program);
}

// The escape counts as the six bytes written although the value is "pg", so the second line starts
// at byte 32 and rows is bound at 38.
TEST(FactsTest, CallsTagsAndImports) {
  EXPECT_EQ(facts_of("import { Pool } from \"p\\u0067\";\nconst rows = await db.query(q);"),
            "import 0 \"pg\"\nbind 9 \"Pool\"\nbind 38 \"rows\"\ncall 51 member \"query\"\n");
  // f()() gives two facts at offset 65: the outer call, whose callee is itself a call and so
  // "other", then the inner one by name.
  EXPECT_EQ(facts_of("this.repo.execute(); (fetch)(u); a[\"b\"](); this.#q(); super.m(); f()(); db?.query(x)"),
            "call 0 member \"execute\"\ncall 21 other\ncall 33 other\ncall 43 other\ncall 54 member \"m\"\n"
            "call 65 other\ncall 65 id \"f\"\ncall 72 member \"query\"\n");
}

// A bare name is "id", a dotted name "member" with its last part only, and the remaining callees
// "other". Neither new nor import() gives a call fact.
TEST(FactsTest, CalleeKinds) {
  struct Case {
    std::string_view source;
    std::string_view facts;
  };
  static constexpr Case kCases[] = {
      {"fetch(u)", "call 0 id \"fetch\"\n"},
      {"(fetch)(u)", "call 0 other\n"},
      {"a[\"query\"](x)", "call 0 other\n"},
      {"class A { #q() { this.#q(); } }", "bind 6 \"A\"\ncall 17 other\n"},
      {"db?.query(x)", "call 0 member \"query\"\n"},
      {"db.query?.(x)", "call 0 member \"query\"\n"},
      {"fetch?.(u)", "call 0 id \"fetch\"\n"},
      {"fetch(u).query()", "call 0 member \"query\"\ncall 0 id \"fetch\"\n"},
      {"new XMLHttpRequest()", ""},
      {"import('pg')", ""},
      {"f(...args)", "call 0 id \"f\"\n"},
      {"sql`select ${id}`", "tag 0 id \"sql\"\n"},
      {"db.sql`x`", "tag 0 member \"sql\"\n"},
      {"(sql)`x`", "tag 0 other\n"},
      {"String.raw`x`.execute()", "call 0 member \"execute\"\ntag 0 member \"raw\"\n"},
      {"x = a?.b.c(d)", "call 4 member \"c\"\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(facts_of(c.source), c.facts);
  }
}

// Offsets are those of the bound name: in "e: f" that is f at 31, not the key. Assignment targets,
// labels and method names bind nothing, so a method called fetch does not count as a local fetch.
TEST(FactsTest, BindingPositions) {
  struct Case {
    std::string_view source;
    std::string_view facts;
  };
  static constexpr Case kCases[] = {
      {"var a, [b, , ...c] = x, {d, e: f, g = 1, ...h} = y;",
       "bind 4 \"a\"\nbind 8 \"b\"\nbind 16 \"c\"\nbind 25 \"d\"\nbind 31 \"f\"\nbind 34 \"g\"\nbind 44 \"h\"\n"},
      {"function f(a, b = 1, ...c) {}", "bind 9 \"f\"\nbind 11 \"a\"\nbind 14 \"b\"\nbind 24 \"c\"\n"},
      {"x = function g() {}; y = (p, [q]) => 0; z = async r => 0;",
       "bind 13 \"g\"\nbind 26 \"p\"\nbind 30 \"q\"\nbind 50 \"r\"\n"},
      {"class C { m(a) {} set s(v) {} } x = class D {};",
       "bind 6 \"C\"\nbind 12 \"a\"\nbind 24 \"v\"\nbind 42 \"D\"\n"},
      {"try {} catch ({ message: m }) {}", "bind 25 \"m\"\n"},
      {"for (const k in o); for (let [v] of o); for (x of y);", "bind 11 \"k\"\nbind 30 \"v\"\n"},
      {"a = 1; [b] = c; ({ d } = e); lbl: x.fetch = 1;", ""},
      {"x = { fetch() {} }; class K { fetch() {} }", "bind 26 \"K\"\n"},
      {"using r = f();", "bind 6 \"r\"\ncall 10 id \"f\"\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(facts_of(c.source), c.facts);
  }
  // A renamed import binds the local name, d at 41, and not c.
  EXPECT_EQ(facts_of("import a, * as b from 'm'; import { c as d, e } from 'n';", testing::kModuleKind),
            "import 0 \"m\"\nbind 7 \"a\"\nbind 15 \"b\"\nimport 27 \"n\"\nbind 41 \"d\"\nbind 44 \"e\"\n");
  // Re-exports name a module but give neither an import nor a binding.
  EXPECT_EQ(facts_of("export { a as b } from 'm'; export * as c from 'n';", testing::kModuleKind), "");
}

TEST(FactsTest, StartsAreByteOffsets) {
  // The two characters in the string take 2 and 3 bytes, so fetch starts at 13; counted in
  // characters it would be 10.
  EXPECT_EQ(facts_of("s = \"\xC3\xA9\xE2\x82\xAC\"; fetch(u)"), "call 13 id \"fetch\"\n");
}

}  // namespace
}  // namespace tessaron
