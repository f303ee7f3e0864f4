// Glob sets: the pattern language, the error texts, the size limit, and the
// fast paths checked against the general engine.
#include "select/glob_set.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "config/config.h"
#include "select/glob_engines.h"
#include "select/glob_fast_path.h"

namespace tessaron {
namespace {

struct MatchCase {
  std::string pattern;
  std::string path;
  bool expected;
};

using testing::Engine;
using testing::kEngines;
using testing::options_for;

// Compiles `patterns` for `engine`; fails the test on an error.
GlobSet compile_ok(const std::vector<std::string>& patterns, Engine engine = Engine::kFastPaths) {
  const GlobSetOptions options = options_for(engine);
  auto set = compile_glob_set(patterns, options);
  EXPECT_TRUE(set.ok()) << set.error();
  return set.ok() ? std::move(set).value() : GlobSet{};
}

std::string error_of(const std::vector<std::string>& patterns) {
  auto set = compile_glob_set(patterns);
  return set.ok() ? "(compiled)" : set.error();
}

void expect_matches(const std::vector<MatchCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\" path \"" + c.path + "\"");
    for (const Engine engine : kEngines) {
      EXPECT_EQ(matches_any(compile_ok({c.pattern}, engine), c.path), c.expected)
          << "engine " << static_cast<int>(engine);
    }
  }
}

