// The platform layer as the programs use it, on whichever system the tests
// run: bytes read and written as they are, names and arguments in UTF-8,
// paths past the classic Windows limit, atomic replace, file: URIs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/read_file.h"
#include "common/write_all.h"
#include "e2e/harness.h"
#include "lsp/uri.h"
#include "platform/atomic_replace.h"
#include "platform/dir.h"
#include "platform/file.h"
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

// The working folder changed for a scope, then put back.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

std::string read_all(platform::FileHandle fd) {
  std::string out;
  char buffer[256];
  for (long long n; (n = platform::read_some(fd, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  return out;
}

TEST(Platform, OpensOnlyBeneathTheWorkingFolder) {
  FixtureTree tree;
  tree.write("work/web/a.tsx", "a\n");
  tree.write("outside.tsx", "o\n");
  InFolder in(tree.path("work"));
  platform::BeneathRoot root = platform::open_working_folder();
  ASSERT_NE(root.dir, platform::kNoDir);
  struct Case {
    std::string path;
    int error;  // 0: read, and its text is "a\n"
  };
  std::vector<Case> cases = {
      {"web/a.tsx", 0},
      {"./web//a.tsx", 0},
      {"web/../web/a.tsx", 0},
      {"../outside.tsx", EXDEV},
      {"web/../../outside.tsx", EXDEV},
      {"web/missing.tsx", ENOENT},
      {"web/a.tsx/b", ENOTDIR},
  };
  if (!posix_system()) {
    // There a backslash separates too.
    cases.push_back({"web\\a.tsx", 0});
    cases.push_back({"web\\..\\..\\outside.tsx", EXDEV});
    cases.push_back({"c:/outside.tsx", EXDEV});
    cases.push_back({"web/a.tsx:stream", EXDEV});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    platform::FileHandle fd = platform::open_beneath_to_read(root, c.path);
    if (c.error == 0) {
      ASSERT_NE(fd, platform::kNoFile) << std::strerror(errno);
      EXPECT_EQ(read_all(fd), "a\n");
      platform::close_file(fd);
    } else {
      EXPECT_EQ(fd, platform::kNoFile);
      EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
  }
  // One file by any of its names; a folder is not a file's identity.
  platform::FileIdentity a, again, web;
  ASSERT_TRUE(platform::look_up_beneath(root, "web/a.tsx", false, &a));
  ASSERT_TRUE(platform::look_up_beneath(root, "web/../web/a.tsx", false, &again));
  ASSERT_TRUE(platform::look_up_beneath(root, "web", true, &web));
  EXPECT_EQ(a, again);
  EXPECT_NE(a, web);
  EXPECT_FALSE(platform::look_up_beneath(root, "web/a.tsx", true, nullptr));
  EXPECT_FALSE(platform::look_up_beneath(root, "..", true, nullptr));
  EXPECT_EQ(errno, EXDEV);
  // Listed beneath it, and never above.
  platform::DirEntries listing;
  std::vector<char> scratch;
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& e : listing.entries) out.emplace_back(listing.names.data() + e.name);
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_TRUE(platform::list_beneath(root, ".", listing, scratch));
  EXPECT_EQ(names(), std::vector<std::string>{"web"});
  ASSERT_TRUE(platform::list_beneath(root, "web", listing, scratch));
  EXPECT_EQ(names(), std::vector<std::string>{"a.tsx"});
  ASSERT_TRUE(platform::list_beneath(root, "web/..", listing, scratch));
  EXPECT_EQ(names(), std::vector<std::string>{"web"});
  EXPECT_FALSE(platform::list_beneath(root, "..", listing, scratch));
  platform::close_dir(root.dir);
}

TEST(Platform, ATemporaryFileIsReadThroughItsMapping) {
  // Bytes as written (no line end turned, no end at Ctrl-Z), and the
  // mapping kept once the file is closed.
  platform::FileHandle fd = platform::open_temporary_file();
  ASSERT_NE(fd, platform::kNoFile) << std::strerror(errno);
  std::string content;
  for (int i = 0; content.size() < (3u << 20); ++i) content += "line " + std::to_string(i) + "\r\n\x1a";
  ASSERT_TRUE(write_all(fd, content).ok());
  const void* map = platform::map_for_reading(fd, content.size());
  platform::close_file(fd);
  ASSERT_NE(map, nullptr) << std::strerror(errno);
  EXPECT_TRUE(std::string_view(static_cast<const char*>(map), content.size()) == content);
  platform::unmap(map, content.size());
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
