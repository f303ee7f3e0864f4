// The screen that lets the scan pass over texts without parsing them: it
// must never pass over a text with a finding, however the name is spelled,
// and it should pass over ordinary code that merely mentions the names.
#include "detect/finding_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "detect/block_search.h"
#include "scan_test_util.h"

namespace tessaron {
namespace {

using testing::rules_of;
using testing::scan_text;

// Every search this processor can run, the byte-by-byte one last: each
// must answer as that one does.
const std::vector<FindingScreen::Search> kSearches = FindingScreen::available_searches();

// Each text yields at least one finding when parsed; the screen must let it
// through.
const char* const kTextsWithFindings[] = {
    "import x from 'pg';",
    "import \"@prisma/client\";",
    "import x from 'p\\u0067';",
    "import x from 'p\\x67';",
    "import x from 'p\\g';",
    "import x from 'p\\\ng';",
    "import x from 'p\\u{67}';",
    "f\\u0065tch(u);",
    "\\u{66}etch(u);",
    "fetch (u);",
    "fetch\n(u);",
    "fetch /* c */ (u);",
    "fetch // c\n(u);",
    "fetch?.(u);",
    "fetch<T>(u);",
    "fetch\xC2\xA0(u);",
    "x = 1 + fetch(u);",
    "db.query(q);",
    "db?.query(q);",
    "db . query(q);",
    "db.\n  query(q);",
    "db. // c\n  query(q);",
    "db./* c */query(q);",
    "db\xC2\xA0.\xC2\xA0query(q);",
    "db.query<Row>(q);",
    "db.qu\\u0065ry(q);",
    "String.raw({ raw: [] });",
    "sql`select 1`;",
    "sql<Row>`select 1`;",
    "sql /* c */ `select 1`;",
    "s\\u0071l`select 1`;",
    "<a onClick={() => fetch('/x')} />;",
    "XMLHttpRequest();",
    // Comments, strings, templates and regular expressions that end before
    // the finding, or that only look like one.
    "x = \"/*\"; fetch(u);",
    "x = `// ${fetch(u)}`;",
    "x = `a${`b${fetch(u)}`}`;",
    "x = /\"/; fetch(u); // \"",
    "a.return / 2; fetch(u) / 3;",
    "// c\u2028fetch(u);",  // U+2028 ends the comment
    "s = 'a\\\r\nb'; fetch(u);",
    "if (x) /'/.test(s); fetch(u); // '",
    "x = a++ / 2; fetch(u); // /",
    "<p>Don't</p>; fetch(u); // '",
    "/* a */ fetch(u); /* b */",
    "x = `a` / 2; fetch(u); // `",
    // Names after a dot or `new` that are plain callees all the same.
    "x = 1.\nfetch(u);",
    "// see a.\nfetch(u);",
    "x = [...fetch(u)];",
    "new X(); fetch(u);",
    "x = a.new\nfetch(u);",
    "sql.x; sql`select 1`;",
    // Calls that look like the definitions the screen passes over.
    "switch (v) { case a, fetch(u): break; }",
    "x = a ? b *fetch(u) : c;",
    "class A extends fetch(u) {}",
    "class A extends // c {\n  fetch(u) {}",
    "{ fetch(u)\n{} }",
    "x = { a() {}, b: fetch(u) };",
    "x = a ? { } : fetch(u) ;",
    "if (a) {} fetch(u);",
    "function f() {} fetch(u);",
    "x = a.function\nfetch(u);",
    "class A { #function; m() { this.#function\nfetch(u); } }",
    "x; fetch<T>(u) ? a : b;",
    "a ? fetch<T>(u): b;",
    "{ fetch<T>(u)\n{} }",
    "db.query?.(q);",
    "db.query?. (q);",
    "db.query?.<Row>(q);",
    "db. /* c */ query(q);",
    "import x from 'pg' with { type: 'json' };",
    "import {} from /* c */ 'pg';",
    "import x from\n  'p\\x67';",
    "db.query<A<B>>(q);",
    "db.query<T>\n(q);",
    // Declarations that bind no `fetch`, or only look like one.
    "import { fetch as f } from 'x'; fetch(u);",
    "export { fetch } from 'x'; fetch(u);",
    "export * as fetch from 'x'; fetch(u);",
    "x.import\n{ a, fetch }\nfetch(u);",
    "class A { import\nfetch = 1 }\nfetch(u);",
    "class A { function\n fetch() {} }\nfetch(u);",
    "// import { fetch } from 'x'\nfetch(u);",
    "/* function fetch() {} */ fetch(u);",
    "s = \"import fetch from 'x'\"; fetch(u);",
    "t = `${a}import { fetch } from 'x'`; fetch(u);",
    "fetch(u); function f() { return fetch; }",
    "import { a, b } from 'x';\nx = { fetch, fetch };\nfetch(u);",
    // Comments to the line's end outside modules, before a comment's
    // opener or a member's name.
    "x <!-- /*\nfetch(u); // */",
    "--> /*\nfetch(u); // */",
    "db. <!-- c\nquery(q);",
    "db.\n--> c\nquery(q);",
    "db. // c\n\n  query(q);",
};

// The path makes .tsx texts TypeScript with JSX.
TEST(FindingScreenTest, NeverPassesOverATextWithAFinding) {
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  for (const char* text : kTextsWithFindings) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(scan_text(text, "src/A.tsx", rules).empty());
    EXPECT_TRUE(screen.may_have_findings(text));
  }
}

const char* const kTextsThatOnlyMention[] = {
    "",
    "export const a = 1;\n",
    "const o = { query: 'x', raw: true, fetch: null };\n",
    "type Q = { query: string; execute(): void };\n",
    "import x from 'pg-pool'; import y from './pg';\n",
    "const s = 'pg is ' + \"a database\";\n",
    "const re = /\\W+\\n/; const s = \"caf\\u00e9\\t\";\n",  // W occurs in no entry
    "prefetch(u); fetcher(u); db.querySelector(q); mysql2x();\n",
    "window.fetch;\n",
    "this.#query(q);\n",
    "new XMLHttpRequest;\n",
    "fetch!(u);\n",
    "const re = /^\\s+\\d*-$/;\n",             // escapes outside any string
    "const t = `p\\g`;\n",                     // a template is never a module
    "const s = 'a b\\s';\n",                   // a blank: never a module
    "\\u0061bc(x); const x\\u{62} = 1;\n",     // escaped names, but not listed ones
    "const s = '\\'pg';\n",                    // the escape takes the quote: no module string
    "const s = '\\\\x70' + \"\\\\u0067\";\n",  // an escaped backslash, then plain letters
    // Names and modules only in comments, strings, templates' text and
    // regular expressions.
    "// fetch(u)\nexport const a = 1;\n",
    "/**\n * Calls fetch(u) and db.query(q); see `sql` tags.\n */\nexport {};\n",
    "const s = 'fetch(u)', t = \"import x from 'pg'\";\n",
    "const t = `fetch(u) ${a} db.query(q)`;\n",
    "const re = /fetch\\(u\\)/;\n",
    "#!/usr/bin/env node\n// fetch(u)\n",
    "x = a / b; // fetch(u)\n",
    // Members and constructors that share a callee's or tag's name.
    "this.fetch(u); a?.fetch(u); a. fetch(u);\n",
    "const x = new XMLHttpRequest(); const y = new  fetch(u);\n",
    "type T = { raw?: string; fetch?: number; query?: string };\n",
    "db.sql`select 1`;\n",
    // Functions and methods that take a listed name.
    "function fetch(u) {}\nasync function query(q) {}\n",
    "class A { async fetch(u) { return 1; } execute(s, d) {}\n  static query() {} }\n",
    "const o = { a() {}, fetch(u) {}, *query() {} };\n",
    "interface I { fetch(u: string): Promise<void>; execute(): void }\n",
    "declare class C { protected fetch(o: O): R; }\n",
    // Methods and signatures with type parameters.
    "interface I {\n  query<T, U = X, K extends Key = Key>(o: O<T, U>): Promise<T>;\n}\n",
    "class A { execute<T extends A | B>(s: T) {}\n  static raw<T = Array<string[]>>() {} }\n",
    // Names that follow no dot: plain calls and reads of a member's name.
    "x;\nexecute();\nconst r = query?.state;\n",
    "const a = <p />;\nf(x)\n  execute(q);\nconst b = {\n  query({ a }) {},\n};\n",
    "const a = <p />;\n// query(q) runs later\n",
    // Modules' names in strings that are no import's, and members used as
    // tags with type arguments.
    "const kinds = ['pg', \"mysql\"]; f('ky'); x = { db: 'pg', e: 'p\\x67' };\n",
    "import('pg'); require('mysql');\n",
    "const rows = await prisma.$queryRaw<Row[]>`select 1`;\n",
    "x = db.query<{ id: string }>\n  `q`;\n",
    // Calls of a name the text declares first: an import's binding or a
    // function's name, wherever the call stands.
    "import { a, fetch, b } from 'x';\nfetch(u);\n",
    "import {\n  a,\n  type fetch,\n} from 'x';\nfetch(u);\n",
    "import { a as fetch } from 'x';\nfetch(u);\n",
    "import type { fetch } from 'x';\nfetch(u);\n",
    "import fetch from 'x-fetch';\nfetch(u);\n",
    "import fetch, { Headers } from 'x';\nfetch(u);\n",
    "import X, { fetch } from 'x';\nfetch(u);\n",
    "import * as fetch from 'x';\nfetch(u);\n",
    "import fetch = require('x');\nfetch(u);\n",
    "export async function fetch(u) {}\nfetch(u);\n",
    "import { fetch } from 'x';\nconst a = <p />;\nfetch(u);\n",
    "x = { fetch, fetch };\nimport { a, fetch as b, c,\n  fetch } from 'x';\nfetch(u);\n",
};

// Texts that are valid without JSX are screened as such too: a `<` then
// opens no JSX.
TEST(FindingScreenTest, NeverPassesOverAFindingWithoutJsx) {
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  for (const char* text : kTextsWithFindings) {
    if (scan_text(text, "src/A.ts", rules).empty()) continue;  // JSX, or no TypeScript
    SCOPED_TRACE(text);
    EXPECT_TRUE(screen.may_have_findings(text, false));
  }
}

TEST(FindingScreenTest, PassesOverCodeThatOnlyMentionsTheNames) {
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  for (const char* text : kTextsThatOnlyMention) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(screen.may_have_findings(text));
  }
}

