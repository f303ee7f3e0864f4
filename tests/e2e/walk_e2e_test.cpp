// Which files a run selects, reads and reports, through the built binary
// with the built-in configuration. The fixtures hold nothing the rules
// report, so what shows is the scanned count and the read errors (whose
// text is the path text).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

const std::string kBadUtf8 = "export const x = '\xff';\n";
const std::string kGood = "export const x = 1;\n";
const std::string kNotUtf8 = ": stream did not contain valid UTF-8";
const std::string kReplacement = "\xef\xbf\xbd";

std::string report(uint64_t scanned, const std::vector<std::string>& errors = {}) {
  std::string out = "{\"violations\":[],\"scanned\":" + std::to_string(scanned) + ",\"errors\":[";
  for (size_t i = 0; i < errors.size(); ++i) {
    if (i) out += ',';
    out += '"' + errors[i] + '"';  // the tests' texts need no escapes
  }
  return out + "]}\n";
}

std::string not_utf8(const std::string& path_text) { return "read " + path_text + kNotUtf8; }

struct Case {
  std::vector<std::string> args;
  std::string expected;
};

void expect_runs(const FixtureTree& tree, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunOutput r = run_tessaron(c.args, tree.root());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.err, "");
  }
}

// The names of `dir` in the order the system lists them.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

TEST(WalkE2E, RootsThatAreFilesOrNothing) {
  FixtureTree tree;
  tree.write("components/Button.tsx", kGood);
  tree.write("components/Bad.tsx", kBadUtf8);
  tree.write("lib/util.ts", kBadUtf8);  // not presentation code: never read
  expect_runs(tree, {
                        {{"components/Button.tsx"}, report(1)},
                        {{"./components/Bad.tsx"}, report(0, {not_utf8("./components/Bad.tsx")})},
                        {{tree.path("components/Bad.tsx")}, report(0, {not_utf8(tree.path("components/Bad.tsx"))})},
                        {{"lib/util.ts"}, report(0)},
                        {{"lib"}, report(0)},
                        {{"missing"}, report(0)},
                        {{""}, report(0)},
                        {{"missing", "", "components/Button.tsx/"}, report(0)},
                    });
}

// A text that is not UTF-8 is a read error wherever its bad byte stands,
// in a text the scan would find something in or not; one that is UTF-8 but
// not ASCII is scanned.
TEST(WalkE2E, EveryTextIsCheckedForUtf8) {
  FixtureTree tree;
  const std::string code(300, ' ');
  tree.write("components/Call.tsx", "fetch(u);\n" + code + "'\xff';\n");
  tree.write("components/CutAtTheEnd.tsx", kGood + code + "'\xc3");
  tree.write("components/BadFirst.tsx", "\xfe" + kGood);
  tree.write("components/Accent.tsx", "export const s = '\xc3\xa9';\n" + code);
  tree.write("components/AccentAndCall.tsx", "export const s = '\xc3\xa9';\n" + code + "db.query(q);\n");
  RunOutput r = run_tessaron({"components/Call.tsx", "components/CutAtTheEnd.tsx", "components/BadFirst.tsx",
                              "components/Accent.tsx", "components/AccentAndCall.tsx"},
                             tree.root());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "{\"violations\":[{\"file\":\"components/AccentAndCall.tsx\",\"line\":2,\"col\":301,"
            "\"rule\":\"raw-db-call-in-component\",\"severity\":\"high\",\"message\":\"direct `.query(...)` data call "
            "in presentation file \xE2\x80\x94 move to a repository/service\",\"snippet\":\"db.query(q);\"}],"
            "\"scanned\":2,\"errors\":[\"" +
                not_utf8("components/Call.tsx") + "\",\"" + not_utf8("components/CutAtTheEnd.tsx") + "\",\"" +
                not_utf8("components/BadFirst.tsx") + "\"]}\n");
}

TEST(WalkE2E, SymbolicLinks) {
  FixtureTree tree;
  tree.write("real/components/A.tsx", kGood);
  // Each link leads to a file that would show as an error if it were read.
  tree.write("elsewhere/components/Bad.tsx", kBadUtf8);
  tree.symlink("../../elsewhere/components/Bad.tsx", "real/components/Link.tsx");
  tree.symlink("../elsewhere/components", "real/components/inner");
  tree.symlink("../elsewhere", "real/outer");
  tree.symlink("real", "root_link");
  tree.symlink("real/", "root_link_slash");
  tree.symlink("elsewhere/components/Bad.tsx", "FileLink.tsx");
  expect_runs(tree, {
                        {{"real"}, report(1)},
                        {{"root_link"}, report(1)},
                        {{"root_link/"}, report(1)},
                        {{"root_link_slash"}, report(1)},
                        {{"FileLink.tsx"}, report(0)},
                        {{"real/components/Link.tsx"}, report(0)},
                    });
}

