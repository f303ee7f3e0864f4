// The built tessaron-gate given what is not a report, a baseline or a
// source: FIFOs, devices, directories, links, a sparse file far past the
// cap, and a file name holding a NUL. It must neither block nor grow
// without end, must never replace what is not a regular file, and must say
// what was wrong.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gate/gate_harness.h"

namespace tessaron::testing {
namespace {

// What is at `path`, not following a final link.
std::string kind_at(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISCHR(st.st_mode)) return "char device";
  if (S_ISDIR(st.st_mode)) return "directory";
  if (S_ISREG(st.st_mode)) return "file";
  return "other";
}

std::string contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

const std::string kEmptyReport = "{\"violations\":[],\"scanned\":1,\"errors\":[]}\n";
const std::string kPassed = "1 file scanned, 0 violations\ngate passed\n";

std::string report_naming(const std::string& file) {
  return "{\"violations\":[{\"file\":\"" + file +
         "\",\"line\":2,\"col\":1,\"rule\":\"r\",\"severity\":\"high\",\"message\":\"m\",\"snippet\":\"x();\"}],"
         "\"scanned\":1,\"errors\":[]}\n";
}

// A write target the gate is given (`--update-baseline` or `--output`), what
// the gate must say, and what is at the target afterwards.
struct WriteCase {
  std::string target;
  int status;
  std::string err;
  std::string kind_after;  // of `target` itself
  std::string written_to;  // the regular file that now holds what was written
};

// Runs `flag target report.json` for each case in a tree holding a FIFO, a
// directory, a device node of its own (only root may make one, never the
// system's), links to a regular file, to the FIFO and to nowhere; checks
// what each run wrote with `check_written`.
void expect_writes_only_regular_files(const std::string& flag, const std::vector<WriteCase>& cases,
                                      const std::function<void(const std::string&)>& check_written) {
  FixtureTree tree;
  tree.write("report.json", kEmptyReport);
  tree.write("real/old.json", "old\n");
  tree.mkdir("dir");
  ASSERT_EQ(::mkfifo(tree.path("fifo").c_str(), 0644), 0);
  tree.symlink("real/old.json", "link.json");
  tree.symlink("../real/new.json", "links/dangling.json");
  tree.symlink("fifo", "to-fifo");
  const bool device = ::mknod(tree.path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

  for (const WriteCase& c : cases) {
    SCOPED_TRACE(flag + " " + c.target);
    if (c.target == "null" && !device) continue;
    RunOutput r = run_gate({flag, c.target, "report.json"}, tree.root());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(kind_at(tree.path(c.target)), c.kind_after);
    if (!c.written_to.empty()) {
      EXPECT_EQ(kind_at(tree.path(c.written_to)), "file");
      check_written(contents(tree.path(c.written_to)));
    }
  }
  // Nothing is left behind beside the targets.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

TEST(GateHostileInput, UpdateBaselineWritesOnlyRegularFiles) {
  const std::string wrote = ": 0 entries for 0 violations\n";
  expect_writes_only_regular_files(
      "--update-baseline",
      {
          {"fifo", 2, "tessaron-gate: cannot write baseline fifo: not a regular file\n", "fifo", ""},
          {"to-fifo", 2, "tessaron-gate: cannot write baseline to-fifo: not a regular file\n", "link", ""},
          {"dir", 2, "tessaron-gate: cannot write baseline dir: Is a directory (os error 21)\n", "directory", ""},
          {"null", 2, "tessaron-gate: cannot write baseline null: not a regular file\n", "char device", ""},
          {"link.json", 0, "tessaron-gate: wrote link.json" + wrote, "link", "real/old.json"},
          {"links/dangling.json", 0, "tessaron-gate: wrote links/dangling.json" + wrote, "link", "real/new.json"},
          {"fresh.json", 0, "tessaron-gate: wrote fresh.json" + wrote, "file", "fresh.json"},
      },
      [](const std::string& written) { EXPECT_EQ(written.substr(0, 15), "{\n  \"version\": "); });
}

TEST(GateHostileInput, OutputGoesOnlyToRegularFiles) {
  expect_writes_only_regular_files(
      "--output",
      {
          {"fifo", 2, "tessaron-gate: cannot write fifo: not a regular file\n", "fifo", ""},
          {"to-fifo", 2, "tessaron-gate: cannot write to-fifo: not a regular file\n", "link", ""},
          {"dir", 2, "tessaron-gate: cannot write dir: Is a directory (os error 21)\n", "directory", ""},
          {"null", 2, "tessaron-gate: cannot write null: not a regular file\n", "char device", ""},
          {"link.json", 0, "", "link", "real/old.json"},
          {"fresh.txt", 0, "", "file", "fresh.txt"},
      },
      [](const std::string& written) { EXPECT_EQ(written, kPassed); });
}

TEST(GateHostileInput, ReadsNeitherBlockNorGrowWithoutEnd) {
  FixtureTree tree;
  tree.write("report.json", kEmptyReport);
  tree.write("nul.json", report_naming("a.tsx\\u0000.png"));
  tree.write("fifo-source.json", report_naming("src.fifo"));
  tree.write("linked-source.json", report_naming("linked.tsx"));
  tree.write("real.tsx", "// tessaron-ignore-next-line r: behind a link\nx();\n");
  tree.symlink("real.tsx", "linked.tsx");
  ASSERT_EQ(::mkfifo(tree.path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(tree.path("src.fifo").c_str(), 0644), 0);
  {
    // A gigabyte that takes no room: past the cap by its size alone.
    int fd = ::open(tree.path("huge.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
  }
  const std::string unread_fail = "1 file scanned, 1 violation: 1 new\n  r: 1 (1 new)\ngate failed: 1 new violation\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_end;  // the end of standard output
    std::string err;
  };
  const Case cases[] = {
      {{"fifo"}, 2, "", "tessaron-gate: cannot read report fifo: not a regular file\n"},
      {{"/dev/zero"}, 2, "", "tessaron-gate: cannot read report /dev/zero: not a regular file\n"},
      {{"dir-that-is-not", "report.json"},
       2,
       "",
       "tessaron-gate: cannot read report dir-that-is-not: No such file or directory (os error 2)\n"},
      {{"."}, 2, "", "tessaron-gate: cannot read report .: Is a directory (os error 21)\n"},
      // A report may be of any size (the checker writes a line of source
      // per violation); a gigabyte of NUL bytes is no report.
      {{"huge.json"}, 2, "", "tessaron-gate: invalid report huge.json: expected value at line 1 column 1\n"},
      {{"--baseline", "fifo", "report.json"}, 2, "", "tessaron-gate: cannot read baseline fifo: not a regular file\n"},
      {{"--baseline", "huge.json", "report.json"},
       2,
       "",
       "tessaron-gate: cannot read baseline huge.json: file larger than 256 MiB\n"},
      {{"nul.json"},
       2,
       "",
       "tessaron-gate: invalid report nul.json: a file name holds a NUL character at line 1 column 24\n"},
      {{"fifo-source.json"},
       1,
       "warning: cannot read src.fifo for its suppressions: not a regular file\n\n" + unread_fail,
       ""},
      {{"linked-source.json"},
       1,
       "warning: cannot read linked.tsx for its suppressions: Too many levels of symbolic links (os error 40)\n\n" +
           unread_fail,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunOutput r = run_gate(c.args, tree.root());
    EXPECT_EQ(r.status, c.status);
    ASSERT_GE(r.out.size(), c.out_end.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - c.out_end.size()), c.out_end) << r.out;
    EXPECT_EQ(r.err, c.err);
  }
  // Standard input may be a pipe; it is read to its end.
  RunOutput piped = run_gate({"-"}, tree.root(), kEmptyReport);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, kPassed);
}

}  // namespace
}  // namespace tessaron::testing
