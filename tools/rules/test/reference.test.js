'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { scanFile, sourceKindFor } = require('../lib/reference');
const { kDefaultLists } = require('../lib/lists');
const { sortViolations } = require('../lib/checker');

const kDb = 'raw-db-call-in-component';
const kIo = 'raw-global-io-in-component';
const kImport = 'banned-import-in-component';
const kSql = 'inline-query-in-component';

function scan(pathText, source) {
  return scanFile(pathText, Buffer.from(source, 'utf8'), kDefaultLists);
}

// [rule, line, col] of every finding, in walk order.
function brief(pathText, source) {
  return scan(pathText, source).findings.map((f) => [f.rule, f.line, f.col]);
}

test('messages, severities and snippets are exact', () => {
  const f = scan('a.tsx', 'import { Pool } from "pg";\nconst r = await db.query(q);\nsql`x`;\nfetch("/u");\n').findings;
  assert.deepEqual(f, [
    { line: 1, col: 1, rule: kImport, severity: 'high',
      message: 'presentation file imports data/transport module `pg` \u2014 route through a service layer',
      snippet: 'import { Pool } from "pg";' },
    { line: 2, col: 17, rule: kDb, severity: 'high',
      message: 'direct `.query(...)` data call in presentation file \u2014 move to a repository/service',
      snippet: 'const r = await db.query(q);' },
    { line: 3, col: 1, rule: kSql, severity: 'medium',
      message: 'inline `sql`...`` query in presentation file \u2014 keep SQL in the data layer', snippet: 'sql`x`;' },
    { line: 4, col: 1, rule: kIo, severity: 'high',
      message: 'direct `fetch(...)` in presentation file \u2014 wrap transport in a service/API client',
      snippet: 'fetch("/u");' },
  ]);
});

test('positions are UTF-8 byte columns on LF-only lines, snippets trimmed of White_Space only', () => {
  const cases = [
    // [source, line, col, snippet]
    ['const \u00e9 = fetch(1);', 1, 12, 'const \u00e9 = fetch(1);'],  // é takes two bytes
    ['const s = "\u{1F600}", t = fetch(1);', 1, 23, 'const s = "\u{1F600}", t = fetch(1);'],  // four bytes
    ['a;\r\n\t\tfetch(1);\r\nb;\r\n', 2, 3, 'fetch(1);'],  // CR never in a snippet
    ['a\u2028fetch(1);\n', 1, 5, 'a\u2028fetch(1);'],  // U+2028 ends no line here
    ['\u3000\u00a0fetch(1);\u2029 \u000b\f', 1, 6, 'fetch(1);'],
    ['/*\n\u0085\u1680*/fetch(1); /*\u0085\n*/', 2, 8, '*/fetch(1); /*'],  // NEL: only in a comment
    ['\ufefffetch(1); //\u200b', 1, 4, '\ufefffetch(1); //\u200b'],  // neither is White_Space
    ['x;\nfetch(1)', 2, 1, 'fetch(1)'],  // last line without LF
    [`${'a'.repeat(5000)};fetch(1);`, 1, 5002, `${'a'.repeat(5000)};fetch(1);`],
  ];
  for (const [source, line, col, snippet] of cases) {
    for (const name of ['a.js', 'a.ts']) {
      const f = scan(name, source).findings;
      assert.equal(f.length, 1, `${name}: ${JSON.stringify(source)}`);
      assert.deepEqual([f[0].line, f[0].col, f[0].snippet], [line, col, snippet], `${name}: ${JSON.stringify(source)}`);
    }
  }
});

test('an outer node is reported before the nodes inside it at the same offset', () => {
  for (const name of ['a.jsx', 'a.tsx']) {
    assert.deepEqual(brief(name, 'fetch(url).query();'), [[kDb, 1, 1], [kIo, 1, 1]]);
    assert.deepEqual(brief(name, 'sql`select`.execute();'), [[kDb, 1, 1], [kSql, 1, 1]]);
    assert.deepEqual(brief(name, 'db.query(fetch(url));'), [[kDb, 1, 1], [kIo, 1, 10]]);
    assert.deepEqual(brief(name, 'await db?.query(x)?.execute?.(y);'), [[kDb, 1, 7], [kDb, 1, 7]]);
  }
});

