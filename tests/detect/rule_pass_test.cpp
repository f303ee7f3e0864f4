// The four rules on small files: what fires, where, in which order, and
// with which message. Each row is one file and its findings as
// "line:col rule", the rules shortened to import, db, tag and io.
#include "detect/rule_pass.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "detect/syntax/parser.h"
#include "scan_test_util.h"

namespace tessaron {
namespace {

using testing::brief;
using testing::rules_of;
using testing::scan_text;

// The expected text joins the findings with "; " in the order the pass reports them, and the whole
// string is compared, so a changed order fails a row just as a missing finding does.
struct Case {
  std::string_view source;
  // Empty means no finding. The source of such a row has to parse, because a file the parser gives
  // up on yields an empty string as well and the row would then prove nothing about the rules.
  std::string_view findings;
};

// Scans each row as if it were a file at `path_text`, so the extension has to suit the syntax the
// rows use. A failed row does not stop the ones after it. The default rules are built anew for
// each call and live until that call ends.
void expect_findings(std::span<const Case> cases, std::string_view path_text, const ScanRules& rules = rules_of()) {
  for (const Case& c : cases) {
    // All rows fail at the same EXPECT below, so the trace is what tells which source was being
    // scanned.
    SCOPED_TRACE(c.source);
    EXPECT_EQ(brief(scan_text(c.source, path_text, rules)), c.findings);
  }
}

constexpr Case kImportCases[] = {
    {"import { Pool } from \"pg\";", "1:1 import"},
    {"\n\nimport { Pool } from 'pg';", "3:1 import"},
    {"import 'pg';", "1:1 import"},
    {"import a, { b } from 'pg';", "1:1 import"},
    {"import * as p from '@prisma/client';", "1:1 import"},
    {"import a from 'pg'; import b from 'pg';", "1:1 import; 1:21 import"},
    {"import x from 'p\\u0067';", "1:1 import"},
    {"import cfg from 'pg' with { type: 'json' };", "1:1 import"},
    {"import x from 'pg/lib/client';", ""},
    {"import x from 'PG';", ""},
    {"import x from 'pg-pool';", ""},
    {"import x from ' pg';", ""},
    {"export { Pool } from 'pg';", ""},
    {"export * from 'pg';", ""},
    {"export * as pg from 'pg';", ""},
    {"const m = await import('pg');", ""},
    // A require call is a call like any other: only its callee is looked at.
    {"const pg = require('pg');", ""},
    // Local names do not matter to imports.
    {"import axios from 'axios'; const pg = 1;", "1:1 import"},
};

// A db finding stands where the whole call expression begins, not at the method name: `const rows
// = await ` is 19 bytes, so `db` gives column 20. The method must be written as a plain name after
// `.` or `?.`; computed, private and parenthesised callees do not match. For io the callee itself
// must be the bare name, which is why `fetch()()()` fires once, for the innermost call. A local
// declaration silences io but not db.
constexpr Case kCallCases[] = {
    {"const rows = await db.query(\"select 1\");", "1:20 db"},
    {"this.repo.execute();", "1:1 db"},
    {"prisma.$queryRaw(q); prisma.$executeRaw(q); knex.raw(q);", "1:1 db; 1:22 db; 1:45 db"},
    {"db?.query(x);", "1:1 db"},
    {"db.query?.(x);", "1:1 db"},
    {"a?.b.query(x);", "1:1 db"},
    {"class A extends B { m() { super.query(); } }", "1:27 db"},
    {"fetch(u).then(r => r.json()).query();", "1:1 db; 1:1 io"},
    // The receiver is never looked at.
    {"String.raw({ raw: ['a'] });", "1:1 db"},
    {"db['query'](x);", ""},
    {"db[query](x);", ""},
    {"(db.query)(x);", ""},
    {"class A { #query() {} m() { this.#query(x); } }", ""},
    {"db.Query(x); db.queryAll(x); db.quer(x);", ""},
    {"new db.query(x);", ""},
    {"const query = 1; db.query(x);", "1:18 db"},
    // Global I/O.
    {"fetch(\"/api/users\");", "1:1 io"},
    {"XMLHttpRequest();", "1:1 io"},
    {"fetch?.(u);", "1:1 io"},
    {"f(...fetch(u));", "1:6 io"},
    {"await fetch(u);", "1:7 io"},
    {"window.fetch(url); globalThis.fetch(url);", ""},
    {"new XMLHttpRequest(); new fetch(u);", ""},
    {"(fetch)(u);", ""},
    {"fetch()()();", "1:1 io"},
    {"Fetch(u); fetcher(u);", ""},
    // A name the file declares anywhere silences the rule for every call.
    {"function f(fetch) { fetch(u); }", ""},
    {"fetch(u); function g() { const fetch = 1; }", ""},
    {"fetch(u); if (x) { class fetch {} }", ""},
    {"fetch(u); XMLHttpRequest(); let fetch;", "1:11 io"},
};

// Only a bare name counts as the tag. In sql`x``y` the outer template is tagged by the inner
// tagged template, not by a name, so there is one finding and not two.
constexpr Case kTagCases[] = {
    {"const r = sql`select ${id}`;", "1:11 tag"},
    {"sql``;", "1:1 tag"},
    {"db.sql`x`; orm.sql`x`;", ""},
    {"(sql)`x`;", ""},
    {"sql(\"select 1\");", ""},
    {"String.raw`x`;", ""},
    {"sql`x``y`;", "1:1 tag"},
    // Declaring the tag changes nothing.
    {"import sql from 'sql-template-tag'; sql`x`;", "1:37 tag"},
    {"function sql() {} sql`x`;", "1:19 tag"},
    // Substitutions are walked after the tag.
    {"sql`a ${fetch(u)} b ${db.query()}`;", "1:1 tag; 1:9 io; 1:23 db"},
};

// Outer nodes before inner ones at the same offset; arguments after callees.
constexpr Case kOrderCases[] = {
    {"fetch(url).query();", "1:1 db; 1:1 io"},
    {"sql`select 1`.execute();", "1:1 db; 1:1 tag"},
    {"db.query(fetch(url));", "1:1 db; 1:10 io"},
    {"db.query(sql`x`, fetch(u)).execute(fetch(v));", "1:1 db; 1:1 db; 1:10 tag; 1:18 io; 1:36 io"},
    {"x = a + fetch(b) + db.query(c);", "1:9 io; 1:20 db"},
};

// Every place an expression may stand is walked.
constexpr Case kPlaceCases[] = {
    {"<button onClick={() => fetch(\"/x\")} />;", "1:24 io"},
    {"x = <div>{fetch(\"/x\")}</div>;", "1:11 io"},
    {"x = <A {...db.query()} b={<B c={sql`x`} />} />;", "1:12 db; 1:33 tag"},
    {"x = <>{[1].map(i => <li key={i}>{db.execute(i)}</li>)}</>;", "1:34 db"},
    {"class A { data = fetch('/x'); static s = db.query(); }", "1:18 io; 1:42 db"},
    {"class A { static { fetch('/x'); } }", "1:20 io"},
    {"class A { [fetch('/k')]() {} }", "1:12 io"},
    {"class A extends mixin(fetch('/x')) {}", "1:23 io"},
    {"function f(a = fetch('/x')) {}", "1:16 io"},
    {"const { a = fetch('/x') } = o;", "1:13 io"},
    {"g = ([a] = db.query()) => a;", "1:12 db"},
    {"@track(fetch('/x')) class A { @log(db.query()) m() {} }", "1:8 io; 1:36 db"},
    {"export default fetch(url);", "1:16 io"},
    {"export const rows = db.query(q);", "1:21 db"},
    {"label: for (const x of fetch(u)) { switch (x) { case db.query(): break; } }", "1:24 io; 1:54 db"},
    {"try { fetch(a) } catch { fetch(b) } finally { fetch(c) }", "1:7 io; 1:26 io; 1:47 io"},
    {"o = { [fetch(k)]: db.query(v), ...sql`x` };", "1:8 io; 1:19 db; 1:35 tag"},
    {"x = `${fetch(u)}`;", "1:8 io"},
    {"x = c ? fetch(u) : (db.query(), sql`x`);", "1:9 io; 1:21 db; 1:33 tag"},
};

TEST(RulePassTest, Imports) { expect_findings(kImportCases, "src/A.mjs"); }
TEST(RulePassTest, Calls) { expect_findings(kCallCases, "src/A.mjs"); }
TEST(RulePassTest, Tags) { expect_findings(kTagCases, "src/A.mjs"); }
// Two findings of the same rule at one offset look alike in the brief text. The order is therefore
// pinned by rows where the rules differ, such as `fetch(url).query()`, whose outer db call must
// come before the inner io call.
TEST(RulePassTest, OuterBeforeInner) { expect_findings(kOrderCases, "src/A.mjs"); }
// Many of these rows hold JSX, hence the .jsx path.
TEST(RulePassTest, EveryPlaceIsWalked) { expect_findings(kPlaceCases, "src/A.jsx"); }

// Names inside comments or a directive string are no calls, so even a source that spells out
// `fetch(u)` there gives nothing.
TEST(RulePassTest, EmptyProgramYieldsNothing) {
  EXPECT_EQ(brief(scan_text("", "src/A.js")), "");
  EXPECT_EQ(brief(scan_text("// fetch(u)\n/* db.query() */\n", "src/A.js")), "");
  EXPECT_EQ(brief(scan_text("'use strict';\n", "src/A.js")), "");
}

// Checks every field of a record in full, with one finding from each rule. The source mixes LF and
// CRLF, indents with spaces and a tab, and has no line end after its last line.
TEST(RulePassTest, ExactRecords) {
  std::vector<Violation> v = scan_text(
      "import { Pool } from \"pg\";\n"
      "  const rows = await db.query(q);\r\n"
      "\tconst r = sql`select 1`;\n"
      "fetch(\"/api/users\")",
      "./src/components/A.jsx");
  // Has to stop the test on a mismatch: the loop below runs to `v.size()` and indexes `expected`,
  // which holds four entries.
  ASSERT_EQ(v.size(), 4u);
  // A std::string, so that the literals around it can be joined with `+`. The space after the last
  // escape also ends it; a hex digit there would be read as part of the escape.
  const std::string dash = " \xE2\x80\x94 ";
  const Violation expected[] = {
      {"./src/components/A.jsx", 1, 1, "banned-import-in-component", "high",
       "presentation file imports data/transport module `pg`" + dash + "route through a service layer",
       "import { Pool } from \"pg\";"},
      {"./src/components/A.jsx", 2, 22, "raw-db-call-in-component", "high",
       "direct `.query(...)` data call in presentation file" + dash + "move to a repository/service",
       "const rows = await db.query(q);"},
      {"./src/components/A.jsx", 3, 12, "inline-query-in-component", "medium",
       "inline `sql`...`` query in presentation file" + dash + "keep SQL in the data layer",
       "const r = sql`select 1`;"},
      {"./src/components/A.jsx", 4, 1, "raw-global-io-in-component", "high",
       "direct `fetch(...)` in presentation file" + dash + "wrap transport in a service/API client",
       "fetch(\"/api/users\")"},
  };
  for (size_t i = 0; i < v.size(); ++i) {
    SCOPED_TRACE(i);
    // The path comes back as it was passed in, with its leading "./".
    EXPECT_EQ(v[i].file, expected[i].file);
    EXPECT_EQ(v[i].line, expected[i].line);
    EXPECT_EQ(v[i].col, expected[i].col);
    EXPECT_EQ(v[i].rule, expected[i].rule);
    EXPECT_EQ(v[i].severity, expected[i].severity);
    EXPECT_EQ(v[i].message, expected[i].message);
    EXPECT_EQ(v[i].snippet, expected[i].snippet);
  }
}

// The lists come from the configuration: any name, matched whole; an entry
// listed twice still gives one finding per node.
TEST(RulePassTest, ListsFromTheConfiguration) {
  // Each assignment replaces a built-in list and does not add to it. That is why `pg`, `query`,
  // `sql`, `fetch` and `XMLHttpRequest` must all stay silent in the rows below.
  Config config = builtin_config();
  config.banned_modules = {"pg/lib/client", "pg/lib/client", "@x/db"};
  config.db_methods = {"find", "find", "$q"};
  config.query_tags = {"gql", "gql"};
  config.global_calls = {"request", "request"};
  // The last row shows that the check for local names follows the configured list too: a parameter
  // named `request` silences the call before it.
  const Case cases[] = {
      {"import a from 'pg'; import b from 'pg/lib/client'; import '@x/db';", "1:21 import; 1:52 import"},
      {"db.query(); db.find(); db.$q();", "1:13 db; 1:24 db"},
      {"sql`x`; gql`x`;", "1:9 tag"},
      {"fetch(u); request(u); XMLHttpRequest();", "1:11 io"},
      {"request(u); function f(request) {}", ""},
  };
  expect_findings(cases, "src/A.mjs", rules_of(config));
}

// The result points at the matching element inside the list, so the list must outlive it. With
// equal entries the lower index wins, here 1 and not 3. "fet" begins every entry and still matches
// none.
TEST(RulePassTest, FirstMatchComparesWholeEntries) {
  const std::vector<std::string> list = {"fetc", "fetch", "fetchx", "fetch"};
  EXPECT_EQ(first_match(list, "fetch"), &list[1]);
  EXPECT_EQ(first_match(list, "fet"), nullptr);
  EXPECT_EQ(first_match(list, ""), nullptr);
}

// TypeScript forms: type syntax around the nodes the rules look at changes
// nothing, and declarations that only name types still count as local names.
constexpr Case kTypeScriptCases[] = {
    {"import type { Pool } from 'pg';", "1:1 import"},
    {"import { type Pool } from 'pg';", "1:1 import"},
    {"import pg = require('pg');", ""},
    {"export = fetch(url);", "1:10 io"},
    {"const r = sql<Row>`select 1`;", "1:11 tag"},
    {"const r = db.query<Row>(q);", "1:11 db"},
    {"const r = fetch<Row>(u);", "1:11 io"},
    {"fetch!(u);", ""},
    {"(fetch as any)(u);", ""},
    {"db!.query(x); db.query!(x);", "1:1 db"},
    {"enum E { A = fetch('/x').length }", "1:14 io"},
    {"declare module 'm' { import { Pool } from 'pg'; }", "1:22 import"},
    {"namespace N { export const r = db.query(q); }", "1:32 db"},
    {"let x: typeof fetch = f(); fetch(u);", "1:28 io"},
    {"type fetch = string; fetch(u);", ""},
    {"interface I { m(fetch: string): void } fetch(u);", ""},
    {"class A { data: string = fetch('/x'); }", "1:26 io"},
    {"function f(a: string = fetch('/x')) {}", "1:24 io"},
    {"const x = <T,>(a: T) => fetch(a);", "1:25 io"},
};

// `fetch!(u)` and `(fetch as any)(u)` stay silent because the callee is no longer the bare name,
// whereas `db!.query(x)` fires since the receiver does not matter. `typeof fetch` in a type only
// refers to the name, so the later call is still reported.
TEST(RulePassTest, TypeScript) { expect_findings(kTypeScriptCases, "src/A.ts"); }

// A chain of calls far deeper than the walk goes by nested calls: every
// call starts where the chain does, so only the walk's order tells them
// apart, the outer one (whose callee ends last) first, as at any depth.
TEST(RulePassTest, DeepChainsInWalkOrder) {
  // Must stay above the depth at which the walk stops using nested calls, or this test covers only
  // the shallow path.
  constexpr int kCalls = 700;
  std::string source = "a";
  for (int i = 0; i < kCalls; ++i) source += ".query()";
  Arena arena;
  ParseResult parsed = parse(arena, source, parse_options_for_path("src/A.js"));
  // Without a full parse there is no chain to walk, so this separates a parser failure from a
  // wrong order.
  ASSERT_FALSE(parsed.gave_up);
  LocalNames names;
  LineCursor line_index;
  WalkStack stack;
  std::vector<Finding> findings;
  RulePass::Candidates candidates;
  // Running the pass directly gives access to `Finding::end`, which the brief text leaves out and
  // the order check below needs.
  run_rule_pass(parsed.program, rules_of(), names, source, line_index, stack, findings, candidates);
  ASSERT_EQ(findings.size(), size_t{kCalls});
  for (size_t i = 0; i < findings.size(); ++i) {
    EXPECT_EQ(findings[i].col, 1u);
    // `end` is the offset just past the callee, without its "()". The source is 1 + 700 * 8 = 5601
    // bytes, so the first finding, the outermost call, ends at 5599. Each further one ends 8 bytes
    // earlier, the length of ".query()", down to 7 for i = 699, which is the length of "a.query".
    // The unsigned subtraction therefore never wraps.
    EXPECT_EQ(findings[i].end, source.size() - 2 - 8 * i) << i;
  }
}

}  // namespace
}  // namespace tessaron