// The screen reads long texts in blocks: the same answers wherever a text
// stands in a long one, at every offset into a block and across the
// border of two, and with lists too long to compare each name in a block.
TEST(FindingScreenTest, AnswersTheSameAtEveryPlaceInALongText) {
  Config many = builtin_config();
  for (const char* extra : {"load", "send", "post", "put", "get2", "del_", "$run", "z9"}) {
    many.db_methods.push_back(extra);
  }
  for (const ScanRules& rules : {rules_of(), rules_of(many)}) {
    for (FindingScreen::Search search : kSearches) {
      SCOPED_TRACE(FindingScreen::search_name(search));
      FindingScreen screen(rules, search);
      for (size_t pad = 0; pad < 72; ++pad) {
        std::string before = "let a_b = 1;\n";
        before.append(pad, ' ');
        before += "x;";
        std::string after = "\n";
        after.append(72 - pad, ' ');
        after += "const z = [a_b];\n";
        for (const char* text : kTextsWithFindings) {
          SCOPED_TRACE(text);
          EXPECT_TRUE(screen.may_have_findings(before + "\n" + text + after));
        }
        for (const char* text : kTextsThatOnlyMention) {
          SCOPED_TRACE(text);
          EXPECT_FALSE(screen.may_have_findings(before + "\n" + text + after));
        }
      }
    }
  }
}