TEST(GlobSet, DocumentedExamples) {
  expect_matches({
      {"**/components/**", "./src/components/Button.tsx", true},
      {"**/components/**", "components/Button.tsx", true},
      {"**/components/**", "/home/dev/web/components/x/y.tsx", true},
      {"**/components/**", "./src/mycomponents/Button.tsx", false},
      {"**/components/**", "./src/components", false},
      {"**/components/**", "./src/components/", true},
      {"src/components/**", "./src/components/Button.tsx", false},
      {"src/components/**", "src/components/Button.tsx", true},
      {"**/Components/**", "./src/components/Button.tsx", false},
      {"**/*.test.*", "./src/a.test.helpers/B.tsx", true},
      {"**/*.test.*", "./src/a.test.tsx", true},
      {"**/*.test.*", "./src/atest.tsx", false},
      {"**/*.test.*", "./src/a.test", false},
      {"**/*.tsx", "./x.tsx/a.tsx", true},
      {"**/*.tsx", "./deep/er/a.tsx", true},
      {"**/*.tsx", "./x.tsx/a.ts", false},
      {"**/*.tsx", "./a.TSX", false},
      {"", "", true},
      {"", "./a.tsx", false},
      {"**", "", true},
      {"**", "./any/where.tsx", true},
      {"x{,y}", "xy", true},
      {"x{,y}", "x", false},
      {"{a,{b,c}}.tsx", "a.tsx", true},
      {"{a,{b,c}}.tsx", "b.tsx", true},
      {"{a,{b,c}}.tsx", "c.tsx", true},
      {"{a,{b,c}}.tsx", "d.tsx", false},
      {"{a,{b,c}}.tsx", ".tsx", false},
      {"a\\*b", "a*b", true},
      {"a\\*b", "axb", false},
      {"**/x/**", "x/a", true},
      {"**/x/**", "./src/x/a", true},
      {"**/x/**", "./src/ax/a", false},
      {"a/**", "a/", true},
      {"a/**", "a/b/c", true},
      {"a/**", "a", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a//b", true},
      {"a/**/b", "ab", false},
      {"a/**/b", "a/xb", false},
  });
}

TEST(GlobSet, WildcardsAndDoubleStars) {
  expect_matches({
      // `?` is one byte, "/" included; a two-byte character needs two.
      {"?", "a", true},
      {"?", "/", true},
      {"?", "", false},
      {"?", "\xC3\xA9", false},
      {"??", "\xC3\xA9", true},
      {"a?c", "a/c", true},
      // `*` crosses "/".
      {"a*b", "a/x/b", true},
      {"a*b", "ab", true},
      {"*.tsx", "./src/a.tsx", true},
      {"*", "", true},
      // "**/" at the start: nothing, "/", or a text ending in "/".
      {"**/a", "a", true},
      {"**/a", "/a", true},
      {"**/a", "x/y/a", true},
      {"**/a", "xa", false},
      {"**/", "", true},
      {"**/", "x/", true},
      {"**/", "x", false},
      {"/**/x", "/x", true},
      {"/**/x", "//x", true},
      {"/**/x", "/a/b/x", true},
      {"a/**/**/b", "a/b", true},
      {"**/**/b", "b", true},
      // `**` anywhere else, and three or more stars, are `*`.
      {"**a", "a", true},
      {"**a", "b/a", true},
      {"a**", "a/b", true},
      {"a**/b", "a/b", true},
      {"a**/b", "b", false},
      {"a/**b", "a/b", true},
      {"a/**b", "ab", false},
      {"***/x", "x", false},
      {"***/x", "/x", true},
      {"a/***/b", "a/b", false},
      {"a/***/b", "a//b", true},
      {"a/*/b", "a/b", false},
      // Linear time on the shapes that make backtracking matchers explode.
      {"*a*a*a*a*a*a*a*a*a*a*a*b", std::string(20000, 'a'), false},
      {"*a*a*a*a*a*a*a*a*a*a*a*b", std::string(20000, 'a') + "b", true},
      {"**/**/**/**/**/**/**/**/x", std::string(20000, '/') + "y", false},
      // A deterministic table for this one would need 2^17 states.
      {"*a" + std::string(16, '?'), "ba" + std::string(16, 'b'), true},
      {"*a" + std::string(16, '?'), std::string(40, 'b'), false},
  });
}

TEST(GlobSet, CharacterClasses) {
  expect_matches({
      {"[ab]", "a", true},
      {"[ab]", "c", false},
      {"[!ab]", "c", true},
      {"[!ab]", "/", true},
      {"[!ab]", "a", false},
      {"[^a]", "b", true},
      {"[^a]", "a", false},
      {"[a-c]", "b", true},
      {"[a-c]", "d", false},
      {"[a-c-e]", "-", true},
      {"[a-c-e]", "d", false},
      {"[]]", "]", true},
      {"[]]", "a", false},
      {"[!]a]", "b", true},
      {"[!]a]", "]", false},
      {"[!]a]", "a", false},
      {"[a-]", "-", true},
      {"[a-]", "a", true},
      {"[a-]", "b", false},
      {"[-a]", "-", true},
      {"[--/]", ".", true},  // the range "-" to "/"
      {"[]-a]", "^", true},  // the range "]" to "a"
      {"[]-a]", "a", true},
      {"[]-a]", "b", false},
      {"[a-]]", "a]", true},  // class {a, -} then a literal "]"
      {"x[/]y", "x/y", true},
      {"[?*]", "*", true},
      {"[?*]", "a", false},
      {"[{]", "{", true},
      {"[}]", "}", true},
      {"[,]", ",", true},
      // A backslash escapes inside a class too.
      {"[\\]]", "]", true},
      {"[\\!a]", "!", true},
      {"[\\!a]", "b", false},
      {"[a\\-z]", "-", true},
      {"[a\\-z]", "m", false},
      // Outside ASCII a class stands for bytes, so one class covers one byte.
      {"[\xC3\xA9]", "\xC3\xA9", false},
      {"[\xC3\xA9][\xC3\xA9]", "\xC3\xA9", true},
      {"[\xC3\xA0-\xC3\xA9][\xC3\xA0-\xC3\xA9]", "\xC3\xA4", true},   // à-é holds ä
      {"[\xC3\xA0-\xC3\xA9][\xC3\xA0-\xC3\xA9]", "\xC3\xB6", false},  // but not ö
      {"[!\xC3\xA9]", "\xC3", false},
      {"[!\xC3\xA9]", "a", true},
      {"[a-z]", "A", false},
  });
}

TEST(GlobSet, BracesAndEscapes) {
  expect_matches({
      {"{a,b}{c,d}", "bd", true},
      {"{a,b}{c,d}", "ab", false},
      {"{{a,b},{c,{d,e}}}", "e", true},
      {"{a,}", "a", true},
      {"{a,}", "", false},
      {"{,a,,b,}x", "bx", true},
      {"{,a,,b,}x", "x", false},
      // A group without a single non-empty alternative matches nothing.
      {"{}", "", false},
      {"x{}", "x", false},
      {"x{,}", "x", false},
      {"{a,{}}", "a", true},
      {"{a,{}}", "", false},
      // A comma outside braces is ordinary.
      {"a,b", "a,b", true},
      {"{a,b},c", "b,c", true},
      {"**/{components,views}/**", "./src/views/a.tsx", true},
      {"**/*.{ts,tsx}", "./a.tsx", true},
      {"**/*.{ts,tsx}", "./a.js", false},
      {"{a,b}/**/c", "b/c", true},
      // Braces read as if the pattern were written out per alternative.
      {"{**/a,b}", "a", true},
      {"{**/a,b}", "x/a", true},
      {"{**/a,b}", "b", true},
      {"{a/**,b}", "a/", true},
      {"{a/**,b}", "a", false},
      {"{**/,x}y", "y", true},
      {"{**/,x}y", "q/y", true},
      {"{**/,x}y", "xy", true},
      {"{**/,x}y", "qy", false},
      {"a/{**,x}/b", "a/b", true},
      {"a/{**,x}/b", "a/q/r/b", true},
      {"{a/,b}**/c", "a/c", true},
      {"{a/,b}**/c", "bc", false},
      {"{a/,b}**/c", "bq/c", true},
      {"x{**}/y", "x/y", true},
      {"x{**}/y", "y", false},
      {"**{/a,b}", "a", true},
      {"**{/a,b}", "xb", true},
      // Escapes.
      {"\\{a\\}", "{a}", true},
      {"\\[a]", "[a]", true},
      {"\\?", "?", true},
      {"\\?", "a", false},
      {"a\\\\", "a\\", true},
      {"\\a\\/\\b", "a/b", true},
      {"{a\\,b,c}", "a,b", true},
      {"{a\\,b,c}", "b", false},
      {"\xC3\xA9/**", "\xC3\xA9/x", true},
      {"\\\xC3\xA9", "\xC3\xA9", true},
  });
}

TEST(GlobSet, BuiltInListsSelectAsDocumented) {
  const Config builtin = builtin_config();
  const GlobSet presentation = compile_ok(builtin.presentation_globs);
  const GlobSet exempt = compile_ok(builtin.exempt_globs);
  struct Case {
    std::string path;
    bool presentation;
    bool exempt;
  };
  const Case cases[] = {
      {"./web/src/components/UserList.tsx", true, false},
      {"./src/mycomponents/x.ts", false, false},
      {"./src/ui/Button.js", true, false},
      {"app/page.js", true, false},
      {"./src/App.tsx", true, false},
      {"./src/App.jsx", true, false},
      {"./src/util.ts", false, false},
      {"./src/components/user.test.tsx", true, true},
      {"./src/a.test.helpers/B.tsx", true, true},
      {"./src/components/Button.stories.tsx", true, true},
      {"./src/pages/services/x.ts", true, true},
      {"./src/lib/api/client.tsx", true, true},
      {"./src/mylib/api/client.tsx", true, false},
      {"./node_modules/pkg/components/x.js", true, true},
      {"./src/data-access/x.tsx", true, true},
      {"./src/database/x.tsx", true, false},
      {"./Components/x.ts", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(matches_any(presentation, c.path), c.presentation);
    EXPECT_EQ(matches_any(exempt, c.path), c.exempt);
  }
}

TEST(GlobSet, EmptySetMatchesNothing) {
  const GlobSet set = compile_ok({});
  EXPECT_FALSE(matches_any(set, ""));
  EXPECT_FALSE(matches_any(set, "./a.tsx"));
  EXPECT_FALSE(matches_any(GlobSet{}, ""));
}

TEST(GlobSet, AnyPatternOfTheListMatches) {
  // Fast and general patterns mixed, in both orders of the list.
  const std::vector<std::string> patterns = {"**/*.vue", "src/{a,b}/*.ts", "[!x]"};
  for (const Engine engine : kEngines) {
    const GlobSet set = compile_ok(patterns, engine);
    EXPECT_TRUE(matches_any(set, "./x.vue"));
    EXPECT_TRUE(matches_any(set, "src/b/x.ts"));
    EXPECT_TRUE(matches_any(set, "y"));
    EXPECT_FALSE(matches_any(set, "x"));
    EXPECT_FALSE(matches_any(set, "src/c/x.ts"));
  }
}

TEST(GlobSet, ManyGeneralPatternsInOneSet) {
  // Too many states for one table over all of them.
  std::vector<std::string> patterns;
  for (int k = 0; k < 400; ++k) patterns.push_back("./src/{a,b}" + std::to_string(k) + "/*.ts");
  for (const Engine engine : kEngines) {
    SCOPED_TRACE(static_cast<int>(engine));
    const GlobSet set = compile_ok(patterns, engine);
    EXPECT_TRUE(matches_any(set, "./src/a0/x.ts"));
    EXPECT_TRUE(matches_any(set, "./src/b399/y/x.ts"));
    EXPECT_FALSE(matches_any(set, "./src/c399/x.ts"));
    EXPECT_FALSE(matches_any(set, "./src/a400/x.ts"));
  }
}

TEST(GlobSet, ParseErrorsNameThePatternAndTheReason) {
  const std::string kUnclosedClass = "unclosed character class; missing ']'";
  const std::string kUnopened = "unopened alternate group; missing '{' (maybe escape '}' with '[}]'?)";
  const std::string kUnclosed = "unclosed alternate group; missing '}' (maybe escape '{' with '[{]'?)";
  const std::string kDangling = "dangling '\\'";
  struct Case {
    std::string pattern;
    std::string reason;
  };
  const Case cases[] = {
      {"[z-a]", "invalid range; 'z' > 'a'"},
      {"**/[ui/**", kUnclosedClass},
      {"}", kUnopened},
      {"{a,b", kUnclosed},
      {"a\\", kDangling},
      {"\\", kDangling},
      {"[", kUnclosedClass},
      {"[]", kUnclosedClass},  // the "]" right after "[" is a member
      {"[!]", kUnclosedClass},
      {"[^", kUnclosedClass},
      {"[a-", kUnclosedClass},
      {"{}}", kUnopened},
      {"a}{", kUnopened},
      {"{", kUnclosed},
      {"{{a}", kUnclosed},
      {"{a,[}", kUnclosedClass},             // the class opens first and swallows "}"
      {"[z-a", "invalid range; 'z' > 'a'"},  // the range is read before the end
      {"[b-a-z]", "invalid range; 'b' > 'a'"},
      {"[\xC3\xA9-a]", "invalid range; '\xC3\xA9' > 'a'"},
      {"[a-\\]]", "invalid range; 'a' > ']'"},
      {"{\\", kDangling},
      {"[\\", kDangling},
      {"[a-\\", kDangling},
      {"}[", kUnopened},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(error_of({"**/ok/**", c.pattern}),
              "bad glob " + c.pattern + ": error parsing glob '" + c.pattern + "': " + c.reason);
  }
  EXPECT_EQ(error_of({"[z-a]"}), "bad glob [z-a]: error parsing glob '[z-a]': invalid range; 'z' > 'a'");
}

TEST(GlobSet, OnlyTheFirstFaultyPatternIsReported) {
  EXPECT_EQ(error_of({"**/*.tsx", "{a,b", "[z-a]", "}"}),
            "bad glob {a,b: error parsing glob '{a,b': unclosed alternate group; missing '}' "
            "(maybe escape '{' with '[{]'?)");
  EXPECT_EQ(error_of({"\\", "["}), "bad glob \\: error parsing glob '\\': dangling '\\'");
}

TEST(GlobSet, CompiledFormIsBoundedBySizeLimit) {
  // Every "a?" costs two states, so half a million of them pass 10 MiB.
  std::string huge;
  for (int k = 0; k < 500000; ++k) huge += "a?";
  const std::string refusal = std::string(kGlobSetBuildFailed) + "compiled size exceeds the limit of 10485760 bytes";
  EXPECT_EQ(error_of({huge}), refusal);
  EXPECT_EQ(error_of({"**/*.tsx", huge.substr(0, huge.size() / 2), huge.substr(0, huge.size() / 2)}), refusal);
  // Parsing goes on past the limit: a faulty later pattern is what is reported.
  EXPECT_EQ(error_of({huge, "[z-a]"}), "bad glob [z-a]: error parsing glob '[z-a]': invalid range; 'z' > 'a'");
  // Fast-path patterns count towards the limit as well.
  GlobSetOptions tiny;
  tiny.size_limit = 64;
  auto refused = compile_glob_set({"**/" + std::string(100, 'x') + "/**"}, tiny);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().rfind(kGlobSetBuildFailed, 0), 0u);
  // Braces never multiply: 200 groups of two stay a few thousand states.
  std::string groups;
  for (int k = 0; k < 200; ++k) groups += "{a,b}";
  const GlobSet set = compile_ok({groups});
  EXPECT_TRUE(matches_any(set, std::string(100, 'a') + std::string(100, 'b')));
  EXPECT_FALSE(matches_any(set, std::string(199, 'a')));
}

TEST(GlobSet, SharedBeginningsCountTowardsTheSizeLimitAsWrittenOut) {
  // "**/aK?" shares its "**/" with the others; "*/aK?" has as many states
  // and shares nothing. The limit must refuse both lists at the same size.
  std::vector<std::string> shared;
  std::vector<std::string> alone;
  for (int k = 0; k < 40; ++k) {
    shared.push_back("**/a" + std::to_string(k) + "?");
    alone.push_back("*/a" + std::to_string(k) + "?");
  }
  GlobSetOptions options;
  for (options.size_limit = 1000; options.size_limit < 3000; options.size_limit += 8) {
    EXPECT_EQ(compile_glob_set(shared, options).ok(), compile_glob_set(alone, options).ok()) << options.size_limit;
  }
}

TEST(GlobSet, DeepNestingNeedsNoRecursion) {
  const std::size_t depth = 200000;
  const std::string nested = std::string(depth, '{') + "a" + std::string(depth, '}');
  const GlobSet set = compile_ok({nested});
  EXPECT_TRUE(matches_any(set, "a"));
  EXPECT_FALSE(matches_any(set, "b"));
  EXPECT_EQ(error_of({std::string(depth, '{')}).rfind("bad glob {{{", 0), 0u);
}

// Paths built from components that sit close to the fast-path needles.
std::vector<std::string> generated_paths(std::size_t count) {
  const std::vector<std::string> parts = {"",
                                          ".",
                                          "..",
                                          "a",
                                          "b",
                                          "components",
                                          "mycomponents",
                                          "components.",
                                          "ui",
                                          "x.test.ts",
                                          ".test.",
                                          "test",
                                          "a.tsx",
                                          ".tsx",
                                          "tsx",
                                          "b.jsx",
                                          "node_modules",
                                          "lib",
                                          "api",
                                          "lib/api",
                                          "data",
                                          "data-access",
                                          "x.stories.tsx",
                                          "app",
                                          "apps",
                                          "é",
                                          "a b",
                                          "*",
                                          "?"};
  std::mt19937 rng(12345);
  std::vector<std::string> paths = {"", "/", "//", "./", "components", "components/", "/components/"};
  while (paths.size() < count) {
    std::string path;
    const unsigned form = rng() % 4;
    if (form == 0) path = "./";
    if (form == 1) path = "/";
    const unsigned length = 1 + rng() % 5;
    for (unsigned k = 0; k < length; ++k) {
      if (k > 0) path += "/";
      path += parts[rng() % parts.size()];
    }
    paths.push_back(path);
  }
  return paths;
}

TEST(GlobSet, FastPathsAgreeWithTheGeneralEngine) {
  const Config builtin = builtin_config();
  std::vector<std::string> patterns = {
      "**",     "components",  "a/b",      "**/a",          "**/a.tsx", "**/lib/api", "a/**",
      "./a/**", "lib/api/**",  "**/a/**",  "**/lib/api/**", "**/./**",  "**/*.tsx",   "**/*tsx",
      "**/*/",  "**/*.test.*", "**/*s/c*", "**/*,*",        "**/é/**",  "**/*é",      "**/a b/**",
  };
  patterns.insert(patterns.end(), builtin.presentation_globs.begin(), builtin.presentation_globs.end());
  patterns.insert(patterns.end(), builtin.exempt_globs.begin(), builtin.exempt_globs.end());
  const std::vector<std::string> paths = generated_paths(3000);
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(pattern);
    const auto fast = classify_glob_fast_path(pattern);
    ASSERT_TRUE(fast.has_value());
    const GlobSet general = compile_ok({pattern}, Engine::kSimulation);
    for (const std::string& path : paths) {
      ASSERT_EQ(fast->matches(path), matches_any(general, path)) << "path \"" << path << "\"";
    }
  }
  // The built-in shapes get the test they were meant to get.
  EXPECT_EQ(classify_glob_fast_path("**/components/**")->shape(), GlobShape::kComponent);
  EXPECT_EQ(classify_glob_fast_path("**/*.tsx")->shape(), GlobShape::kSuffix);
  EXPECT_EQ(classify_glob_fast_path("**/*.test.*")->shape(), GlobShape::kInfix);
  // Patterns with anything special in the name stay with the general engine.
  for (const char* pattern :
       {"**/a?/**", "**/*.{ts,tsx}", "**/[ab]", "**/\\*", "***", "/**", "**/**", "**/*", "a/***", "**/x*/**"}) {
    EXPECT_FALSE(classify_glob_fast_path(pattern).has_value()) << pattern;
  }
}

