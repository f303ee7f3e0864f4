'use strict';
// The TypeScript reference is the yardstick of the TypeScript suite: the
// kind it picks from a file name and the facts it draws from TypeScript's
// tree must follow the `tessaron-parse --facts` contract exactly.
const test = require('node:test');
const assert = require('node:assert');
const { tsKindForPath, tsParse, extractTsFacts } = require('../lib/ts_facts');

function facts(text, file = 'a.ts') {
  const r = tsParse(text, file);
  assert.ok(r.accepted, 'typescript rejects: ' + text + ' (' + r.message + ')');
  return extractTsFacts(r.sourceFile, text).sort();
}

function check(cases, file) {
  for (const [src, want] of cases) assert.deepStrictEqual(facts(src, file), want.sort(), src);
}

test('kind from the file name', () => {
  const cases = [
    ['src/index.d.ts', '.d.ts'], ['.d.ts', '.ts'], ['a.d.b.ts', '.d.ts'], ['x/a.ts', '.ts'],
    ['index.d.tsx', '.tsx'], ['index.d.mts', '.d.mts'], ['.d.cts', '.cts'], ['a.cts', '.cts'],
    ['a.d.cts', '.d.cts'], ['d.mts', '.mts'],
  ];
  for (const [name, label] of cases) assert.strictEqual(tsKindForPath(name).label, label, name);
  assert.strictEqual(tsKindForPath('a.js'), null);
  // TypeScript itself agrees on what is a declaration file.
  assert.strictEqual(tsParse('declare const x: number;', 'a.d.b.ts').sourceFile.isDeclarationFile, true);
  assert.strictEqual(tsParse('const x = 1;', '.d.cts').sourceFile.isDeclarationFile, false);
  // JSX only in .tsx; an angle-bracket assertion only outside it.
  assert.ok(tsParse('x = <a/>;', 'a.tsx').accepted);
  assert.ok(!tsParse('x = <a/>;', 'a.ts').accepted);
  assert.ok(tsParse('x = <T>y;', 'a.ts').accepted);
});

test('calls and tags by callee shape', () => {
  check([
    ['f<T>(); a?.b(); a!.b(); a.b<T>(); f!(); (f as any)(); (f)(); a[b](); a?.()',
     ['call 0 id "f"', 'call 8 member "b"', 'call 16 member "b"', 'call 24 member "b"',
      'call 34 other', 'call 40 other', 'call 54 other', 'call 61 other', 'call 69 id "a"']],
    // import() is not a call; super() and private methods are callee "other".
    ['import("m").then(); class A extends B { constructor() { super(); this.#p(); } #p() {} }',
     ['call 0 member "then"', 'bind 26 "A"', 'call 56 other', 'call 65 other']],
    ['sql<Row>`select ${id}`; db.sql`x`; (t)`y`; t!`z`',
     ['tag 0 id "sql"', 'tag 24 member "sql"', 'tag 35 other', 'tag 43 other']],
    // Decorators are expressions like any other; `require` of import-equals is no call.
    ['@dec() class C { m(@inject(T) p) {} } import x = require("y");',
     ['call 1 id "dec"', 'bind 13 "C"', 'call 20 id "inject"', 'bind 30 "p"', 'bind 45 "x"']],
  ]);
});

test('TypeScript declared names', () => {
  check([
    ['type M<T> = { [K in keyof T]: T[K] extends infer U extends string ? U : never };',
     ['bind 5 "M"', 'bind 7 "T"', 'bind 15 "K"', 'bind 49 "U"']],
    ['interface I<Q> extends J { m<R>(p: string): void; (c: number): void; new (d: D): I; f: (g: G) => void; set s(v) }',
     ['bind 10 "I"', 'bind 12 "Q"', 'bind 29 "R"', 'bind 32 "p"', 'bind 51 "c"', 'bind 74 "d"', 'bind 88 "g"',
      'bind 109 "v"']],
    ['namespace A.B.C {} module M {} declare module "m" {} enum E { X = f() } const enum F {}',
     ['bind 10 "A"', 'bind 12 "B"', 'bind 14 "C"', 'bind 26 "M"', 'bind 58 "E"', 'call 66 id "f"', 'bind 83 "F"']],
    ['class P<T> { constructor(private q: number, readonly [r]: T[]) {} m(this: P<T>, s?: string) {} }',
     ['bind 6 "P"', 'bind 8 "T"', 'bind 33 "q"', 'bind 54 "r"', 'bind 80 "s"']],
    ['declare function f(a: number): void; function f(b: string): void; function f(c: any) {}',
     ['bind 17 "f"', 'bind 19 "a"', 'bind 46 "f"', 'bind 48 "b"', 'bind 75 "f"', 'bind 77 "c"']],
    ['let fn: (z: number) => void, ct: abstract new <W>(w: W) => X, [u, { v: w2, ...x }] = o;',
     ['bind 4 "fn"', 'bind 9 "z"', 'bind 29 "ct"', 'bind 47 "W"', 'bind 50 "w"', 'bind 63 "u"',
      'bind 71 "w2"', 'bind 78 "x"']],
    ['import d, { type A, b as c } from "m"; import * as n from "o"; import type T from "t"; export import Y = Z.W;',
     ['import 0 "m"', 'bind 7 "d"', 'bind 17 "A"', 'bind 25 "c"', 'import 39 "o"', 'bind 51 "n"',
      'import 63 "t"', 'bind 75 "T"', 'bind 101 "Y"']],
  ]);
});

test('never collected', () => {
  check([
    ['interface I { [k: string]: number; x: number; m(): void } function g(this: Window) {} ' +
     // `declare global` is a module declaration named by an identifier.
     'function h(v): v is string { return true } declare global { var q: T } ' +
     'export as namespace NS; type Tup = [first: string]; l: for (;;) break l; export { g as gg };',
     ['bind 10 "I"', 'bind 67 "g"', 'bind 95 "h"', 'bind 97 "v"', 'bind 137 "global"', 'bind 150 "q"',
      'bind 186 "Tup"']],
    ['declare module "x" { export function f(): void; }', ['bind 37 "f"']],
  ], 'a.d.ts');
});

test('offsets skip JSDoc and count UTF-8 bytes', () => {
  check([
    ['/** doc */\n// c\nimport "m";\n/** f */ f();', ['import 16 "m"', 'call 37 id "f"']],
    ['const é: "ü😀" = "ü😀"; g(é);', ['bind 6 "é"', 'call 31 id "g"']],
    ['\\u0066oo(); let \\u{62}ar;', ['call 0 id "foo"', 'bind 16 "bar"']],
  ]);
  check([['const x = <A b={f()}>{g`t`}</A>;', ['bind 6 "x"', 'call 16 id "f"', 'tag 22 id "g"']]], 'a.tsx');
});
