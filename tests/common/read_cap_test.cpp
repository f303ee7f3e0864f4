// Reading with a cap: what is kept, what is refused, and what is only
// checked for UTF-8 as it streams by; and how the intake hands on a file
// too large to keep.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/read_file.h"
#include "e2e/harness.h"
#include "select/glob_set.h"
#include "select/scan_root.h"

namespace tessaron {
namespace {

using testing::FixtureTree;

constexpr uint64_t kMiB = 1024 * 1024;

TEST(ReadCap, TextFileOverTheCapIsAnError) {
  FixtureTree tree;
  tree.write("eight", "12345678");
  tree.write("nine", "123456789");
  struct Case {
    std::string path;
    uint64_t cap;
    std::string text_or_error;
  };
  const Case cases[] = {
      {tree.path("eight"), 8, "12345678"},
      {tree.path("nine"), 8, "file larger than 8 bytes"},
      // No size known ahead: reading stops one byte past the cap.
      {"/dev/zero", 16 * kMiB, "file larger than 16 MiB"},
      {"/dev/urandom", kMiB, "file larger than 1 MiB"},
      {"/dev/null", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string buffer;
    auto text = read_text_file(c.path.c_str(), buffer, c.cap);
    EXPECT_EQ(text.ok() ? std::string(*text) : text.error(), c.text_or_error);
    EXPECT_LE(buffer.size(), c.cap + 1 + 64 * 1024);
  }
}

TEST(ReadCap, SourceOverTheCapIsCheckedButNotKept) {
  FixtureTree tree;
  // Three pieces of the streaming check, a four-byte character across the
  // border of the first two.
  std::string valid(3 * kMiB, 'a');
  valid.replace(kMiB - 2, 4, "\xf0\x9f\x98\x80");
  std::string spoilt_at_end = valid;
  spoilt_at_end.back() = '\xff';
  std::string cut_at_end = valid.substr(0, valid.size() - 1) + "\xe2\x80";
  // Sparse files: data, holes, data; a sequence cut where a hole begins.
  const auto sparse = [&tree](const std::string& name, const std::vector<std::pair<off_t, std::string>>& pieces) {
    const int fd = ::open(tree.path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (const auto& [at, text] : pieces) {
      ASSERT_EQ(::pwrite(fd, text.data(), text.size(), at), static_cast<ssize_t>(text.size()));
    }
    ASSERT_EQ(::ftruncate(fd, 8 * kMiB), 0);
    ::close(fd);
  };
  sparse("holes.ts", {{0, "let a = 1;"}, {3 * kMiB + 4094, "\xe2\x80\x94"}, {5 * kMiB, "x"}});
  sparse("cut_by_hole.ts", {{0, "let a = 1;"}, {3 * kMiB + 4094, "\xe2\x80"}});
  sparse("spoilt_after_hole.ts", {{0, "let a = 1;"}, {6 * kMiB, "\xff"}});
  tree.write("small.ts", "abc");
  tree.write("valid.ts", valid);
  tree.write("spoilt.ts", spoilt_at_end);
  tree.write("cut.ts", cut_at_end);
  struct Case {
    std::string path;
    std::string text_or_error;  // "(too large)" for a file checked but not kept
  };
  const Case cases[] = {
      {tree.path("small.ts"), "abc"},
      {tree.path("valid.ts"), "(too large)"},
      {tree.path("spoilt.ts"), "stream did not contain valid UTF-8"},
      {tree.path("cut.ts"), "stream did not contain valid UTF-8"},
      {tree.path("missing.ts"), "No such file or directory (os error 2)"},
      {tree.path("holes.ts"), "(too large)"},
      {tree.path("cut_by_hole.ts"), "stream did not contain valid UTF-8"},
      {tree.path("spoilt_after_hole.ts"), "stream did not contain valid UTF-8"},
      // No size known ahead: the text read so far is checked, then the rest.
      {"/proc/self/status", "(too large)"},
  };
  std::string buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto read = read_listed_source({platform::kNoDir, c.path.c_str(), c.path.c_str()}, buffer, 100);
    const std::string got = !read.ok() ? read.error() : read->too_large ? "(too large)" : std::string(read->text);
    EXPECT_EQ(got, c.text_or_error);
    if (read.ok() && read->too_large) {
      EXPECT_TRUE(read->text.empty());
    }
    EXPECT_LE(buffer.size(), 1 * kMiB);  // never the whole file
  }
}

struct RecordingSink : FileSink {
  void on_file(std::string_view path_text, std::string_view text) override {
    calls.push_back("file " + std::string(path_text) + " " + std::string(text));
  }
  void on_too_large_file(std::string_view path_text) override {
    calls.push_back("too large " + std::string(path_text));
  }
  std::vector<std::string> calls;
};

TEST(ReadCap, IntakeHandsOnTooLargeFilesWithoutText) {
  FixtureTree tree;
  tree.write("components/a.ts", "12345678");
  const std::vector<std::pair<std::string, std::string>> files = {{"components/b.ts", "123456789"},
                                                                  {"components/c.ts", "12345678\xff"}};
  for (const auto& [name, text] : files) tree.write(name, text);
  auto all = compile_glob_set({"**"});
  auto none = compile_glob_set({"{}"});
  ASSERT_TRUE(all.ok() && none.ok());
  RecordingSink sink;
  std::vector<std::string> errors;
  // One file per root, so the order of the calls is known.
  for (const char* root : {"components/a.ts", "components/b.ts", "components/c.ts"}) {
    scan_root(tree.path(root), *all, *none, sink, errors, 8);
  }
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"file " + tree.path("components/a.ts") + " 12345678",
                                                  "too large " + tree.path("components/b.ts")}));
  EXPECT_EQ(errors, (std::vector<std::string>{"read " + tree.path("components/c.ts") +
                                              ": stream did not contain valid UTF-8"}));
}

// The default of a sink that knows nothing of too large files: on_file with
// an empty text, which the per-file scan counts with no findings.
TEST(ReadCap, DefaultSinkTakesTooLargeFilesAsEmpty) {
  struct OnlyFiles : FileSink {
    void on_file(std::string_view path_text, std::string_view text) override {
      got = std::string(path_text) + "|" + std::string(text);
    }
    std::string got;
  } sink;
  static_cast<FileSink&>(sink).on_too_large_file("big.js");
  EXPECT_EQ(sink.got, "big.js|");
}

}  // namespace
}  // namespace tessaron