TEST(GlobSet, GroupedFastPathsAgreeWithTheGeneralEngine) {
  // The set groups its fast paths (components by length, infixes by first
  // byte); whole lists must answer as the general engine does.
  const Config builtin = builtin_config();
  const std::string long_name(80, 'c');
  std::vector<std::vector<std::string>> lists = {
      builtin.presentation_globs,
      builtin.exempt_globs,
      {"**/a/**", "**/b/**", "**/ui/**", "**/lib/api/**", "**/" + long_name + "/**"},
      {"**/*.test.*", "**/*.tsx*", "**/*test*", "**/*/c*", "**/*a*"},
      {"components", "**/a", "a/**", "**/*.jsx", "**/data/**", "**/*.spec.*", "src/*.{ts,js}"},
  };
  // Each shape with many names of every length, so that names are looked
  // up by hash, not compared one by one.
  std::vector<std::string> names = {"a",   "b",     "components", "ui",          "x.test.ts", ".test.",      "test",
                                    "tsx", "a.tsx", "lib",        "api",         "lib/api",   "data",        "apps",
                                    "é",   "a b",   "..",         "data-access", ".tsx",      "node_modules"};
  for (int length = 1; length <= 12; ++length) {
    for (char k = '0'; k < '6'; ++k) names.push_back(std::string(static_cast<std::size_t>(length - 1), 'q') + k);
  }
  const std::vector<std::pair<std::string, std::string>> shapes = {{"", ""},       {"**/", ""},  {"", "/**"},
                                                                   {"**/", "/**"}, {"**/*", ""}, {"**/*", "*"}};
  std::vector<std::vector<std::string>> many_lists;
  for (const auto& [before, after] : shapes) {
    many_lists.emplace_back();
    for (const std::string& name : names) many_lists.back().push_back(before + name + after);
  }
  // One of every shape, so that every shape's names are asked in one set.
  many_lists.emplace_back();
  for (const std::string& name : names) {
    for (const auto& [before, after] : shapes) {
      if (name.size() > 2 && before != "**/*") many_lists.back().push_back(before + name + after);
    }
  }
  std::vector<std::string> paths = generated_paths(3000);
  paths.push_back("./" + long_name + "/x");
  paths.push_back("./" + long_name);
  for (const std::string& name : names) paths.push_back("./" + name + "/" + name);
  for (const auto& list : many_lists) lists.push_back(list);
  for (const auto& list : lists) {
    SCOPED_TRACE(::testing::PrintToString(list));
    const GlobSet fast = compile_ok(list, Engine::kFastPaths);
    const GlobSet table = compile_ok(list, Engine::kTable);
    const GlobSet general = compile_ok(list, Engine::kSimulation);
    for (const std::string& path : paths) {
      const bool expected = matches_any(general, path);
      ASSERT_EQ(matches_any(fast, path), expected) << "path \"" << path << "\"";
      ASSERT_EQ(matches_any(table, path), expected) << "path \"" << path << "\"";
    }
  }
}