// A text may end right after what the screen looks for: in the last block
// or in the bytes after it, at every offset into a block.
TEST(FindingScreenTest, LooksUpToTheLastByte) {
  const char* const ends[] = {"import 'pg'", "import \"ky\"", "fetch", "db.query", "sql`", "import x from 'p\\x67'"};
  ScanRules rules = rules_of();
  for (FindingScreen::Search search : kSearches) {
    SCOPED_TRACE(FindingScreen::search_name(search));
    FindingScreen screen(rules, search);
    for (size_t pad = 0; pad < 72; ++pad) {
      for (const char* end : ends) {
        SCOPED_TRACE(end);
        std::string text(pad, ' ');
        text += end;
        EXPECT_TRUE(screen.may_have_findings(text));
        EXPECT_FALSE(screen.may_have_findings(text.substr(0, text.size() - 1) + "_"));
      }
    }
  }
}

// Escapes in an import's string that may stand for a byte of an entry, or
// for nothing, keep a text in, wherever they stand; so do names glued to
// numbers.
TEST(FindingScreenTest, KeepsTextsWithEscapesOrGluedNamesItCannotRuleOut) {
  const char* const texts[] = {
      "import s from 'a\\sb';\n",        // 's' occurs in "mysql"
      "import s from 'a\\\nb';\n",       // a line continuation
      "import s from 'a\\101b';\n",      // an octal escape
      "import s from 'a\\u0070b';\n",    // 'p'
      "import s from 'a\\x2Fb';\n",      // '/'
      "import s from 'a\\\\\\x70b';\n",  // an escaped backslash, then an escape of 'p'
      "1fetch(u);\n",
  };
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(screen.may_have_findings(text));
  }
}

