// The configuration file through the built binary: exact report bytes,
// status 0 and nothing on standard error, whatever the file holds.
#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

// Runs the binary on configuration files that are valid, malformed, unreadable or absent, and
// compares the whole report through expect_report. A fault in the file becomes one string in the
// errors array with scanned at 0, while the status stays 0. The last two tests add source files,
// to show how the glob lists change the scanned count and which faulty glob is reported.
const std::string kEmpty = "{\"violations\":[],\"scanned\":0,\"errors\":[]}\n";

// The text goes between the JSON quotes as it is, so callers escape it themselves, as the bare
// string row does with the quotes around components.
std::string error_report(const std::string& error) {
  return "{\"violations\":[],\"scanned\":0,\"errors\":[\"" + error + "\"]}\n";
}

void expect_report(const RunOutput& r, const std::string& out) {
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, "");
}

const std::string kUnknownTail =
    "`, expected one of `presentation_globs`, `exempt_globs`, `banned_modules`, `db_methods`, "
    "`query_tags`, `global_calls`";

TEST(ConfigE2E, FileContentsGiveTheirReport) {
  struct Case {
    std::string name;
    std::string content;
    std::string out;  // the report; the path is "c.json"
  };
  // Positions count from 1 and point at the first character of the token that is refused. In the
  // seven arrays row the sixth array ends at column 18 and a comma takes 19, so the seventh, one
  // more than there are lists, is reported at 20. In the duplicate key row the second query_tags
  // opens at column 25.
  const Case cases[] = {
      {"empty object", "{}", kEmpty},
      {"only empty arrays", "{\"db_methods\": [], \"presentation_globs\": []}\n", kEmpty},
      {"one replaced list", "{\"banned_modules\": [\"knex\"]}", kEmpty},
      {"array form", "[[\"**/ui/**\"]]", kEmpty},
      {"seven arrays", "[[],[],[],[],[],[],[]]",
       error_report("config parse c.json: trailing characters at line 1 column 20")},
      {"key differing in case", "{\n  \"DB_methods\": []\n}",
       error_report("config parse c.json: unknown field `DB_methods" + kUnknownTail + " at line 2 column 3")},
      {"duplicate key", "{\"query_tags\": [\"sql\"], \"query_tags\": [\"sql\"]}",
       error_report("config parse c.json: duplicate field `query_tags` at line 1 column 25")},
      {"null for a list", "{\"db_methods\": null}",
       error_report("config parse c.json: invalid type: null, expected a sequence at line 1 "
                    "column 16")},
      {"number in a list", "{\"db_methods\": [\"query\", 5]}",
       error_report("config parse c.json: invalid type: integer `5`, expected a string at line "
                    "1 column 26")},
      {"bare string", "\"components\"",
       error_report("config parse c.json: invalid type: string \\\"components\\\", expected "
                    "struct RawConfig at line 1 column 1")},
      {"empty file", "", error_report("config parse c.json: EOF while parsing a value at line 1 column 1")},
      {"blank file", "  \n\t\n", error_report("config parse c.json: EOF while parsing a value at line 3 column 1")},
      {"byte-order mark", "\xef\xbb\xbf{}", error_report("config parse c.json: expected value at line 1 column 1")},
      {"second object", "{}\n{}", error_report("config parse c.json: trailing characters at line 2 column 1")},
      {"stray character", "{} x", error_report("config parse c.json: trailing characters at line 1 column 4")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureTree tree;
    tree.write("c.json", c.content);
    expect_report(run_tessaron({"--config", "c.json", "."}, tree.root()), c.out);
  }
}

TEST(ConfigE2E, NoConfigUsesBuiltIns) {
  FixtureTree tree;
  expect_report(run_tessaron({"."}, tree.root()), kEmpty);
}

TEST(ConfigE2E, UnreadableFiles) {
  FixtureTree tree;
  tree.mkdir("dir.json");
  // The byte E9 followed by a quote is not valid UTF-8, so the error comes from reading the file,
  // not from parsing it.
  tree.write("latin1.json", "{\"query_tags\": [\"caf\xe9\"]}");
  expect_report(run_tessaron({"--config", "missing.json", "."}, tree.root()),
                error_report("config read missing.json: No such file or directory (os error 2)"));
  expect_report(run_tessaron({"-c", "dir.json"}, tree.root()),
                error_report("config read dir.json: " + directory_read_error()));
  expect_report(run_tessaron({"--config", "./latin1.json", "."}, tree.root()),
                error_report("config read ./latin1.json: stream did not contain valid UTF-8"));
  // A path that is not UTF-8 is shown with U+FFFD so the report stays UTF-8.
  expect_report(run_tessaron({"--config", "caf\xe9.json"}, tree.root()),
                error_report("config read caf\xef\xbf\xbd.json: No such file or directory (os "
                             "error 2)"));
}

TEST(ConfigE2E, LastConfigPathWinsAndTakesAnyText) {
  FixtureTree tree;
  tree.write("b.json", "{\"db_methods\": 1.5}");
  // a.json does not exist: only b.json is read.
  expect_report(run_tessaron({"--config", "a.json", "--config", "b.json", "."}, tree.root()),
                error_report("config parse b.json: invalid type: floating point `1.5`, expected "
                             "a sequence at line 1 column 16"));
  // The word after --config is its path even when it looks like an option, so -h asks for no help
  // here.
  expect_report(run_tessaron({"--config", "-h", "src"}, tree.root()),
                error_report("config read -h: No such file or directory (os error 2)"));
  tree.write("-h", "{}");
  expect_report(run_tessaron({"--config", "-h", "src"}, tree.root()), kEmpty);
}

// The lists a file gives steer which files are scanned; the others keep
// their built-in entries.
TEST(ConfigE2E, GlobListsSteerTheSelection) {
  FixtureTree tree;
  // Under the built-in lists A and B are selected, C and E are exempt through services, and D
  // matches no presentation glob.
  for (const char* path :
       {"src/components/A.tsx", "src/ui/B.ts", "src/ui/services/C.ts", "src/ui/services/E.ts", "src/lib/D.ts"}) {
    tree.write(path, "export const x = 1;\n");
  }
  struct Case {
    std::string config;  // empty: no --config
    int scanned;
  };
  // An empty list keeps the built-in entries, while a filled one replaces them whole. In the array
  // form the presentation globs come first and the exempt ones second. In the last row *.ts leaves
  // out A.tsx and the lib glob drops D, so B, C and E remain.
  const Case cases[] = {
      {"", 2},  // A, B
      {"{}", 2},
      {"{\"presentation_globs\": [], \"exempt_globs\": []}", 2},
      {"[[\"**/ui/**\"]]", 1},                            // B; services still exempt
      {"{\"exempt_globs\": [\"**/components/**\"]}", 3},  // B, C, E
      {"[[\"**/*.ts\"], [\"**/lib/**\"]]", 3},            // B, C, E
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    std::vector<std::string> args{"src"};
    if (!c.config.empty()) {
      tree.write("c.json", c.config);
      args = {"--config", "c.json", "src"};
    }
    expect_report(run_tessaron(args, tree.root()),
                  "{\"violations\":[],\"scanned\":" + std::to_string(c.scanned) + ",\"errors\":[]}\n");
  }
}

// Presentation globs compile first; when they fail the exempt list is never
// compiled, so its own fault does not show.
TEST(ConfigE2E, FaultyPresentationGlobReportedBeforeFaultyExemptGlob) {
  FixtureTree tree;
  // A matching source is present, so scanned 0 in both reports shows that a bad glob stops the run
  // before any file is counted.
  tree.write("src/components/A.tsx", "export const x = 1;\n");
  tree.write("both.json", "{\"exempt_globs\": [\"{a\"], \"presentation_globs\": [\"ok/**\", \"[z-a]\"]}");
  // The empty first list falls back to the built-in presentation globs, which compile, so the
  // fault in the second list comes to light.
  tree.write("exempt.json", "[[], [\"a/**\", \"[b\"]]");
  expect_report(run_tessaron({"--config", "both.json", "src"}, tree.root()),
                error_report("bad glob [z-a]: error parsing glob '[z-a]': invalid range; 'z' > "
                             "'a'"));
  expect_report(run_tessaron({"--config", "exempt.json", "src"}, tree.root()),
                error_report("bad glob [b: error parsing glob '[b': unclosed character class; "
                             "missing ']'"));
}

}  // namespace
}  // namespace tessaron::testing
