// The built tessaron-gate on what goes wrong the first day on a real app:
// paths spelt differently by different roots, reports that scanned nothing
// among others, partial runs (a pre-commit hook) against a whole baseline,
// and report texts that would garble a terminal or a workflow log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gate/baseline.h"
#include "gate/gate_harness.h"

namespace tessaron::testing {
namespace {

// A report of one violation per (file, snippet), scanning `scanned` files.
std::string report_of(const std::vector<std::pair<std::string, std::string>>& found, int scanned = 1) {
  std::string out = "{\"violations\":[";
  for (size_t i = 0; i < found.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"file\":\"";
    out += found[i].first;
    out +=
        "\",\"line\":2,\"col\":1,\"rule\":\"banned-import-in-component\",\"severity\":\"high\","
        "\"message\":\"m\",\"snippet\":\"";
    out += found[i].second;
    out += "\"}";
  }
  return out + "],\"scanned\":" + std::to_string(scanned) + ",\"errors\":[]}\n";
}

const char* kAxiosImport = "import axios from 'axios';\n";

// The same tree checked from the roots `.`, `./web`, `web` and `.//web/./`
// gives one baseline: a baseline made from any root covers the run from any
// other, and nothing is stale.
TEST(GatePaths, BaselineMatchesHoweverTheRootWasTyped) {
  FixtureTree tree;
  tree.write("web/src/components/A.tsx", std::string("\n") + kAxiosImport);
  tree.write("web/src/pages/B.tsx", std::string("\n") + kAxiosImport);
  const std::vector<std::string> roots = {".", "./web", "web", ".//web/./"};
  for (const std::string& made_from : roots) {
    RunOutput base = run_tessaron({made_from}, tree.root());
    ASSERT_EQ(base.status, 0);
    RunOutput update = run_gate({"--update-baseline", "baseline.json"}, tree.root(), base.out);
    ASSERT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(read_file(tree.path("baseline.json")).find("./"), std::string::npos) << made_from;
    for (const std::string& run_from : roots) {
      SCOPED_TRACE(made_from + " then " + run_from);
      RunOutput report = run_tessaron({run_from}, tree.root());
      RunOutput gate = run_gate({"--baseline", "baseline.json"}, tree.root(), report.out);
      EXPECT_EQ(gate.status, 0);
      EXPECT_EQ(gate.out,
                "2 files scanned, 2 violations: 2 baselined\n"
                "  banned-import-in-component: 2 (2 baselined)\n"
                "gate passed\n");
    }
  }
  // Printed paths are normal too, in every format people read.
  RunOutput report = run_tessaron({"./web"}, tree.root());
  RunOutput github = run_gate({"--format", "github"}, tree.root(), report.out);
  EXPECT_EQ(github.out.substr(0, github.out.find(',')), "::error file=web/src/components/A.tsx");
  RunOutput json = run_gate({"--format", "json"}, tree.root(), report.out);
  EXPECT_EQ(json.out.find("./web"), std::string::npos);
}

// A baseline written by the previous version keyed "./" paths, with
// fingerprints over those texts: it is read as it is and gives the same
// result, and an entry under two spellings counts for both.
TEST(GatePaths, BaselinesWithDotSlashPathsStillMatch) {
  FixtureTree tree;
  auto entry = [](const std::string& file, uint64_t count) {
    gate::BaselineEntry e{file, "banned-import-in-component", "m", "import x from 'pg';", count};
    return e;
  };
  gate::Baseline old;
  old.entries = {entry("./web/a.tsx", 1), entry("web//b.tsx", 1), entry("web/b.tsx", 1)};
  tree.write("old.json", gate::render_baseline(old));
  tree.write("web/a.tsx", "\n");
  tree.write("web/b.tsx", "\n");
  const std::string report = report_of({{"web/a.tsx", "import x from 'pg';"},
                                        {"./web/b.tsx", "import x from 'pg';"},
                                        {"web/./b.tsx", "import x from 'pg';"}},
                                       2);
  RunOutput r = run_gate({"--baseline", "old.json"}, tree.root(), report);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "2 files scanned, 3 violations: 3 baselined\n"
            "  banned-import-in-component: 3 (3 baselined)\n"
            "gate passed\n");
}

TEST(GateRuns, EachReportIsJudged) {
  FixtureTree tree;
  tree.write("good.json", report_of({}, 3));
  tree.write("empty.json", report_of({}, 0));
  tree.write("empty2.json", report_of({}, 0));
  tree.write("broken-config.json",
             "{\"violations\":[],\"scanned\":0,\"errors\":[\"config parse t.json: trailing comma at line 1 "
             "column 9\"]}\n");
  const std::string hint =
      " scanned no file: check the roots given to tessaron for it (--allow-empty "
      "accepts an empty report)\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{"good.json", "empty.json"},
       2,
       "error: report empty.json" + hint +
           "\n3 files scanned, 0 violations\n"
           "gate failed: report empty.json scanned no file\n"},
      {{"empty.json", "good.json", "empty2.json"},
       2,
       "error: report empty.json" + hint + "error: report empty2.json" + hint +
           "\n3 files scanned, 0 violations\ngate failed: 2 reports scanned no file\n"},
      {{"--allow-empty", "good.json", "empty.json"}, 0, "3 files scanned, 0 violations\ngate passed\n"},
      // A configuration error is said once, as what it is.
      {{"broken-config.json"},
       2,
       "error: config parse t.json: trailing comma at line 1 column 9\n\n"
       "0 files scanned, 0 violations\ngate failed: the checker reported 1 error\n"},
      {{"good.json", "broken-config.json"},
       2,
       "error: config parse t.json: trailing comma at line 1 column 9\n\n"
       "3 files scanned, 0 violations\ngate failed: the checker reported 1 error\n"},
      {{"empty.json"},
       2,
       "error: no file was scanned: check the roots given to tessaron (--allow-empty accepts an empty "
       "run)\n\n0 files scanned, 0 violations\ngate failed: no file was scanned\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    RunOutput r = run_gate(c.args, tree.root());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
  // The github format says the same, as annotations.
  RunOutput github = run_gate({"--format", "github", "good.json", "empty.json"}, tree.root());
  EXPECT_EQ(github.out, "::error title=tessaron-gate::report empty.json" + hint.substr(0, hint.size() - 1) +
                            "\n3 files scanned, 0 violations\ngate failed: report empty.json scanned no file\n");
}

TEST(GateRuns, PartialRunsJudgeNoEntryStale) {
  FixtureTree tree;
  tree.write("a.tsx", "\n");
  tree.write("b.tsx", "\n");
  const std::string whole = report_of({{"a.tsx", "import x from 'pg';"}, {"b.tsx", "import y from 'pg';"}}, 2);
  ASSERT_EQ(run_gate({"--update-baseline", "baseline.json"}, tree.root(), whole).status, 0);
  const std::string baseline = read_file(tree.path("baseline.json"));
  const std::string staged = report_of({{"a.tsx", "import x from 'pg';"}});

  RunOutput full = run_gate({"--baseline", "baseline.json"}, tree.root(), staged);
  EXPECT_EQ(full.status, 0);
  EXPECT_NE(full.out.find("the baseline can shrink"), std::string::npos);

  RunOutput partial = run_gate({"--partial", "--baseline", "baseline.json"}, tree.root(), staged);
  EXPECT_EQ(partial.status, 0);
  EXPECT_EQ(partial.out,
            "1 file scanned, 1 violation: 1 baselined\n"
            "  banned-import-in-component: 1 (1 baselined)\n"
            "gate passed\n");
  // A new violation in a staged file still fails.
  RunOutput fresh = run_gate({"--partial", "--baseline", "baseline.json"}, tree.root(),
                             report_of({{"a.tsx", "import z from 'pg';"}}));
  EXPECT_EQ(fresh.status, 1);

  RunOutput refused = run_gate({"--partial", "--update-baseline", "baseline.json"}, tree.root(), staged);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')),
            "tessaron-gate: --update-baseline cannot be used with --partial: the reports of a partial "
            "run cover only some files, and the baseline would lose the entries of all the others");
  EXPECT_EQ(read_file(tree.path("baseline.json")), baseline);
}