// A `\u` that is not a whole escape spells nothing: in a string or a name
// the parser gives up on the text, elsewhere it is no escape of a name or a
// module. The screen passes over such texts, and still lets through what
// stands after one.
TEST(FindingScreenTest, PassesOverBrokenUnicodeEscapes) {
  const ScanRules rules = rules_of();
  FindingScreen screen(rules);
  const char* const broken[] = {"import s from 'a\\u{zz}';\n", "import s from 'p\\uXXXX';\n",    "const a\\uXX = 1;\n",
                                "// decode \\uXXXX escapes\n", "x = String.raw`\\u{110000}`;\n", "x = /\\u12/;\n"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    EXPECT_EQ(testing::unscreened_findings(text, "src/A.jsx", rules), 0u);
    EXPECT_FALSE(screen.may_have_findings(text));
    const std::string then_a_call = std::string(text) + "fetch(u);\n";
    EXPECT_TRUE(screen.may_have_findings(then_a_call));
  }
  // The scan agrees: after a broken escape outside strings and names, the
  // call is a finding.
  EXPECT_EQ(testing::unscreened_findings("// \\uXX\nfetch(u);\n", "src/A.jsx", rules), 1u);
}

// Names it cannot reason about byte by byte turn it off: every text is
// parsed then.
TEST(FindingScreenTest, ListsItCannotReasonAboutTurnItOff) {
  Config config = builtin_config();
  config.global_calls = {"fe-tch"};
  FindingScreen odd_name(rules_of(config));
  EXPECT_TRUE(odd_name.may_have_findings("export const a = 1;\n"));

  config = builtin_config();
  config.banned_modules = {"it's"};
  FindingScreen odd_module(rules_of(config));
  EXPECT_TRUE(odd_module.may_have_findings("export const a = 1;\n"));

  config = builtin_config();
  config.global_calls = {"load"};
  FindingScreen custom(rules_of(config));
  EXPECT_TRUE(custom.may_have_findings("load(u);\n"));
  EXPECT_FALSE(custom.may_have_findings("fetch(u);\n"));
}

// Lists of every shape: more names than the search has groups, names and
// modules of one or two bytes.
std::vector<std::pair<Config, std::vector<std::string>>> lists_and_findings() {
  Config many = builtin_config();
  for (const char* extra : {"load", "send", "post", "put", "get2", "del_", "$run", "z9"}) {
    many.db_methods.push_back(extra);
  }
  Config short_entries = builtin_config();
  short_entries.db_methods = {"q", "ex"};
  short_entries.global_calls = {"f"};
  short_entries.banned_modules = {"x", "db"};
  // Many modules with many first bytes: more patterns than groups, merged.
  Config modules = builtin_config();
  for (const char* extra : {"redis", "ioredis", "@neondatabase/serverless", "sqlite3", "cassandra-driver", "zod-db",
                            "undici", "superagent", "$db", "_db", "9lives", "Xdb", "@vercel/postgres"}) {
    modules.banned_modules.push_back(extra);
  }
  return {
      {builtin_config(), {"fetch(u);", "db.query(q);", "import 'ky';"}},
      {modules,
       {"import 'redis';", "import \"@neondatabase/serverless\";", "import x from '9lives';", "import 'Xdb';",
        "import '$db';", "import \"@vercel/postgres\";", "import 'pg';", "import \"ky\";", "db.query(q);"}},
      {many, {"a.z9();", "a.$run();", "a.get2();", "a.del_();", "db.query(q);", "XMLHttpRequest();"}},
      {short_entries, {"a.q();", "a.ex();", "f(u);", "f\u0028u);", "import 'x';", "import \"db\";", "import 'd\x62';"}},
  };
}

