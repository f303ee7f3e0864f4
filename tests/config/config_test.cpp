// The effective configuration: built-in lists, the merge rule and the
// messages of load_config.
#include "config/config.h"

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace tessaron {
namespace {

// The three shorter lists are compared in full, the three longer ones by size and an entry or two,
// so adding or dropping a default also means changing the counts here.
TEST(Config, BuiltInListsInOrder) {
  Config c = builtin_config();
  EXPECT_EQ(c.presentation_globs.size(), 7u);
  EXPECT_EQ(c.presentation_globs.front(), "**/components/**");
  EXPECT_EQ(c.presentation_globs.back(), "**/*.jsx");
  EXPECT_EQ(c.exempt_globs.size(), 11u);
  EXPECT_EQ(c.exempt_globs.back(), "**/node_modules/**");
  EXPECT_EQ(c.banned_modules.size(), 15u);
  EXPECT_EQ(c.banned_modules[10], "@supabase/supabase-js");
  EXPECT_EQ(c.db_methods, (std::vector<std::string>{"query", "execute", "raw", "$queryRaw", "$executeRaw"}));
  EXPECT_EQ(c.query_tags, std::vector<std::string>{"sql"});
  EXPECT_EQ(c.global_calls, (std::vector<std::string>{"fetch", "XMLHttpRequest"}));
}

TEST(Config, NonEmptyListReplacesWholeEmptyListKeeps) {
  RawConfig raw;
  // Lists are addressed by position: 2 lands in banned_modules and 5 in global_calls. The other
  // four stay empty and must leave the built-in values alone.
  raw.lists[2] = {"knex"};
  raw.lists[5] = {"fetch", "fetch", ""};  // kept exactly: duplicates, empty text
  Config c = builtin_config();
  merge_raw_config(c, raw);
  Config expected = builtin_config();
  expected.banned_modules = {"knex"};
  expected.global_calls = {"fetch", "fetch", ""};
  EXPECT_EQ(c.presentation_globs, expected.presentation_globs);
  EXPECT_EQ(c.exempt_globs, expected.exempt_globs);
  EXPECT_EQ(c.banned_modules, expected.banned_modules);
  EXPECT_EQ(c.db_methods, expected.db_methods);
  EXPECT_EQ(c.query_tags, expected.query_tags);
  EXPECT_EQ(c.global_calls, expected.global_calls);
}

TEST(Config, LoadConfigReadsMergesAndNamesThePath) {
  testing::FixtureTree tree;
  // The array form fills the lists by position too. The empty second list and the three lists left
  // off the end both keep their defaults, while the third replaces all banned modules with pg.
  tree.write("array.json", "[[\"**/ui/**\"], [], [\"pg\"]]");
  tree.write("bad.json", "{\"db_methods\": 5}");
  auto c = load_config(tree.path("array.json"));
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->presentation_globs, std::vector<std::string>{"**/ui/**"});
  EXPECT_EQ(c->exempt_globs, builtin_config().exempt_globs);
  EXPECT_EQ(c->banned_modules, std::vector<std::string>{"pg"});
  EXPECT_EQ(c->global_calls, builtin_config().global_calls);

  auto bad = load_config(tree.path("bad.json"));
  ASSERT_FALSE(bad.ok());
  // Columns count from 1: the text before the 5 takes 15 characters, so the value stands at column
  // 16.
  EXPECT_EQ(bad.error(), "config parse " + tree.path("bad.json") +
                             ": invalid type: integer `5`, expected a sequence at line 1 column 16");

  // The report must stay UTF-8 even when the path is not.
  auto missing = load_config(tree.path("caf\xe9.json"));
  // The lone byte E9 is not valid UTF-8, so the message shows U+FFFD, the bytes EF BF BD, in its
  // place.
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "config read " + tree.path("caf\xef\xbf\xbd.json") + ": No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tessaron