// The shipped pre-commit hook runs with --partial.
TEST(GateRuns, PreCommitHookIsPartial) {
  std::string hooks = read_file(std::string(TESSARON_SOURCE_DIR) + "/.pre-commit-hooks.yaml");
  EXPECT_NE(hooks.find("entry: sh -c 'tessaron \"$@\" | tessaron-gate --partial --allow-empty' --"), std::string::npos);
}

// What people read is escaped and short; the JSON report keeps every byte.
TEST(GateShown, ControlCharactersEscapedLongSnippetsShortened) {
  if (!posix_system()) GTEST_SKIP() << "Windows takes no control characters in file names";
  FixtureTree tree;
  std::string minified(3000, 'x');
  minified.replace(2000, 9, "fetch(1);");
  std::string report =
      "{\"violations\":[{\"file\":\"a\\u001b[31m.tsx\",\"line\":1,\"col\":2001,\"rule\":"
      "\"raw-global-io-in-component\",\"severity\":\"high\",\"message\":\"m\\n::warning::forged\","
      "\"snippet\":\"" +
      minified + "\"}],\"scanned\":1,\"errors\":[\"read b\\u009b2J: x\"]}\n";
  tree.write("a\x1b[31m.tsx", minified + "\n");
  const std::string shown = "[\u2026 1960 bytes] " + minified.substr(1960, 160) + " [\u2026 880 bytes]";
  RunOutput text = run_gate({}, tree.root(), report);
  EXPECT_EQ(text.status, 2);
  EXPECT_EQ(text.out,
            "a\\x1b[31m.tsx:1:2001: high raw-global-io-in-component: m\\n::warning::forged\n"
            "    " +
                shown +
                "\n\n"
                "error: read b\\u009b2J: x\n\n"
                "1 file scanned, 1 violation: 1 new\n"
                "  raw-global-io-in-component: 1 (1 new)\n"
                "gate failed: the checker reported 1 error\n");
  RunOutput github = run_gate({"--format", "github"}, tree.root(), report);
  EXPECT_EQ(github.out.substr(0, github.out.find('\n')),
            "::error file=a\\x1b[31m.tsx,line=1,col=2001,title=raw-global-io-in-component::"
            "m\\n::warning::forged%0A" +
                shown);
  EXPECT_EQ(github.out.find('\x1b'), std::string::npos);
  RunOutput json = run_gate({"--format", "json"}, tree.root(), report);
  EXPECT_NE(json.out.find(minified), std::string::npos);
}


