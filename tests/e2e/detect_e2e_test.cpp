// What the checker reports, through the built binary: exact report bytes
// for small fixture trees.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace tessaron::testing {
namespace {

const std::string kDash = " \xE2\x80\x94 ";

// Like the three builders after it, this returns only the middle members of a violation object,
// without braces or outer commas; violation() sets them between `col` and `snippet`. The order of
// members matters because whole reports are compared as text.
std::string banned(const std::string& module) {
  return "\"rule\":\"banned-import-in-component\",\"severity\":\"high\",\"message\":"
         "\"presentation file imports data/transport module `" +
         module + "`" + kDash + "route through a service layer\"";
}
std::string db_call(const std::string& method) {
  return "\"rule\":\"raw-db-call-in-component\",\"severity\":\"high\",\"message\":\"direct `." + method +
         "(...)` data call in presentation file" + kDash + "move to a repository/service\"";
}
std::string inline_query(const std::string& tag) {
  return "\"rule\":\"inline-query-in-component\",\"severity\":\"medium\",\"message\":\"inline `" + tag +
         "`...`` query in presentation file" + kDash + "keep SQL in the data layer\"";
}
std::string global_io(const std::string& name) {
  return "\"rule\":\"raw-global-io-in-component\",\"severity\":\"high\",\"message\":\"direct `" + name +
         "(...)` in presentation file" + kDash + "wrap transport in a service/API client\"";
}

// One violation object; `snippet` is given as it stands in the JSON.
std::string violation(const std::string& file, int line, int col, const std::string& rule_and_message,
                      const std::string& snippet) {
  return "{\"file\":\"" + file + "\",\"line\":" + std::to_string(line) + ",\"col\":" + std::to_string(col) + "," +
         rule_and_message + ",\"snippet\":\"" + snippet + "\"}";
}

// Violations are joined in the order given, so a test must list them in the order the report
// should have. `errors` is fixed as empty, which makes each use of this also a check that nothing
// went wrong.
std::string report(const std::vector<std::string>& violations, int scanned) {
  std::string out = "{\"violations\":[";
  for (size_t i = 0; i < violations.size(); ++i) {
    if (i) out += ',';
    out += violations[i];
  }
  return out + "],\"scanned\":" + std::to_string(scanned) + ",\"errors\":[]}\n";
}

void expect_report(const FixtureTree& tree, const std::vector<std::string>& args, const std::string& expected) {
  RunOutput r = run_tessaron(args, tree.root());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

// The component of the README's example.
const std::string kUserList =
    "import React, { useEffect, useState } from \"react\";\n"
    "import axios from \"axios\";\n"
    "\n"
    "export function UserList() {\n"
    "  const [users, setUsers] = useState([]);\n"
    "\n"
    "  useEffect(() => {\n"
    "    load();\n"
    "  }, []);\n"
    "\n"
    "  return <ul>{users.map((u) => <li key={u.id}>{u.name}</li>)}</ul>;\n"
    "\n"
    "  async function load() {\n"
    "    fetch(\"/api/users\")\n"
    "      .then((r) => r.json())\n"
    "      .then(setUsers);\n"
    "  }\n"
    "}\n";

TEST(DetectE2E, RoadOfOneFile) {
  FixtureTree tree;
  tree.write("web/src/components/UserList.tsx", kUserList);
  // The reported path keeps the root as it was typed, including the leading `./`.
  const std::string file = "./web/src/components/UserList.tsx";
  expect_report(tree, {"./web"},
                report({violation(file, 2, 1, banned("axios"), "import axios from \\\"axios\\\";"),
                        violation(file, 14, 5, global_io("fetch"), "fetch(\\\"/api/users\\\")")},
                       1));
}

// Files come in walk order; the report sorts them by file, line and
// column, and keeps the outer finding first at an equal position.
TEST(DetectE2E, SortedAcrossFilesAndSkipsWhatIsNotSelected) {
  FixtureTree tree;
  tree.write("src/pages/b.jsx", "export default () => <div onClick={() => fetch('/x')} />;\n");
  tree.write("src/components/a.jsx",
             "const rows = sql`select 1`.execute();\n"
             "import { Pool } from 'pg';\n"
             "db.query(fetch(url));\n");
  // The binding of `fetch` inside f also silences the call at the top level, outside that
  // function, so this file adds no violation.
  tree.write("src/components/local.jsx", "fetch(u);\nfunction f() { const fetch = 1; }\n");
  // The second statement never closes, so the file does not parse. Even its complete import of pg
  // goes unreported and no error is listed, but the file still counts as scanned.
  tree.write("src/components/broken.jsx", "import 'pg';\nfetch(u\n");
  tree.write("src/components/empty.js", "");
  tree.write("src/services/api.js", "import axios from 'axios';\n");
  tree.write("src/components/a.test.jsx", "fetch(u);\n");
  tree.write("src/util.js", "fetch(u);\n");
  const std::string a = "./src/components/a.jsx";
  expect_report(tree, {"./src"},
                report({violation(a, 1, 14, db_call("execute"), "const rows = sql`select 1`.execute();"),
                        violation(a, 1, 14, inline_query("sql"), "const rows = sql`select 1`.execute();"),
                        violation(a, 2, 1, banned("pg"), "import { Pool } from 'pg';"),
                        violation(a, 3, 1, db_call("query"), "db.query(fetch(url));"),
                        violation(a, 3, 10, global_io("fetch"), "db.query(fetch(url));"),
                        violation("./src/pages/b.jsx", 1, 42, global_io("fetch"),
                                  "export default () => <div onClick={() => fetch('/x')} />;")},
                       5));
}

TEST(DetectE2E, ListsFromTheConfigurationFile) {
  FixtureTree tree;
  // A list with entries replaces the built-in one: `db.query` and the sql tag go unreported, while
  // `find` and `gql` are. The empty global_calls keeps the built-in entries, so fetch is still
  // found. Naming gql twice must not report the same template twice.
  tree.write("cfg.json", "{\"db_methods\":[\"find\"],\"global_calls\":[],\"query_tags\":[\"gql\",\"gql\"]}");
  tree.write("app/View.jsx", "db.query(q);\ndb.find(q);\nfetch(u);\ngql`{ a }`;\nsql`x`;\n");
  const std::string f = "app/View.jsx";
  expect_report(
      tree, {"-c", "cfg.json", "app"},
      report({violation(f, 2, 1, db_call("find"), "db.find(q);"), violation(f, 3, 1, global_io("fetch"), "fetch(u);"),
              violation(f, 4, 1, inline_query("gql"), "gql`{ a }`;")},
             1));
}

// Snippets are whole lines, trimmed, and escaped only by the JSON writer.
TEST(DetectE2E, SnippetsInTheReport) {
  FixtureTree tree;
  // The line starts with a no-break space, two bytes in UTF-8, and a tab. fetch is expected at
  // column 4, so columns count bytes; counting characters would give 3. Trimming must remove both
  // of these and the carriage return at the end. Inside the snippet the source's own backslashes
  // are doubled, while the real tab after the comma becomes \t.
  tree.write("ui/A.js", "\xC2\xA0\tfetch(\"a\\tb\",\t'\\\\');\r\n");
  expect_report(tree, {"ui"},
                report({violation("ui/A.js", 1, 4, global_io("fetch"), "fetch(\\\"a\\\\tb\\\",\\t'\\\\\\\\');")}, 1));
}

}  // namespace
}  // namespace tessaron::testing