test('which callees and tags are examined', () => {
  const cases = [
    // [source, expected rules], the same in JavaScript and TypeScript
    ['db?.query(x); db.query?.(x); fetch?.(u);', [kDb, kDb, kIo]],
    ['class A extends B { m() { super.query(); } }', [kDb]],
    ['String.raw({ raw: ["a"] }); String.raw`a`;', [kDb]],
    ['new fetch(); new XMLHttpRequest(); XMLHttpRequest();', [kIo]],
    ['new Foo(fetch());', [kIo]],
    ['(fetch)(u); (db.query)(x); db["query"](x); (0, fetch)(u);', []],
    ['class A { #query() {} m() { this.#query(x); } }', []],
    ['x.sql`a`; (sql)`a`; sql("select 1"); fetch`x`;', []],
    ['sql`a ${fetch(u)} ${db.query(q)}`;', [kSql, kIo, kDb]],
    ['import("pg"); require("pg"); export * from "pg"; export { a } from "pg";', []],
    ['import "pg"; import a, { b } from "pg"; import x from "pg/lib/client"; import y from "PG";', [kImport, kImport]],
    ['window.fetch(u); globalThis.fetch(u); this.repo.execute();', [kDb]],
    ['const o = { a: fetch(u), [fetch(v)]: 1 }; class C { p = fetch(w); static { fetch(z); } }', [kIo, kIo, kIo, kIo]],
    ['function f(a = fetch(u), { b = db.query(q) } = {}) {}', [kIo, kDb]],
    ['export default fetch(u); export const rows = db.query(q);', [kIo, kDb]],
    ['label: for (;;) { fetch(u); break label; }', [kIo]],
  ];
  for (const [source, rules] of cases) {
    for (const name of ['a.js', 'a.ts']) {
      assert.deepEqual(scan(name, source).findings.map((f) => f.rule), rules, `${name}: ${source}`);
    }
  }
});

test('TypeScript-only forms', () => {
  const cases = [
    ['import type { Pool } from "pg"; import pg = require("pg");', [kImport]],
    ['fetch<T>(u); sql<Row>`select`; db.query<Row>(q);', [kIo, kSql, kDb]],
    ['fetch!(u); db.query!(q); db!.query(q);', [kDb]],
    ['enum E { A = fetch(u) } namespace N { export const x = db.query(q); }', [kIo, kDb]],
    ['@dec(fetch(u)) class A { @fetch() m() {} }', [kIo, kIo]],
    ['export = fetch(u);', [kIo]],
    ['declare module "m" { import { Pool } from "pg"; }', [kImport]],
    ['const x = (<any>db).query(q); const y = (db as any).execute(q);', [kDb, kDb]],
  ];
  for (const [source, rules] of cases) {
    assert.deepEqual(scan('a.ts', source).findings.map((f) => f.rule), rules, source);
  }
  assert.deepEqual(brief('a.tsx', 'const A = () => <b onClick={() => fetch("/x")}>{db.query(q)}</b>;'),
    [[kIo, 1, 35], [kDb, 1, 49]]);
});

test('a name the file declares anywhere silences only the global-I/O rule', () => {
  const silenced = [
    'fetch(u); function g() { const fetch = 1; }',
    'fetch(u); import fetch from "./net";',
    'fetch(u); import { a as fetch } from "./net";',
    'fetch(u); import * as fetch from "./net";',
    'fetch(u); const { fetch } = o;',
    'fetch(u); const { a: fetch } = o;',
    'fetch(u); const [, [fetch = 1]] = o;',
    'fetch(u); const { ...fetch } = o;',
    'fetch(u); function fetch() {}',
    'fetch(u); const a = function fetch() {};',
    'fetch(u); class fetch {}',
    'fetch(u); const C = class fetch {};',
    'fetch(u); try {} catch ({ fetch }) {}',
    'fetch(u); const f = (fetch) => 1;',
    'fetch(u); const f = (...fetch) => 1;',
    'fetch(u); for (const fetch of xs) {}',
    'fetch(u); for (let fetch in xs) {}',
    'fetch(u); const o = { m(fetch) {}, set s(fetch) {} };',
  ];
  const reported = [
    'fetch(u); import { fetch as f } from "./net";',
    'fetch(u); const { fetch: f } = o;',
    'fetch(u); fetch = 1; o.fetch = 2;',
    'fetch(u); for (fetch of xs) {}',
    'fetch(u); const o = { fetch() {} }; class C { fetch() {} fetch2 = 1; }',
    'fetch(u); fetch: for (;;) break fetch;',
    'fetch(u); export { fetch } from "./net";',
    'fetch(u); const Fetch = 1;',
    'fetch(u); f({ fetch });',
  ];
  for (const source of silenced) {
    for (const name of ['a.js', 'a.ts']) {
      assert.deepEqual(brief(name, source), [], `${name}: ${source}`);
    }
  }
  for (const source of reported) {
    for (const name of ['a.js', 'a.ts']) {
      assert.deepEqual(brief(name, source), [[kIo, 1, 1]], `${name}: ${source}`);
    }
  }
  // Local names never silence the other three rules.
  assert.deepEqual(brief('a.js', 'import sql from "pg"; const query = 1; sql`x`; db.query(q);'),
    [[kImport, 1, 1], [kSql, 1, 40], [kDb, 1, 48]]);
});

