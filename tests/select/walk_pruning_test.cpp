// Pruning the walk: a directory is left unopened only when the compiled glob
// sets show that no file below it can be selected. Checked as a property:
// for random glob lists on random trees, the pruned and the full walk hand
// on the same files and the same errors.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/harness.h"
#include "select/glob_engines.h"
#include "select/glob_set.h"
#include "select/scan_root.h"

namespace tessaron {
namespace {

using tessaron::testing::FixtureTree;

using testing::Engine;
using testing::kEngines;
using testing::options_for;

GlobSet compile_ok(const std::vector<std::string>& patterns, Engine engine) {
  auto set = compile_glob_set(patterns, options_for(engine));
  EXPECT_TRUE(set.ok()) << set.error();
  return set.ok() ? std::move(set).value() : GlobSet{};
}

const char* const kBelowNames[] = {"maybe", "every", "none"};

TEST(WalkPruning, SetsTellWhatLiesBelowADirectory) {
  struct Case {
    std::vector<std::string> patterns;
    std::string prefix;
    GlobBelow expected;
  };
  const std::vector<Case> cases = {
      {{"**/node_modules/**"}, "./node_modules/", GlobBelow::kEvery},
      {{"**/node_modules/**"}, "web/packages/x/node_modules/", GlobBelow::kEvery},
      {{"**/node_modules/**"}, "web/node_modules2/", GlobBelow::kMaybe},
      {{"legacy/**"}, "legacy/", GlobBelow::kEvery},
      {{"legacy/**"}, "legacy/old/", GlobBelow::kEvery},
      {{"legacy/**"}, "src/", GlobBelow::kNone},
      {{"legacy/**"}, "leg/", GlobBelow::kNone},
      {{"src/app/**"}, "src/", GlobBelow::kMaybe},
      {{"src/app/**"}, "lib/", GlobBelow::kNone},
      {{"**/gen*/**"}, "a/generated/", GlobBelow::kEvery},
      {{"**/*.generated/**", "x"}, "a/b.generated/", GlobBelow::kEvery},
      {{"**/*.tsx"}, "node_modules/", GlobBelow::kMaybe},
      {{"**/*.test.*"}, "a.test.d/", GlobBelow::kEvery},
      {{"**"}, "anything/", GlobBelow::kEvery},
      {{}, "anything/", GlobBelow::kNone},
      {{""}, "anything/", GlobBelow::kNone},
      {{"a/b.ts", "a/c.ts"}, "a/", GlobBelow::kMaybe},
      {{"a/b.ts", "a/c.ts"}, "b/", GlobBelow::kNone},
      {{"{legacy,old}/**"}, "old/", GlobBelow::kEvery},
      {{"[lo]*/**"}, "lib/", GlobBelow::kEvery},
      {{"src/*/index.ts"}, "src/a/b/", GlobBelow::kMaybe},  // `*` crosses "/"
      {{"a?/**"}, "ab/", GlobBelow::kEvery},
      {{"a?/**"}, "abc/", GlobBelow::kNone},
      {{"a/b?"}, "a/bc", GlobBelow::kNone},  // only the end is left
      {{"*a??b/**"}, "xa12b/", GlobBelow::kEvery},
      {{"*a??b/**"}, "xa1b/", GlobBelow::kMaybe},
      {{"a/**/b/**"}, "a/b/", GlobBelow::kEvery},  // "**/" may stand for nothing
      {{"**/a/**", "**/b/x"}, "q/a/", GlobBelow::kEvery},
      {{"**/a/**", "**/b/x"}, "q/c/", GlobBelow::kMaybe},
      // Runs of `?` after a star, matched bit-parallel (and filtered by the
      // literal each needs).
      {{"x*a????b*"}, "y/", GlobBelow::kNone},
      {{"x*a????b*"}, "xqa1234b/", GlobBelow::kEvery},
      {{"x*a????b*", "*c????d*"}, "y/", GlobBelow::kMaybe},
      {{"x*a????b*", "*c????d*"}, "yc1234d/", GlobBelow::kEvery},
  };
  for (const Case& c : cases) {
    for (const Engine engine : kEngines) {
      const GlobBelow got = below(compile_ok(c.patterns, engine), c.prefix);
      EXPECT_EQ(got, c.expected) << "prefix \"" << c.prefix << "\" first pattern \""
                                 << (c.patterns.empty() ? "" : c.patterns[0]) << "\" engine "
                                 << static_cast<int>(engine) << ": got " << kBelowNames[static_cast<int>(got)];
    }
  }
}

// Files and errors in the order the walk hands them on.
class Collect : public FileSink {
 public:
  void on_file(std::string_view path_text, std::string_view text) override { files.emplace_back(path_text, text); }
  void on_too_large_file(std::string_view path_text) override { files.emplace_back(path_text, "(too large)"); }
  std::vector<std::pair<std::string, std::string>> files;
};

const char* const kDirNames[] = {"a", "b", "app", "node_modules", "x.ts", "gen", "a.test"};
const char* const kFileNames[] = {"f.ts", "g.tsx", "h.test.ts", "i.js", "k.md", "a"};

// A random tree of up to `depth` levels under `dir`. Some files are not
// valid UTF-8, so that a walk that wrongly skips or adds one differs in its
// errors as well as in its files.
void build_tree(const FixtureTree& tree, const std::string& dir, int depth, std::mt19937& rng) {
  const int entries = 1 + static_cast<int>(rng() % 5);
  std::set<std::string> taken;
  for (int k = 0; k < entries; ++k) {
    const unsigned pick = rng() % 10;
    const std::string name =
        pick < 4 ? kDirNames[rng() % std::size(kDirNames)] : kFileNames[rng() % std::size(kFileNames)];
    if (!taken.insert(name).second) continue;
    if (pick < 4 && depth > 0) {
      const std::string sub = dir + "/" + name;
      tree.mkdir(sub);
      build_tree(tree, sub, depth - 1, rng);
    } else if (pick == 4) {
      tree.symlink_if_possible("..", dir + "/up" + std::to_string(k));
    } else {
      const std::string file = dir + "/" + name;
      tree.write(file, rng() % 8 == 0 ? std::string("\xff", 1) : "// " + file + "\n");
    }
  }
}

const char* const kSegments[] = {"**",   "*",       "?",      "a",   "b",    "app", "node_modules", "*.ts", "*.tsx",
                                 "[ab]", "{a,app}", "*test*", "gen", "f.ts", "x.*", "a*",           "*/"};

std::string random_pattern(const std::string& root, std::mt19937& rng) {
  std::string pattern;
  const unsigned lead = rng() % 4;
  if (lead == 0) pattern = "**/";
  if (lead == 1) pattern = root + "/";
  const int segments = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < segments; ++k) {
    if (k > 0 && pattern.back() != '/') pattern += '/';
    pattern += kSegments[rng() % std::size(kSegments)];
  }
  if (rng() % 4 == 0) pattern += "/**";
  return pattern;
}

std::vector<std::string> random_list(const std::string& root, std::mt19937& rng) {
  std::vector<std::string> list;
  const int count = static_cast<int>(rng() % 4);
  for (int k = 0; k < count; ++k) list.push_back(random_pattern(root, rng));
  return list;
}

TEST(WalkPruning, PrunedAndFullWalksHandOnTheSameFiles) {
  std::mt19937 rng(20261215);
  size_t files_seen = 0;
  for (int t = 0; t < 12; ++t) {
    FixtureTree tree;
    tree.mkdir("r");
    build_tree(tree, "r", 4, rng);
    const std::string root = tree.path("r");
    for (int g = 0; g < 40; ++g) {
      const std::vector<std::string> presentation = random_list(root, rng);
      const std::vector<std::string> exempt = random_list(root, rng);
      const Engine engine = kEngines[rng() % std::size(kEngines)];
      const GlobSet presentation_set = compile_ok(presentation, engine);
      const GlobSet exempt_set = compile_ok(exempt, engine);
      // The root as written in several ways: the sets see its text.
      const std::string spellings[] = {root, root + "/"};
      for (const std::string& spelled : spellings) {
        Collect full;
        Collect pruned;
        std::vector<std::string> full_errors;
        std::vector<std::string> pruned_errors;
        scan_root(spelled, presentation_set, exempt_set, full, full_errors, kMaxSourceBytes, false);
        scan_root(spelled, presentation_set, exempt_set, pruned, pruned_errors, kMaxSourceBytes, true);
        std::string lists = "presentation:";
        for (const auto& p : presentation) lists += " \"" + p + "\"";
        lists += " exempt:";
        for (const auto& p : exempt) lists += " \"" + p + "\"";
        EXPECT_EQ(pruned.files, full.files) << lists << " engine " << static_cast<int>(engine);
        EXPECT_EQ(pruned_errors, full_errors) << lists;
        files_seen += full.files.size() + full_errors.size();
      }
    }
  }
  // The lists select something often enough for the comparison to mean
  // something.
  EXPECT_GT(files_seen, 200u);
}

}  // namespace
}  // namespace tessaron
