// The platform layer as the programs use it, on whichever system the tests
// run: bytes read and written as they are, names and arguments in UTF-8,
// paths past the classic Windows limit, atomic replace, file: URIs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/read_file.h"
#include "e2e/harness.h"
#include "lsp/uri.h"
#include "platform/atomic_replace.h"
#include "select/walker.h"

namespace tessaron::testing {
namespace {

TEST(Platform, FilesAreReadAsTheirBytes) {
  // CR LF stays CR LF, and a Ctrl-Z byte ends nothing.
  FixtureTree tree;
  const std::string text = std::string("a\r\nb\x1a c\r\n\x1a", 10);
  tree.write("crlf.ts", text);
  std::string buffer;
  auto read = read_text_file(tree.path("crlf.ts").c_str(), buffer);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, text);
}

TEST(Platform, NamesAndArgumentsAreUtf8) {
  FixtureTree tree;
  const std::string dir =
      "components/\xC3\x9Cn\xC3\xAF"
      "c\xC3\xB6"
      "d\xC3\xA9";  // Ünïcödé
  tree.write(dir + "/\xC3\x84rger.tsx", "fetch(1);\n");
  std::vector<std::string> paths;
  Walker walker(tree.path("components"));
  WalkEntry entry;
  while (walker.next(entry)) paths.emplace_back(entry.path);
  EXPECT_EQ(paths,
            (std::vector<std::string>{tree.path("components"), tree.path(dir), tree.path(dir + "/\xC3\x84rger.tsx")}));
  // The root reaches the program as written, whatever the code page.
  RunOutput r = run_tessaron({dir}, tree.root());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\"file\":\"" + dir + "/\xC3\x84rger.tsx\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"scanned\":1,"), std::string::npos) << r.out;
  if (!posix_system()) {
    // A root typed with backslashes: the report has "/" all the same.
    std::string typed = dir;
    for (char& c : typed) {
      if (c == '/') c = '\\';
    }
    RunOutput backslashed = run_tessaron({typed}, tree.root());
    EXPECT_EQ(backslashed.out, r.out);
  }
}

TEST(Platform, PathsPastTheClassicWindowsLimit) {
  FixtureTree tree;
  std::string dir = "components";
  for (int level = 0; level < 10; ++level) dir += "/level-" + std::to_string(level) + "-abcdefghijklmnopqrstuvwxyz";
  ASSERT_GT(tree.path(dir).size(), 300u);
  tree.write(dir + "/Deep.tsx", "fetch(1);\n");
  std::string buffer;
  auto read = read_text_file(tree.path(dir + "/Deep.tsx").c_str(), buffer);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, "fetch(1);\n");
  RunOutput r = run_tessaron({"components"}, tree.root());
  EXPECT_NE(r.out.find("\"file\":\"" + dir + "/Deep.tsx\""), std::string::npos) << r.out;
}

TEST(Platform, AtomicReplaceWritesWholeFilesAndLeavesNothingBeside) {
  FixtureTree tree;
  const std::string target = tree.path("baseline.json");
  for (const std::string& content : std::vector<std::string>{"first\n", std::string("second\r\n\x1a", 9), ""}) {
    ASSERT_TRUE(platform::replace_file_atomically(target, content).ok());
    EXPECT_EQ(read_file(target), content);
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tree.root())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"baseline.json"});
  tree.mkdir("dir");
  auto refused = platform::replace_file_atomically(tree.path("dir"), "x");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Is a directory (os error 21)");
}

// Not a test of its own: tools/windows/ci-check runs it with
// TESSARON_REPLACE_LOOP_DIR set and interrupts it (Ctrl-C, as wine delivers
// SIGINT), then finds nothing but the replaced file in that folder.
TEST(Platform, ReplacesUntilInterrupted) {
  const char* dir = std::getenv("TESSARON_REPLACE_LOOP_DIR");
  if (dir == nullptr) GTEST_SKIP() << "run by tools/windows/ci-check";
  const std::string target = std::string(dir) + "/baseline.json";
  const std::string content(8 << 20, 'x');
  for (;;) ASSERT_TRUE(platform::replace_file_atomically(target, content).ok());
}

TEST(Platform, FileUrisOfThisSystem) {
  struct Case {
    const char* uri;
    const char* path;
  };
  // clang-format off
  const std::vector<Case> posix = {
      {"file:///home/a%20b/x.tsx", "/home/a b/x.tsx"},
      {"file:///c%3A/x.tsx", "/c:/x.tsx"},
  };
  const std::vector<Case> windows = {
      {"file:///c%3A/a%20b/x.tsx", "c:/a b/x.tsx"},   // as VS Code writes them
      {"file:///d%3A/", "d:/"},
  };
  // clang-format on
  for (const Case& c : posix_system() ? posix : windows) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(lsp::uri_to_path(c.uri), std::optional<std::string>(c.path));
    EXPECT_EQ(lsp::path_to_file_uri(c.path), c.uri);
  }
  if (!posix_system()) {
    EXPECT_EQ(lsp::uri_to_path("file:///C:/x.tsx"), std::optional<std::string>("C:/x.tsx"));
    EXPECT_EQ(lsp::path_to_file_uri("C:\\a b\\x.tsx"), "file:///c%3A/a%20b/x.tsx");
  }
}

}  // namespace
}  // namespace tessaron::testing