// An independent reading of the pattern language for small patterns: write
// the pattern out once per brace alternative, then turn each result into a
// regular expression. Recursion is bounded by the short pattern lengths.
struct RefToken {
  std::string regex;   // what the token matches
  bool slash = false;  // a literal "/"
  int stars = 0;       // length of a run of stars
};
using RefSeq = std::vector<RefToken>;

std::vector<RefSeq> expand(const std::string& p, std::size_t& i, bool in_group) {
  std::vector<RefSeq> out = {RefSeq{}};
  const auto append_all = [&](const std::vector<RefSeq>& tails) {
    std::vector<RefSeq> joined;
    for (const RefSeq& head : out) {
      for (const RefSeq& tail : tails) {
        RefSeq s = head;
        s.insert(s.end(), tail.begin(), tail.end());
        joined.push_back(std::move(s));
      }
    }
    out = std::move(joined);
  };
  const auto literal = [](char c) {
    RefToken t;
    t.regex = std::string("\\x") + "0123456789abcdef"[(c >> 4) & 15] + "0123456789abcdef"[c & 15];
    t.slash = c == '/';
    return t;
  };
  while (i < p.size()) {
    const char c = p[i];
    if (c == '}' && in_group) return out;
    if (c == ',' && in_group) return out;
    if (c == '{') {
      std::vector<RefSeq> alternatives;
      ++i;
      while (true) {
        const std::size_t begin = i;
        std::vector<RefSeq> alt = expand(p, i, true);
        if (i > begin) alternatives.insert(alternatives.end(), alt.begin(), alt.end());
        if (p[i++] == '}') break;
      }
      append_all(alternatives);
      continue;
    }
    RefToken t;
    if (c == '\\') {
      t = literal(p[i + 1]);
      i += 2;
    } else if (c == '*') {
      while (i < p.size() && p[i] == '*') ++t.stars, ++i;
      t.regex = "[\\s\\S]*";
    } else if (c == '?') {
      t.regex = "[\\s\\S]";
      ++i;
    } else if (c == '[') {
      // The generator only writes the classes "[ab]", "[!a]" and "[/]".
      const std::size_t close = p.find(']', i + 1);
      std::string body = p.substr(i + 1, close - i - 1);
      if (body[0] == '!') body[0] = '^';
      t.regex = "[" + body + "]";
      i = close + 1;
    } else {
      t = literal(c);
      ++i;
    }
    for (RefSeq& s : out) s.push_back(t);
  }
  return out;
}

