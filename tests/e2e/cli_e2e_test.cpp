// The command line through the built binary: exact bytes, exact statuses.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

// Each test runs the built binary in a fresh tree and compares exit status, standard output and
// standard error byte for byte. Help exits 0 and a missing config path exits 2, both with nothing
// on standard output; a report that cannot be written exits 1.
const std::string kUsage = "usage: tessaron [--config <file.json>] <root> [<root> ...]\n";
const std::string kNeedsPath = "tessaron: --config needs a path\n";
const std::string kEmpty = "{\"violations\":[],\"scanned\":0,\"errors\":[]}\n";

TEST(CliE2E, HelpAndMissingConfigPath) {
  FixtureTree tree;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Help wins wherever it stands: with -c missing.json before -h, the absent file is not
  // mentioned. A --config or -c in last place has nothing after it to take as its path.
  const Case cases[] = {
      {{"--help"}, 0, kUsage},
      {{"-h", "src"}, 0, kUsage},
      {{"src", "--help"}, 0, kUsage},
      {{"-c", "missing.json", "-h"}, 0, kUsage},
      {{"--config"}, 2, kNeedsPath},
      {{"src", "-c"}, 2, kNeedsPath},
      {{"src", "--config"}, 2, kNeedsPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunOutput r = run_tessaron(c.args, tree.root());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(CliE2E, EmptyDirectoryGivesEmptyReport) {
  FixtureTree tree;
  // No root at all gives the same bytes as ".", and --verbose adds nothing to them.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"."}, {"--verbose", "."}, {"", "--", "-x"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunOutput r = run_tessaron(args, tree.root());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kEmpty);
    EXPECT_EQ(r.err, "");
  }
}

TEST(CliE2E, UnwritableStandardOutputIsNotSuccess) {
  if (!posix_system()) GTEST_SKIP() << "needs a POSIX shell and /dev/full";
  FixtureTree tree;
  // Writes to /dev/full fail with ENOSPC, error 28; the shell is there to make the redirection.
  RunOutput r = run_binary("/bin/sh", {"-c", std::string(TESSARON_BIN) + " . > /dev/full"}, tree.root());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tessaron: cannot write the report to standard output: No space left on device "
            "(os error 28)\n");
}

}  // namespace
}  // namespace tessaron::testing