// The README's CI snippet, run as it stands in a shell with the built
// programs on PATH: the first run, before any baseline exists, fails on the
// new violations only (status 1), and passes once the baseline is written.
TEST(GateDocs, ReadmeCiSnippetWorksOnTheFirstRun) {
  if (!posix_system()) GTEST_SKIP() << "the snippet is a POSIX shell script";
  const std::string readme = read_file(std::string(TESSARON_SOURCE_DIR) + "/README.md");
  size_t at = readme.find("## In CI\n\n");
  ASSERT_NE(at, std::string::npos);
  at += 10;
  std::string script;
  while (readme.compare(at, 4, "    ") == 0) {
    size_t end = readme.find('\n', at);
    script += readme.substr(at + 4, end + 1 - at - 4);
    at = end + 1;
  }
  ASSERT_NE(script.find("tessaron-gate --format github"), std::string::npos) << script;

  FixtureTree tree;
  tree.write("web/src/components/A.tsx", std::string("\n") + kAxiosImport);
  const std::string bin_dir = std::string(TESSARON_BIN).substr(0, std::string(TESSARON_BIN).rfind('/'));
  const std::string gate_dir = std::string(TESSARON_GATE_BIN).substr(0, std::string(TESSARON_GATE_BIN).rfind('/'));
  auto run = [&](const std::string& text) {
    return run_binary("/bin/sh", {"-c", "PATH=\"$1:$2:$PATH\"; set -e; " + text, "sh", bin_dir, gate_dir}, tree.root());
  };
  RunOutput first = run(script);
  EXPECT_EQ(first.status, 1) << first.err;
  EXPECT_EQ(first.err.find("baseline"), std::string::npos) << first.err;  // only the sarif step's summary
  EXPECT_EQ(first.out.substr(0, first.out.find(',')), "::error file=web/src/components/A.tsx");

  RunOutput update = run("tessaron-gate --update-baseline .tessaron-baseline.json tessaron-report.json");
  ASSERT_EQ(update.status, 0) << update.err;
  RunOutput second = run(script);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out,
            "1 file scanned, 1 violation: 1 baselined\n"
            "  banned-import-in-component: 1 (1 baselined)\n"
            "gate passed\n");
}

}  // namespace
}  // namespace tessaron::testing