std::string to_regex(const RefSeq& seq) {
  std::string re;
  for (std::size_t k = 0; k < seq.size(); ++k) {
    const bool after_slash = k == 0 || seq[k - 1].slash;
    if (seq[k].stars == 2 && after_slash && k + 1 < seq.size() && seq[k + 1].slash) {
      re += "(?:[\\s\\S]*/)?";
      ++k;
    } else {
      re += seq[k].regex;
    }
  }
  return re;
}

TEST(GlobSet, GeneralEngineAgreesWithWrittenOutPatterns) {
  const std::vector<std::string> pieces = {"a",   "b", "/", "/", "*", "**", "?",   "[ab]", "[!a]",
                                           "[/]", "{", "{", ",", "}", "}",  "\\*", "\\/"};
  std::vector<std::string> paths = {""};
  for (const std::string& alphabet : {std::string("ab/"), std::string("a/*")}) {
    for (std::size_t length = 1; length <= 5; ++length) {
      std::size_t total = 1;
      for (std::size_t k = 0; k < length; ++k) total *= alphabet.size();
      for (std::size_t code = 0; code < total; ++code) {
        std::string path;
        for (std::size_t k = 0, rest = code; k < length; ++k, rest /= alphabet.size()) {
          path += alphabet[rest % alphabet.size()];
        }
        paths.push_back(path);
      }
    }
  }
  std::mt19937 rng(777);
  int compared = 0;
  for (int attempt = 0; attempt < 4000 && compared < 800; ++attempt) {
    std::string pattern;
    const unsigned length = 1 + rng() % 7;
    for (unsigned k = 0; k < length; ++k) pattern += pieces[rng() % pieces.size()];
    auto table = compile_glob_set({pattern}, options_for(Engine::kTable));
    if (!table.ok()) continue;
    auto simulation = compile_glob_set({pattern}, options_for(Engine::kSimulation));
    ASSERT_TRUE(simulation.ok());
    ++compared;
    std::size_t i = 0;
    std::string alternatives;
    for (const RefSeq& seq : expand(pattern, i, false)) {
      alternatives += (alternatives.empty() ? "" : "|") + to_regex(seq);
    }
    SCOPED_TRACE("pattern \"" + pattern + "\" regex " + alternatives);
    const std::regex re(alternatives.empty() ? "[^\\s\\S]" : "(?:" + alternatives + ")");
    for (const std::string& path : paths) {
      const bool expected = std::regex_match(path, re);
      ASSERT_EQ(matches_any(*table, path), expected) << "path \"" << path << "\"";
      ASSERT_EQ(matches_any(*simulation, path), expected) << "path \"" << path << "\"";
    }
  }
  EXPECT_GE(compared, 500);
}