TEST(WalkE2E, CandidateNames) {
  FixtureTree tree;
  const std::vector<std::string> names = {"Button.tsx", "Button.TSX", "Button.tsx.bak", "Button.json",
                                          ".tsx",       "Button.",    "index.d.ts",     "Button.test.tsx"};
  std::vector<std::string> roots;
  for (const std::string& name : names) {
    tree.write("components/" + name, kBadUtf8);
    roots.push_back("components/" + name);
  }
  // Given one by one as roots, only the candidates are read, in root order.
  expect_runs(tree, {{roots, report(0, {not_utf8("components/Button.tsx"), not_utf8("components/index.d.ts")})}});

  FixtureTree good;
  for (const std::string& name : names) good.write("components/" + name, kGood);
  expect_runs(good, {{{"components"}, report(2)}, {{"components", "components"}, report(4)}});
}

TEST(WalkE2E, RootBelowAnExemptDirectory) {
  FixtureTree tree;
  tree.write("work/services/web/components/A.tsx", kBadUtf8);
  tree.write("work/other/web/components/A.tsx", kBadUtf8);
  expect_runs(tree, {
                        {{"./work/services/web"}, report(0)},
                        {{"./work/services/web/components/A.tsx"}, report(0)},
                        {{"./work/other/web"}, report(0, {not_utf8("./work/other/web/components/A.tsx")})},
                    });
}

TEST(WalkE2E, PathTextOfOddFileNames) {
  FixtureTree tree;
  // A backslash is a "/" in the path text but the file is read by its own
  // name; bytes that are not UTF-8 show as U+FFFD.
  tree.write("slash/a\\b.tsx", kGood);
  tree.write("back/components/a\\b.tsx", kBadUtf8);
  // The globs see the turned text: "components\X.ts" is a file in "src", but
  // its path text puts it in a directory named components.
  tree.write("src/components\\X.ts", kBadUtf8);
  tree.write("raw/\xff\xfe.tsx", kGood);
  tree.write("weird/components/\xe2\x80x.tsx", kBadUtf8);
  expect_runs(tree, {
                        {{"slash"}, report(1)},
                        {{"back", "src", "weird"},
                         report(0, {not_utf8("back/components/a/b.tsx"), not_utf8("src/components/X.ts"),
                                    not_utf8("weird/components/" + kReplacement + "x.tsx")})},
                        {{"raw"}, report(1)},
                    });
}

TEST(WalkE2E, ErrorsInRootOrderThenWalkOrder) {
  FixtureTree tree;
  for (const char* name : {"A.tsx", "B.tsx", "C.tsx", "D.jsx"}) {
    tree.write(std::string("b/") + name, kBadUtf8);
  }
  tree.write("a/pages/Index.ts", kBadUtf8);
  std::vector<std::string> errors;
  for (const std::string& name : listing(tree.path("b"))) errors.push_back(not_utf8("b/" + name));
  std::vector<std::string> twice = errors;
  errors.push_back(not_utf8("a/pages/Index.ts"));
  twice.insert(twice.end(), errors.begin(), errors.end());
  expect_runs(tree, {
                        {{"b", "a"}, report(0, errors)},
                        {{"b", "missing", "b", "a"}, report(0, twice)},
                    });
}

TEST(WalkE2E, UnreadableFile) {
  FixtureTree tree;
  tree.write("components/Locked.tsx", kGood);
  tree.write("components/Open.tsx", kGood);
  ASSERT_EQ(::chmod(tree.path("components/Locked.tsx").c_str(), 0), 0);
  if (::access(tree.path("components/Locked.tsx").c_str(), R_OK) == 0) {
    GTEST_SKIP() << "running with permission to read any file (root?): cannot make one unreadable";
  }
  expect_runs(tree, {{{"components"}, report(1, {"read components/Locked.tsx: Permission denied (os error 13)"})}});
}

}  // namespace
}  // namespace tessaron::testing
