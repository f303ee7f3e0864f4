// The tessaron-parse dev tool: status lines, exit status and standard
// error as the conformance tooling expects them.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace tessaron {
namespace {

using testing::FixtureTree;
using testing::run_binary;

TEST(ParseToolTest, StatusLinesFactsAndExitStatus) {
  FixtureTree tree;
  tree.write("ok.js", "fetch(u);\n");
  tree.write("diag.js", "x;\nreturn 1;\n");
  tree.write("bad.js", "x = (1;\n");
  tree.write("App.js", "export default () => <div/>;\n");
  testing::RunOutput r = run_binary(TESSARON_PARSE_BIN, {"--facts", "ok.js", "diag.js", "App.js"}, tree.root());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "@@ ok.js\nok\ncall 0 id \"fetch\"\n"
            "@@ diag.js\ndiagnostics 1 2:1 return outside a function\n"
            "@@ App.js\nok\n");
  EXPECT_EQ(r.err, "");

  r = run_binary(TESSARON_PARSE_BIN, {"--check", "bad.js", "missing.js", "ok.js"}, tree.root());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "@@ bad.js\ngave-up 1:7 unexpected token\n"
            "@@ missing.js\ngave-up 0:0 read error: No such file or directory (os error 2)\n"
            "@@ ok.js\nok\n");
  EXPECT_EQ(r.err,
            "bad.js:1:7: unexpected token\nmissing.js:0:0: read error: No such file or directory (os error 2)\n");

  // Overrides: JSX off means no JSX retry; a script refuses module syntax.
  r = run_binary(TESSARON_PARSE_BIN, {"--check", "--jsx=off", "App.js"}, tree.root());
  EXPECT_EQ(r.status, 1);
  r = run_binary(TESSARON_PARSE_BIN, {"--check", "--kind=script", "--jsx=on", "App.js"}, tree.root());
  EXPECT_EQ(r.out, "@@ App.js\ndiagnostics 1 1:1 import or export outside a module\n");
  r = run_binary(TESSARON_PARSE_BIN, {"ok.js"}, tree.root());
  EXPECT_EQ(r.out, "@@ ok.js\nok\n(Program [(ExpressionStatement (CallExpression fetch [u]))])\n");
}

TEST(ParseToolTest, UnwritableStandardOutputIsNotSuccess) {
  // A dump cut off by a full disk must not pass for a whole one; the
  // remaining files are not parsed for nothing.
  if (!testing::posix_system()) GTEST_SKIP() << "needs a POSIX shell and /dev/full";
  FixtureTree tree;
  tree.write("ok.js", "fetch(u);\n");
  testing::RunOutput r =
      run_binary("/bin/sh", {"-c", std::string(TESSARON_PARSE_BIN) + " ok.js ok.js > /dev/full"}, tree.root());
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "tessaron-parse: cannot write to standard output: No space left on device (os error 28)\n");
}

}  // namespace
}  // namespace tessaron