// A brace group answers as its alternatives written out as patterns of their
// own, in every engine, also when the group is far too large for a table
// built ahead; the same set is asked many texts in a row, so states learnt
// for one text serve the next.
TEST(GlobSet, BraceGroupAgreesWithItsAlternativesWrittenOut) {
  const std::vector<std::string> pieces = {"a", "b", "/", "*", "**", "?", "[ab]", "[!a]", "\\*"};
  const std::string alphabet = "ab/*";
  std::mt19937 rng(4242);
  const auto random_text = [&rng](const std::vector<std::string>& from, unsigned max_length) {
    std::string text;
    const unsigned length = rng() % (max_length + 1);
    for (unsigned k = 0; k < length; ++k) text += from[rng() % from.size()];
    return text;
  };
  std::vector<std::string> letters;
  for (const char c : alphabet) letters.emplace_back(1, c);
  for (int round = 0; round < 45; ++round) {
    // Many alternatives in some rounds, so the table cannot be built ahead.
    const unsigned count = round % 3 == 0 ? 100 + rng() % 100 : 1 + rng() % 6;
    const std::string prefix = random_text(pieces, 2);
    const std::string suffix = random_text(pieces, 2);
    std::string group = prefix + "{";
    std::vector<std::string> written_out;
    for (unsigned k = 0; k < count; ++k) {
      const std::string alternative = random_text(pieces, 4) + std::to_string(k % 7);
      group += (k ? "," : "") + alternative;
      written_out.push_back(prefix + alternative + suffix);
    }
    group += "}" + suffix;
    SCOPED_TRACE("pattern \"" + group.substr(0, 200) + "\"");
    auto reference = compile_glob_set(written_out, options_for(Engine::kSimulation));
    ASSERT_TRUE(reference.ok()) << reference.error();
    std::vector<GlobSet> sets;
    for (const Engine engine : kEngines) sets.push_back(compile_ok({group}, engine));
    sets.push_back(compile_ok(written_out, Engine::kFastPaths));
    sets.push_back(compile_ok(written_out, Engine::kLazyTable));
    for (int t = 0; t < 200; ++t) {
      std::string path = random_text(letters, 8);
      // Often a written-out alternative itself, so that matches are common.
      if (t % 2) path = written_out[rng() % written_out.size()];
      const bool expected = matches_any(*reference, path);
      for (std::size_t k = 0; k < sets.size(); ++k) {
        ASSERT_EQ(matches_any(sets[k], path), expected) << "set " << k << " path \"" << path << "\"";
      }
    }
  }
}

