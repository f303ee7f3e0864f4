// Where the server finds the rules.md its diagnostics link to.
#include "lsp/doc_link.h"

#include <gtest/gtest.h>

#include <set>

namespace tessaron::lsp {
namespace {

// Runs find_rules_doc over a table of executable paths, existing files and expected results. The
// existence check is answered from each case's own set, so nothing on disk matters, and paths
// compare as plain text, which is why the npm result keeps its `/bin/../`.
TEST(RulesDoc, BesideTheProgramThenTheInstalledCopyThenNone) {
  struct Case {
    const char* name;
    std::string executable;
    std::set<std::string> files;
    std::string found;
  };
  const std::string npm = "/w/node_modules/@tessaron/linux-x64";
  // The npm case lists both copies, so the nearer one must win; the relative case lists the very
  // file its path would reach, yet expects an empty result.
  const Case cases[] = {
      {"an npm install",
       npm + "/bin/tessaron-lsp",
       {npm + "/bin/../share/doc/tessaron/rules.md", "/usr/local/share/doc/tessaron/rules.md"},
       npm + "/bin/../share/doc/tessaron/rules.md"},
      {"an unpacked archive with none of its own: the installed copy",
       "/opt/t/bin/tessaron-lsp",
       {"/usr/local/share/doc/tessaron/rules.md"},
       "/usr/local/share/doc/tessaron/rules.md"},
      {"no copy anywhere", "/opt/t/bin/tessaron-lsp", {}, ""},
      {"an unknown executable: only the installed copy",
       "",
       {"/usr/local/share/doc/tessaron/rules.md"},
       "/usr/local/share/doc/tessaron/rules.md"},
      {"a relative executable is not trusted", "bin/tessaron-lsp", {"bin/../share/doc/tessaron/rules.md"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_rules_doc(c.executable, "../share/doc/tessaron", "/usr/local/share/doc/tessaron",
                             [&](const std::string& path) { return c.files.count(path) > 0; }),
              c.found);
  }
}

}  // namespace
}  // namespace tessaron::lsp
