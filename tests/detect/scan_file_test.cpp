// One file from text to violations: paths, order across files, files the
// parser gives up on, line ends and characters that move columns, and trees
// far deeper than any call stack.
#include "detect/scan_file.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "scan_test_util.h"

namespace tessaron {
namespace {

using testing::brief;
using testing::rules_of;
using testing::scan_text;

TEST(ScanFileTest, ViolationsCarryThePathAndFollowEachOther) {
  ScanRules rules = rules_of();
  std::vector<Violation> violations;
  uint64_t scanned = 0;
  FileScanner scanner(rules);
  testing::scan_into(scanner, "./src/components/B.jsx", "db.query();\nfetch(u);\n", violations, scanned);
  testing::scan_into(scanner, "./src/components/A.jsx", "sql`x`;\n", violations, scanned);
  EXPECT_EQ(scanned, 2u);
  ASSERT_EQ(violations.size(), 3u);
  EXPECT_EQ(violations[0].file, "./src/components/B.jsx");
  EXPECT_EQ(violations[1].file, "./src/components/B.jsx");
  EXPECT_EQ(violations[2].file, "./src/components/A.jsx");
  EXPECT_EQ(brief(violations), "1:1 db; 2:1 io; 1:1 tag");
}

// A file's findings are kept with each offending line and each matched
// name once, however many findings share them.
TEST(ScanFileTest, KeepsEachLineAndNameOnce) {
  ScanRules rules = rules_of();
  std::vector<FileFindings> files;
  uint64_t scanned = 0;
  FileScanner scanner(rules);
  scanner.scan("A.jsx", "  fetch(a); fetch(b); db.query(q);  \n\tfetch(c);\n", files, scanned);
  ASSERT_EQ(files.size(), 1u);
  const FileFindings& f = files[0];
  ASSERT_EQ(f.snippets.size(), 2u);
  EXPECT_EQ(f.snippets[0], "fetch(a); fetch(b); db.query(q);");
  EXPECT_EQ(f.snippets[1], "fetch(c);");
  ASSERT_EQ(f.names.size(), 2u);
  EXPECT_EQ(f.names[0], "fetch");
  EXPECT_EQ(f.names[1], "query");
  std::string kept;
  for (const FileFindings::Entry& e : f.entries) {
    kept += std::to_string(e.line) + ":" + std::to_string(e.col) + " s" + std::to_string(e.snippet) + " n" +
            std::to_string(e.name) + "; ";
  }
  EXPECT_EQ(kept, "1:3 s0 n0; 1:13 s0 n0; 1:23 s0 n1; 2:2 s1 n0; ");
}

// The scanner is reused; what one file declares must not reach the next.
TEST(ScanFileTest, NothingCarriesOverBetweenFiles) {
  ScanRules rules = rules_of();
  std::vector<Violation> violations;
  uint64_t scanned = 0;
  FileScanner scanner(rules);
  std::string many_names;
  for (int i = 0; i < 10000; ++i) many_names += "let v" + std::to_string(i) + ";\n";
  testing::scan_into(scanner, "a.js", many_names + "const fetch = f; fetch(u);\n", violations, scanned);
  testing::scan_into(scanner, "b.js", "fetch(u);\n", violations, scanned);
  testing::scan_into(scanner, "c.js", "function fetch() {}\n", violations, scanned);
  testing::scan_into(scanner, "d.js", "fetch(u);\n", violations, scanned);
  EXPECT_EQ(scanned, 4u);
  ASSERT_EQ(violations.size(), 2u);
  EXPECT_EQ(violations[0].file, "b.js");
  EXPECT_EQ(violations[1].file, "d.js");
}

TEST(ScanFileTest, GivenUpAndEmptyFilesCountWithoutFindings) {
  const std::string_view sources[] = {
      "",
      "fetch(u);\ndb.query(\n",    // gives up at the end
      "import x from 'pg';\n}\n",  // gives up after a finding's node
      "fetch(u);\nconst a = ;\n",
  };
  for (std::string_view source : sources) {
    SCOPED_TRACE(source);
    EXPECT_EQ(brief(scan_text(source, "src/A.mjs")), "");
  }
}

TEST(ScanFileTest, PositionsInTheText) {
  struct Case {
    std::string source;
    std::string_view findings;
    std::string_view snippet;  // of the last finding
  };
  const std::string long_line = "const s = '" + std::string(5000, 'x') + "'; fetch(u);";
  const Case cases[] = {
      {"import a from 'pg';\r\nconst b = 1;\r\n\tdb.query(a);\r\n", "1:1 import; 3:2 db", "db.query(a);"},
      {"\t\tfetch(u);\n", "1:3 io", "fetch(u);"},
      {"const s = '\xC3\xA9'; fetch(u);", "1:17 io", "const s = '\xC3\xA9'; fetch(u);"},
      {"a;\xE2\x80\xA8 fetch(u);\nb;\n", "1:7 io", "a;\xE2\x80\xA8 fetch(u);"},
      // A lone CR and U+2029 end lines for the grammar only.
      {"a;\xE2\x80\xA9\rfetch(u);", "1:7 io", "a;\xE2\x80\xA9\rfetch(u);"},
      {"\n" + long_line + "\n", "2:5015 io", long_line},
      {"#!/usr/bin/env node\nfetch(u);", "2:1 io", "fetch(u);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 60));
    std::vector<Violation> v = scan_text(c.source, "src/A.js");
    EXPECT_EQ(brief(v), c.findings);
    if (!v.empty()) {
      EXPECT_EQ(v.back().snippet, c.snippet);
    }
  }
}

// Flat chains of a million terms build trees a million levels deep; both
// walks go down them without using the call stack.
TEST(ScanFileTest, MillionTermChains) {
  constexpr int kTerms = 1000000;
  std::string sum = "fetch(a)";
  std::string members = "x";
  std::string calls = "fetch(u)";
  for (int i = 0; i < kTerms; ++i) {
    sum += "+a";
    members += ".y";
    calls += "()";
  }
  sum += "+fetch(b);";
  members += ".query();";
  calls += ";";
  ScanRules rules = rules_of();
  FileScanner scanner(rules);
  struct Case {
    const std::string& source;
    std::string_view findings;
  };
  const Case cases[] = {
      {sum, "1:1 io; 1:2000010 io"},
      {members, "1:1 db"},
      {calls, "1:1 io"},
      {"let fetch;" + sum, ""},
  };
  for (const Case& c : cases) {
    std::vector<Violation> v;
    uint64_t scanned = 0;
    testing::scan_into(scanner, "src/A.js", c.source, v, scanned);
    EXPECT_EQ(scanned, 1u);
    EXPECT_EQ(brief(v), c.findings);
  }
}

}  // namespace
}  // namespace tessaron

namespace tessaron {
namespace {

// The scan walks only the subtrees near a place where the screen's search
// stops: random programs of nested functions, classes, blocks, literals,
// comments, escaped names, declarations and calls give it exactly the
// findings, in the same order, that a walk of the whole tree gives, in
// every kind of file.
TEST(ScanFileTest, WalkingOnlyNearCandidatesFindsWhatTheWholeWalkFinds) {
  const char* const statements[] = {
      "fetch(u);",
      "db.query(q);",
      "a.b.execute(x);",
      "sql`q`;",
      "const fetch = 1;",
      "let { fetch: g } = o;",
      "\\u0066etch(u);",
      "f\\u0065tch(u);",
      "d\\u0062.query(q);",
      "x = 'fetch(u)';",
      "/* fetch(u) */",
      "// db.query(q)\n",
      "x = `${fetch(u)}`;",
      "x = fetch;",
      "new XMLHttpRequest();",
      "XMLHttpRequest();",
      "a?.query?.(q);",
      "x = y;",
      ";",
      "\n",
      "f(() => fetch(u));",
      "x = [db.query(1), 2];",
      "x = a ? fetch(u) : b;",
      "g(sql`${fetch(u)}`);",
  };
  const char* const blocks[][2] = {
      {"function f(a) {", "}"}, {"class A { m() {", "} }"},        {"x = (y) => {", "};"}, {"{", "}"},
      {"if (a) {", "}"},        {"o = { async fetch() {", "} };"},
  };
  const char* const top_only[] = {"import x from 'pg';", "import 'p\\x67';", "import { fetch } from 'x';"};
  const char* const paths[] = {"src/A.tsx", "src/A.ts", "src/A.jsx", "src/A.js"};
  const ScanRules rules = rules_of();
  FileScanner scanner(rules);
  std::mt19937 random(44);
  auto program = [&](auto& self, std::string& out, int depth) -> void {
    const size_t count = random() % 6 + 1;
    for (size_t k = 0; k < count; ++k) {
      const uint32_t pick = random() % 10;
      if (depth < 4 && pick < 3) {
        const auto& block = blocks[random() % std::size(blocks)];
        out += block[0];
        self(self, out, depth + 1);
        out += block[1];
      } else if (depth == 0 && pick == 3) {
        out += top_only[random() % std::size(top_only)];
      } else {
        out += statements[random() % std::size(statements)];
      }
      out += random() % 2 ? "\n" : " ";
    }
  };
  size_t with_findings = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    program(program, text, 0);
    const char* path = paths[random() % std::size(paths)];
    if (std::string_view(path).ends_with(".tsx") && random() % 2) text += "x = <div>{fetch(u)}</div>;";
    std::vector<Finding> findings;
    scanner.find(path, text, findings);
    std::string got;
    for (const Finding& f : findings) {
      got += std::to_string(f.line) + ":" + std::to_string(f.col) + " " + std::string(f.rule_id()) + " " +
             std::string(f.name) + "\n";
    }
    const std::string want = testing::whole_walk_findings(text, path, rules);
    with_findings += !want.empty();
    ASSERT_EQ(got, want) << path << ": " << text;
  }
  EXPECT_GT(with_findings, 1500u);
}

}  // namespace
}  // namespace tessaron