// Patterns that start with "**/", or with the same plain text and "**/",
// share that beginning in the automaton: the set answers as each of its
// patterns compiled alone, in every engine, also for texts that satisfy one
// pattern's trailing star and not the others.
TEST(GlobSet, PatternsLedByDoubleStarAnswerAsEachAlone) {
  const std::vector<std::string> pieces = {"a", "b", "/", "*", "**", "?", "[ab]", "{a,b/}", "**/", "/**", "\\*"};
  const std::vector<std::string> letters = {"a", "b", "/", "*"};
  std::mt19937 rng(31337);
  const auto random_text = [&rng](const std::vector<std::string>& from, unsigned max_length) {
    std::string text;
    for (unsigned length = rng() % (max_length + 1); length > 0; --length) text += from[rng() % from.size()];
    return text;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> patterns;
    const unsigned count = round % 3 == 0 ? 100 + rng() % 100 : 1 + rng() % 8;
    for (unsigned k = 0; k < count; ++k) {
      // Mostly led by "**/", alone or after a plain text (which may or may
      // not end in "/"); now and then another start, or the lead alone.
      const unsigned lead = rng() % 10;
      const std::string plain = lead < 4 ? "" : lead < 6 ? "a/" : lead < 8 ? "ab" : "b";
      patterns.push_back((lead == 0 ? "" : plain + "**/") + (lead == 1 ? "" : random_text(pieces, 4) + letters[k % 2]));
    }
    std::vector<GlobSet> alone;
    for (const std::string& pattern : patterns) alone.push_back(compile_ok({pattern}, Engine::kSimulation));
    std::vector<GlobSet> sets;
    for (const Engine engine : kEngines) sets.push_back(compile_ok(patterns, engine));
    for (int t = 0; t < 100; ++t) {
      const std::string path = random_text(letters, 9);
      bool expected = false;
      for (const GlobSet& one : alone) expected = expected || matches_any(one, path);
      SCOPED_TRACE("round " + std::to_string(round) + " path \"" + path + "\"");
      for (std::size_t k = 0; k < sets.size(); ++k) {
        ASSERT_EQ(matches_any(sets[k], path), expected) << "engine " << k;
        for (std::size_t cut = 0; cut < path.size(); ++cut) {
          const GlobBelow said = below(sets[k], path.substr(0, cut));
          ASSERT_FALSE(said == GlobBelow::kEvery && !expected) << "engine " << k << " cut " << cut;
          ASSERT_FALSE(said == GlobBelow::kNone && expected) << "engine " << k << " cut " << cut;
        }
      }
    }
  }
}