test('TypeScript binding positions', () => {
  const silenced = [
    'interface I { m(fetch: string): void }',
    'type fetch = string;',
    'interface fetch {}',
    'enum fetch { A }',
    'namespace a.fetch {}',
    'declare function fetch(u: string): void;',
    'function g<fetch>() {}',
    'type M = { [fetch in K]: 1 };',
    'type U<T> = T extends Array<infer fetch> ? fetch : never;',
    'type F = (fetch: string) => void;',
    'type C = new (fetch: string) => void;',
    'interface I { (fetch: string): void; new (fetch: string): I }',
    'class A { constructor(private fetch: string) {} }',
    'import fetch = require("./net");',
    'import type { fetch } from "./net";',
  ];
  // `declare global` binds the identifier `global` like any module name.
  const lists = { ...kDefaultLists, global_calls: ['global', 'XMLHttpRequest'] };
  const f = scanFile('a.ts', Buffer.from('global(x); XMLHttpRequest(); declare global { interface W { x: 1 } }'), lists);
  assert.deepEqual(f.findings.map((x) => [x.rule, x.col]), [[kIo, 12]]);
  const reported = [
    'enum E { fetch }',
    'interface I { [fetch: string]: number }',
    'function g(this: fetch) {}',
    'function isF(x: unknown): x is fetch { return true; }',
    'declare module "fetch" {}',
    'export as namespace fetch;',
    'interface I { fetch(): void; fetch2: number }',
    'declare global { interface Window { x: 1 } }',
  ];
  for (const decl of silenced) assert.deepEqual(brief('a.ts', `fetch(u);\n${decl}`), [], decl);
  for (const decl of reported) assert.deepEqual(brief('a.ts', `fetch(u);\n${decl}`), [[kIo, 1, 1]], decl);
});

test('a file the reference parser rejects yields nothing', () => {
  for (const name of ['a.js', 'a.ts', 'a.tsx', 'a.jsx']) {
    const r = scan(name, 'fetch(u);\nlet = = ;\n');
    assert.equal(r.parsed, false, name);
    assert.deepEqual(r.findings, [], name);
  }
  assert.deepEqual(brief('a.js', 'fetch(u); return 1;'), []);  // return outside a function
  assert.deepEqual(brief('a.cjs', 'fetch(u); return 1;'), [[kIo, 1, 1]]);
  assert.deepEqual(brief('a.js', 'const A = <a b={fetch(u)} />;'), [[kIo, 1, 17]]);  // retried with JSX
  assert.deepEqual(brief('a.ts', 'const A = <a b={fetch(u)} />;'), []);  // a .ts file has no JSX
});

test('the kind of a path', () => {
  const cases = [
    ['x/index.d.ts', 'ts', true], ['.d.ts', 'ts', false], ['a.d.b.ts', 'ts', true], ['index.d.tsx', 'tsx', false],
    ['index.d.mts', 'mts', true], ['.d.cts', 'cts', false], ['a.js', 'js', false], ['x/.js', null, false],
    ['a.jsx', 'jsx', false], ['a', null, false],
  ];
  for (const [p, ext, declaration] of cases) {
    const k = sourceKindFor(p);
    assert.deepEqual([k.ext, k.declaration], [ext, declaration], p);
  }
});

test('report order: file bytes, line, column, stable', () => {
  const v = (file, line, col, tag) => ({ file, line, col, tag });
  const sorted = sortViolations([
    v('src/ab.tsx', 1, 1, 'a'), v('src/a/b.tsx', 1, 1, 'b'), v('src/a.tsx', 10, 1, 'c'), v('src/a.tsx', 9, 12, 'd'),
    v('src/a.tsx', 9, 2, 'e'), v('src/B.tsx', 1, 1, 'f'), v('src/a.tsx', 9, 2, 'g'), v('src/\uff41.tsx', 1, 1, 'h'),
    v('src/\u{1F600}.tsx', 1, 1, 'i'),
  ]);
  assert.deepEqual(sorted.map((x) => x.tag), ['f', 'e', 'g', 'd', 'c', 'b', 'a', 'h', 'i']);
});