// Under each list, its findings are let through at every offset into a
// block; and random texts made of the pieces the screen looks for get the
// same answer from every search of a kind (by whole bytes or by halves),
// never "no" where the scan finds something.
TEST(FindingScreenTest, EverySearchAgreesAndPassesOverNoFinding) {
  const char* const pieces[] = {
      "'",         "\"",   "\\", "\\\\", "\\u0066", "\\x70",    "\\u{67}", "\\\n", "pg",  "ky",
      "x",         "db",   "q",  "ex",   "f",       "fetch",    "query",   "sql",  "raw", "XMLHttpRequest",
      "$queryRaw", "load", "z9", ".",    "(",       ")",        "`",       "<",    ";",   " ",
      "\n",        "1",    "a",  "_",    "/",       "\xC2\xA0", "import ", "=",    "{",   "}",
  };
  std::mt19937 random(18);
  for (const auto& [config, findings] : lists_and_findings()) {
    ScanRules rules = rules_of(config);
    std::vector<FindingScreen> screens;
    for (FindingScreen::Search search : kSearches) screens.emplace_back(rules, search);
    for (const std::string& finding : findings) {
      SCOPED_TRACE(finding);
      ASSERT_FALSE(scan_text(finding, "src/A.tsx", rules).empty());
      for (size_t pad = 0; pad < 66; ++pad) {
        std::string text = std::string(pad, ' ') + finding + std::string(66 - pad, ' ');
        for (size_t s = 0; s < screens.size(); ++s) {
          EXPECT_TRUE(screens[s].may_have_findings(text)) << FindingScreen::search_name(kSearches[s]);
        }
      }
    }
    for (int round = 0; round < 3000; ++round) {
      std::string text;
      size_t count = random() % 40;
      for (size_t k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
      SCOPED_TRACE(text);
      std::optional<bool> by_kind[2];
      for (size_t s = 0; s < screens.size(); ++s) {
        SCOPED_TRACE(FindingScreen::search_name(kSearches[s]));
        const bool maybe = screens[s].may_have_findings(text);
        std::optional<bool>& kind = by_kind[block_search_detail::by_whole_bytes(kSearches[s])];
        if (kind) {
          ASSERT_EQ(maybe, *kind);
        }
        kind = maybe;
        if (!maybe) {
          ASSERT_EQ(testing::unscreened_findings(text, "src/A.tsx", rules), 0u);
        }
      }
    }
  }
}

// How a text fares under each kind of source file: where the scan finds
// something, the screen must let the text through (counted in
// `with_findings`); elsewhere `passed_over` counts the kinds it passes over.
struct Tally {
  size_t with_findings = 0, passed_over = 0;
};

void expect_let_through_where_found(const FindingScreen& screen, const ScanRules& rules, const std::string& text,
                                    Tally& tally) {
  for (const char* path : {"src/A.tsx", "src/A.ts", "src/A.js"}) {
    const bool jsx = std::string_view(path) != "src/A.ts";
    if (testing::unscreened_findings(text, path, rules) == 0) {
      tally.passed_over += !screen.may_have_findings(text, jsx);
      continue;
    }
    ++tally.with_findings;
    EXPECT_TRUE(screen.may_have_findings(text, jsx)) << path << ": " << text;
  }
}

// A module's name in a string, spelled plainly or with escapes, behind
// every context that may make the string an import's or not; then what
// may close the context. Where the scan finds an import, the screen lets
// the text through; and it does pass over strings that are no import's.
TEST(FindingScreenTest, OnlyAnImportsStringIsAModule) {
  const char* const contexts[] = {
      "import ",
      "import x from ",
      "import {} from\n",
      "import x from /* c */ ",
      "import x from // c\n",
      "export * from ",
      "export {} from ",
      "x = ",
      "f(",
      "import(",
      "from ",
      "a.from ",
      "case ",
      "<a b=",
      "`${",
      "declare module 'm' { import ",
      "import type x from ",
      "x\nimport ",
      "{ import ",
      "x.import ",
  };
  const char* const strings[] = {"'pg'", "\"pg\"", "'p\\x67'", "'\\x70g'", "\"p\\u0067\""};
  const char* const closers[] = {"", ";", ")", "`", "}", " />", ";\n}"};
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  Tally imports;
  for (const char* context : contexts) {
    for (const char* string : strings) {
      for (const char* closer : closers) {
        expect_let_through_where_found(screen, rules, std::string(context) + string + closer + "\n", imports);
      }
    }
  }
  EXPECT_GT(imports.with_findings, 100u);
  EXPECT_GT(imports.passed_over, 500u);
}

// A declared name rules out only calls of that name: its other uses (a
// member's name, a tag), which the rules look up without the names a file
// declares, still count.
TEST(FindingScreenTest, ADeclarationRulesOutOnlyCallsOfItsName) {
  Config config = builtin_config();
  config.db_methods.push_back("fetch");
  config.global_calls.push_back("sql");
  config.global_calls.push_back("load");
  ScanRules rules = rules_of(config);
  FindingScreen screen(rules);
  const char* const with_findings[] = {
      "import { fetch } from 'x';\ndb.fetch(u);\n",
      "import { sql } from 'x';\nsql`select 1`;\n",
      "import { fetch } from 'x';\nload(u);\n",
      "import { load } from 'x';\nfetch(u);\n",
  };
  for (const char* text : with_findings) {
    SCOPED_TRACE(text);
    ASSERT_NE(testing::unscreened_findings(text, "src/A.tsx", rules), 0u);
    EXPECT_TRUE(screen.may_have_findings(text));
  }
  const char* const without[] = {
      "import { fetch } from 'x';\nfetch(u);\n",
      "import { sql, load } from 'x';\nsql(q); load(u);\n",
      "import { fetch } from 'x';\nfetch(u);\nclass {\n",
  };
  // A text the parser gives up on yields no finding at all (its tree is
  // empty), whatever came before the place it gave up at: what the screen
  // reads as declared needs no parse that reached it.
  ASSERT_EQ(testing::unscreened_findings("fetch(u);\nclass {\n", "src/A.tsx", rules), 0u);
  for (const char* text : without) {
    SCOPED_TRACE(text);
    ASSERT_EQ(testing::unscreened_findings(text, "src/A.tsx", rules), 0u);
    EXPECT_FALSE(screen.may_have_findings(text));
  }
}

// Every form of declaration the screen knows, and near misses, behind each
// context that may make it no declaration (a member's or private name, a
// class or interface member, a comment, a string, a template, JSX) and
// with line breaks where they may matter; then a call. Where the scan
// finds the call, the screen lets the text through; and it does pass over
// the plain forms.
TEST(FindingScreenTest, NoContextMakesADeclarationOfWhatIsNone) {
  const char* const declarations[] = {
      "import { a, fetch } from 'x'",
      "import {\nfetch\n} from 'x'",
      "import\n{ fetch } from 'x'",
      "import { b as fetch } from 'x'",
      "import { fetch as b } from 'x'",
      "import type { fetch } from 'x'",
      "import X, { fetch } from 'x'",
      "import fetch from 'x'",
      "import\nfetch from 'x'",
      "import type fetch from 'x'",
      "import type\nfetch from 'x'",
      "import fetch, * as y from 'x'",
      "import * as fetch from 'x'",
      "import *\nas fetch from 'x'",
      "import fetch = require('x')",
      "import\nfetch = 1",
      "import\nfetch, b",
      "function fetch() {}",
      "function\nfetch() {}",
      "async function fetch() {}",
      "function* fetch() {}",
      "export { fetch } from 'x'",
      "export * as fetch from 'x'",
      "import { fetch, }",
  };
  const char* const contexts[] = {
      "",
      "x.",
      "x?.",
      "class A { #a() { this.#",
      "class A { ",
      "class A {\n",
      "interface I { ",
      "// ",
      "/* ",
      "s = '",
      "t = `",
      "<p>",
      "x\n",
      "type T = { ",
      "x = { ",
      "declare module 'm' { ",
      "f(); ",
  };
  const char* const closers[] = {"", " */", "'", "`", " }", " } }", "</p>", ";"};
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  Tally calls;
  for (const char* context : contexts) {
    for (const char* declaration : declarations) {
      for (const char* closer : closers) {
        expect_let_through_where_found(screen, rules, std::string(context) + declaration + closer + "\nfetch(u);\n",
                                       calls);
      }
    }
  }
  EXPECT_GT(calls.with_findings, 500u);
  EXPECT_GT(calls.passed_over, 1000u);
}

// One block search's stops over a text, as the screen makes them (the text,
// then its last places copied into zeros): at which block, which places it
// marks and the groups it gives each; the last stop, with no bits, tells in
// its first group whether a byte it read had the high bit set.
struct Stop {
  size_t at;
  uint32_t bits;
  std::array<uint8_t, 16> groups;
  bool operator==(const Stop&) const = default;
};

std::vector<Stop> stops_of(FindingScreen::BlockSearch search, const FindingScreen::NeedleMasks& masks,
                           const std::string& text) {
  std::vector<Stop> stops;
  alignas(16) uint8_t groups[16];
  uint8_t seen = 0;
  auto run = [&](const uint8_t* p, size_t n, size_t base) {
    size_t i = 0;
    while (uint32_t bits = search(masks, p, n, i, groups, seen)) {
      Stop stop{base + i, bits, {}};
      std::memcpy(stop.groups.data(), groups, 16);
      stops.push_back(stop);
      i += 16;
    }
    return i;
  };
  const size_t end = run(reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
  EXPECT_LT(text.size() - end, FindingScreen::kTailPlaces);
  std::array<uint8_t, FindingScreen::kTailBytes> tail{};
  std::memcpy(tail.data(), text.data() + end, text.size() - end);
  run(tail.data(), tail.size(), end);
  stops.push_back(Stop{0, 0, {static_cast<uint8_t>(seen & 0x80)}});
  return stops;
}

// Each vector search stops where the byte-by-byte one does, with the same
// places and groups, however wide its steps: by whole bytes, with the
// tables as they are; by halves, with whole-byte tables that let through
// every mixture of halves. For random tables and texts of every length
// with candidates few or many, at any place of a step.
// Random texts of the pieces that open and close comments, strings,
// templates and regular expressions around a call: the screen passes over
// none that the scan finds something in, with JSX and without.
TEST(FindingScreenTest, LiteralsAndCommentsHideNoFinding) {
  const char* const pieces[] = {
      "fetch(u)",     "//",   "/*",   "*/", "/", "'",  "\"",      "`",       "${",  "}",    "{",   "\\",       "\n",
      "\r",           ")",    "(",    "]",  "[", "++", "return ", "a.",      "x ",  " ",    "=",   "=>",       "await ",
      "\xE2\x80\xA8", "<p>",  "</p>", "<",  ";", "#!", "1",       "if (x) ", "/'/", "/\"/", "/`/", "fetch(u)", "x => ",
      "} ",           "f() ",
  };
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  std::mt19937 random(30);
  size_t passed_over = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    size_t count = random() % 24;
    for (size_t k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
    SCOPED_TRACE(text);
    for (const char* path : {"src/A.tsx", "src/A.ts"}) {
      const bool jsx = path[std::strlen(path) - 1] == 'x';
      if (screen.may_have_findings(text, jsx)) continue;
      ++passed_over;
      ASSERT_EQ(testing::unscreened_findings(text, path, rules), 0u) << path;
    }
  }
  EXPECT_GT(passed_over, 1000u);  // the reading does pass over texts
}

// Every context before a literal that may hide a call, each literal, and
// each text after the call that would close what a wrong reading opened:
// where the scan finds the call, the screen lets the text through.
TEST(FindingScreenTest, NoContextHidesACallBehindALiteral) {
  const char* const contexts[] = {
      "",         "if (x) ", "x = a ",      "return ",  "a.return ",    "x => ",      "{} ",
      "a++ ",     "await ",  "x = `${a}` ", "x = [a] ", "x = (a) ",     "<p>",        "// c\n",
      "/* c */ ", "'s' ",    "#!x\n",       "x = y\n",  "\xE2\x80\xA8", "<T>(x) => ", "f<T>() ",
      "a <b> ",   "yield ",  "of ",         "x = 1. ",  "x = .5 ",
  };
  const char* const literals[] = {
      "/'/",   "/\"/",  "/`/",   "/*/",       "'/*'", "\"//\"",    "`//`",   "`${'`'}`",
      "/[/]/", "/\\//", "'\\''", "a / b / c", "/=/",  "`a${`b`}`", "'\\\n'", "`${ {} + '`' }`",
  };
  const char* const closers[] = {"'", "\"", "`", "*/", "/", "}", "</p>"};
  ScanRules rules = rules_of();
  FindingScreen screen(rules);
  Tally calls;
  for (const char* context : contexts) {
    for (const char* literal : literals) {
      for (const char* closer : closers) {
        expect_let_through_where_found(screen, rules, std::string(context) + literal + "; fetch(u); // " + closer,
                                       calls);
      }
    }
  }
  EXPECT_GT(calls.with_findings, 1000u);
}

// A "no" tells whether the text is ASCII: one byte with the high bit set,
// anywhere in a text the screen passes over, is seen by every search.
TEST(FindingScreenTest, TellsAnAsciiTextOnTheWay) {
  const ScanRules rules = rules_of();
  for (FindingScreen::Search search : kSearches) {
    SCOPED_TRACE(FindingScreen::search_name(search));
    FindingScreen screen(rules, search);
    const std::string plain = "const a = b.length;\n// a comment\nexport default a;\n";
    for (size_t size = 0; size < 300; size += 7) {
      std::string text;
      while (text.size() < size) text += plain;
      text.resize(size);
      bool ascii = false;
      EXPECT_FALSE(screen.may_have_findings(text, true, ascii));
      EXPECT_TRUE(ascii) << size;
      for (size_t at = 0; at < size; ++at) {
        std::string marked = text;
        marked[at] = '\xE9';
        ascii = true;
        EXPECT_FALSE(screen.may_have_findings(marked, true, ascii));
        EXPECT_FALSE(ascii) << size << " " << at;
      }
    }
    bool ascii = true;
    EXPECT_TRUE(screen.may_have_findings("fetch(u);", true, ascii));
    EXPECT_FALSE(ascii);
  }
}

TEST(FindingScreenTest, EverySearchStopsWhereTheBytesDo) {
  std::mt19937 random(32);
  for (int round = 0; round < 400; ++round) {
    // Sparse tables for the first byte, fuller ones for the next three.
    FindingScreen::NeedleMasks masks;
    for (size_t k = 0; k < kNeedlePlaces; ++k) {
      for (size_t h = 0; h < 16; ++h) {
        uint32_t r = random();
        masks.low[k][h] = static_cast<uint8_t>(k == 0 ? r & (r >> 8) & (r >> 16) : r | (r >> 8));
        masks.high[k][h] = static_cast<uint8_t>(k == 0 ? r >> 24 : r >> 16 | r >> 24);
      }
      // Bytes below 0x10 begin no pattern, as a zero never does in the
      // screen's own tables (the copy of a text's last places is padded
      // with zeros).
      if (k == 0) masks.high[k][0] = 0;
      // By whole bytes, some of what the halves let through.
      for (size_t b = 0; b < 256; ++b) {
        masks.by_byte[k][b] = masks.low[k][b & 15] & masks.high[k][b >> 4] & static_cast<uint8_t>(random() | random());
      }
    }
    FindingScreen::NeedleMasks halves = masks;
    for (size_t k = 0; k < kNeedlePlaces; ++k) {
      for (size_t b = 0; b < 256; ++b) halves.by_byte[k][b] = masks.low[k][b & 15] & masks.high[k][b >> 4];
    }
    // A filler byte that begins no candidate, with other bytes sprinkled in
    // more or less densely.
    uint8_t filler = 0;
    while (halves.by_byte[0][filler] != 0 && filler < 255) ++filler;
    uint32_t density = random() % 64 + 1;
    std::string text(random() % 400, static_cast<char>(filler));
    for (char& c : text) {
      // Half of the rounds ASCII only, so that the high bit is seen or not.
      if (random() % 256 < density) c = static_cast<char>(random() % (round % 2 ? 256 : 128));
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << text.size() << " bytes");
    const FindingScreen::BlockSearch portable = FindingScreen::block_search_for(FindingScreen::Search::kPortable);
    const std::vector<Stop> by_whole_bytes = stops_of(portable, masks, text);
    const std::vector<Stop> by_halves = stops_of(portable, halves, text);
    for (FindingScreen::Search search : kSearches) {
      SCOPED_TRACE(FindingScreen::search_name(search));
      ASSERT_EQ(stops_of(FindingScreen::block_search_for(search), masks, text),
                block_search_detail::by_whole_bytes(search) ? by_whole_bytes : by_halves);
    }
  }
}

}  // namespace
}  // namespace tessaron