// Linear patterns (no braces, no `**` that may stand for an empty "**/")
// go bit-parallel, many in one set so that their places span several words:
// the set answers as the simulation of its automaton, and what it tells of
// the texts below a prefix holds for every text tried past it.
TEST(GlobSet, BitParallelPatternsAgreeWithTheSimulation) {
  // Each piece with a text it matches (a star: some letters), so that texts
  // made from a pattern's pieces match it, or nearly.
  struct Piece {
    std::string glob;
    std::string text;
  };
  const std::vector<Piece> pieces = {{"a", "a"}, {"b", "b"},    {"/", "/"},    {"*", "ab"},  {"*", ""},   {"**", "a/"},
                                     {"?", "*"}, {"[ab]", "b"}, {"[!a]", "/"}, {"\\*", "*"}, {"\\/", "/"}};
  const std::vector<std::string> letters = {"a", "b", "/", "*"};
  std::mt19937 rng(9001);
  for (int round = 0; round < 80; ++round) {
    std::vector<std::string> patterns;
    std::vector<std::string> texts;
    const unsigned count = round % 4 == 0 ? 40 + rng() % 40 : 1 + rng() % 6;
    for (unsigned k = 0; k < count; ++k) {
      std::string pattern;
      std::string text;
      // In large sets at least four pieces other than stars, so that no
      // pattern matches nearly every text and hides the others' answers.
      unsigned plain = 0;
      for (unsigned length = rng() % 13; length > 0 || (count > 6 && plain < 4); --length) {
        const Piece& piece = pieces[rng() % pieces.size()];
        pattern += piece.glob;
        text += piece.text;
        plain += piece.glob.find('*') == std::string::npos;
        if (length == 0) ++length;
      }
      patterns.push_back(pattern);
      texts.push_back(text);
    }
    auto reference = compile_glob_set(patterns, options_for(Engine::kSimulation));
    ASSERT_TRUE(reference.ok()) << reference.error();
    GlobSetOptions every_linear_lazy = options_for(Engine::kShiftAnd);
    every_linear_lazy.dfa_work = 0;  // the rest by a table built while matching
    const GlobSet sets[] = {compile_ok(patterns, Engine::kShiftAnd),
                            std::move(compile_glob_set(patterns, every_linear_lazy)).value(),
                            compile_ok(patterns, Engine::kShiftAndFiltered), compile_ok(patterns, Engine::kTable)};
    for (int t = 0; t < 150; ++t) {
      // A pattern's own text, perhaps with one letter changed, or letters.
      std::string path;
      if (t % 3 == 2) {
        for (unsigned length = rng() % 15; length > 0; --length) path += letters[rng() % 4];
      } else {
        path = texts[rng() % texts.size()];
        if (t % 3 == 1 && !path.empty()) path[rng() % path.size()] = letters[rng() % 4][0];
      }
      SCOPED_TRACE("round " + std::to_string(round) + " path \"" + path + "\"");
      const bool expected = matches_any(*reference, path);
      for (const GlobSet& set : sets) {
        ASSERT_EQ(matches_any(set, path), expected);
        for (std::size_t cut = 0; cut < path.size(); ++cut) {
          const GlobBelow said = below(set, path.substr(0, cut));
          ASSERT_FALSE(said == GlobBelow::kEvery && !expected) << "cut " << cut;
          ASSERT_FALSE(said == GlobBelow::kNone && expected) << "cut " << cut;
        }
      }
    }
  }
}

// Sets of stars followed by long runs of `?`: every pattern of a large set
// still answers for itself.
TEST(GlobSet, ManyStarQuestionPatterns) {
  // Pattern i: "*", its first letter, 20 "?", its second letter, a digit, "*".
  const auto letters_of = [](int i) {
    std::string pair;
    pair += static_cast<char>('a' + i % 26);
    pair += static_cast<char>('a' + (i / 26) % 26);
    return pair;
  };
  std::vector<std::string> patterns;
  for (int i = 0; i < 400; ++i) {
    const std::string pair = letters_of(i);
    std::string pattern = "*";
    pattern += pair[0];
    pattern.append(20, '?');
    pattern += pair[1];
    pattern += std::to_string(i / 676);
    pattern += '*';
    patterns.push_back(pattern);
  }
  // A text with the pattern's letters `gap` bytes apart.
  const auto text_for = [&letters_of](int i, std::size_t gap) {
    const std::string pair = letters_of(i);
    std::string text = "./-";
    text += pair[0];
    text.append(gap, '-');
    text += pair[1];
    text += "0.ts";
    return text;
  };
  for (const Engine engine : {Engine::kFastPaths, Engine::kShiftAnd, Engine::kShiftAndFiltered, Engine::kLazyTable}) {
    SCOPED_TRACE(static_cast<int>(engine));
    const GlobSet set = compile_ok(patterns, engine);
    for (const int i : {0, 63, 64, 255, 399}) {
      EXPECT_TRUE(matches_any(set, text_for(i, 20))) << i;
      // One byte more or less between the letters misses.
      EXPECT_FALSE(matches_any(set, text_for(i, 19))) << i;
      EXPECT_FALSE(matches_any(set, text_for(i, 21))) << i;
    }
  }
}

}  // namespace
}  // namespace tessaron
