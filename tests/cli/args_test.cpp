/*
 * Feeds argument lists to parse_args and checks which alternative of the returned variant comes
 * back; only a run request has its contents compared, while help and a missing config path are
 * told by type alone.
 */
#include "cli/args.h"

#include <gtest/gtest.h>

namespace tessaron {
namespace {

TEST(ParseArgs, RootsAndConfigPath) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> config;
    std::vector<std::string> roots;
  };
  // The word after -c or --config is the path whatever it looks like, so "-h" there asks for no
  // help, and the later of two paths wins. Unrecognised words, even "--", stay roots in order,
  // duplicates included.
  const Case cases[] = {
      {{}, std::nullopt, {"."}},
      {{"--config", "settings.json"}, "settings.json", {"."}},
      {{"--config", "a.json", "-c", "b.json", "src"}, "b.json", {"src"}},
      {{"--config", "-h", "src"}, "-h", {"src"}},
      {{"-c", "--config"}, "--config", {"."}},
      {{"--config=file.json", "--", "-", "-x", "--verbose", "", "-C", "--HELP"},
       std::nullopt,
       {"--config=file.json", "--", "-", "-x", "--verbose", "", "-C", "--HELP"}},
      {{"src", "src", "-c", "x", "lib"}, "x", {"src", "src", "lib"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Command command = parse_args(c.args);
    // Has to end the test on a mismatch, since std::get below would throw.
    ASSERT_TRUE(std::holds_alternative<RunRequest>(command));
    const auto& request = std::get<RunRequest>(command);
    EXPECT_EQ(request.config_path, c.config);
    EXPECT_EQ(request.roots, c.roots);
  }
}

TEST(ParseArgs, HelpAndMissingPath) {
  using Args = std::vector<std::string>;
  // Help wins even when a later --config lacks its path.
  for (const Args& args : {Args{"-h"}, Args{"--help"}, Args{"-h", "src"}, Args{"src", "--help"},
                           Args{"-c", "missing.json", "-h"}, Args{"--help", "--config"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(parse_args(args)));
  }
  // In the last case the earlier path "a" does not make up for the final -c.
  for (const Args& args :
       {Args{"--config"}, Args{"-c"}, Args{"src", "--config"}, Args{"src", "-c"}, Args{"-c", "a", "-c"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_TRUE(std::holds_alternative<MissingConfigPath>(parse_args(args)));
  }
}

}  // namespace
}  // namespace tessaron
