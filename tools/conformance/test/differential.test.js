'use strict';
// The differential tester's own parts: the verdict per extension, the
// exclusion rules, reproducible mutation and the reduction.
const test = require('node:test');
const assert = require('node:assert');
const d = require('../lib/differential');

test('the reference verdict follows the extension', () => {
  const cases = [
    ['.ts', 'x = (public as T);', true],
    ['.ts', 'let x = ;', false],
    ['.js', 'x = (public as T);', false],
    ['.js', 'x = <a />;', true],  // a .js file is retried with JSX
    ['.jsx', 'x = <a></b>;', false],
    ['.tsx', 'x = <T>y;', false],  // JSX, not an assertion
    ['.d.ts', 'declare const x: T;', true],
  ];
  for (const [ext, text, want] of cases) assert.strictEqual(d.referenceAccepts(text, ext), want, ext + ' ' + text);
});

test('exclusion rules cover only the early errors they name', () => {
  assert.ok(d.exclusionOf('async function f() { (a = await) => a }', '.ts'));
  assert.ok(d.exclusionOf('async function f() { x = (await: T) => 1 }', '.ts'));
  assert.ok(d.exclusionOf('function g() { for (let of a); }', '.ts'));
  assert.ok(d.exclusionOf('import { x } from<T> "m";', '.ts'));
  assert.ok(d.exclusionOf('export public const x = 1;', '.ts'));
  assert.ok(d.exclusionOf('{ const }', '.ts'));
  assert.ok(d.exclusionOf('class A implements (B) {}', '.ts'));
  assert.ok(d.exclusionOf('f(() => { yield x })', '.tsx'));
  for (const text of ['x = (a) => await', 'async function f() { await x }', 'x = (public as T);',
                      'for (let x of a);', 'for (let.of of a);', 'import { x } from "m"; f<T>("m");',
                      'const x = 1;', 'x = (public as T);', 'class A { private readonly type: T; }',
                      'class A { public static x = 1; }', 'abstract class A {}', 'class A extends (B) {}',
                      'function* g() { yield x }']) {
    assert.strictEqual(d.exclusionOf(text, '.ts'), null, text);
  }
});

test('a seed gives the same mutations', () => {
  const text = 'const a = b(c, d);\nexport function e(f: G) { return f.h; }\n';
  const run = (seed) => {
    const rand = d.random(seed);
    return Array.from({ length: 20 }, () => d.mutate(text, '.ts', rand).text);
  };
  assert.deepStrictEqual(run(7), run(7));
  assert.notDeepStrictEqual(run(7), run(8));
  assert.ok(run(7).every((t) => t !== text));
});

test('reduction keeps the failing part and drops the rest', () => {
  const text = 'let a = 1;\nfunction f() {\n  return g(await!, 2);\n}\nlet b = 2;\n';
  const fails = (t) => t.includes('await!');
  assert.strictEqual(d.reduce(text, fails), 'await!');
});

test('the follow grid puts every keyword before every follower in every position', () => {
  const cases = d.followCases();
  const texts = new Set(cases.map(([ext, text]) => ext + ' ' + text));
  const positions = d.kFollowPositions.js.length * 2 + d.kFollowPositions.ts.length;
  assert.strictEqual(cases.length, d.kKeywords.length * d.kFollowers.length * positions);
  // The shapes of texts once given up on are among them.
  for (const t of ['.ts (out[0] = 1);', '.ts x = (readonly[0]) => 0;', '.ts let\n!x;', '.js for (using?.x;;);',
                   '.ts x = a ? () => out = (x) : y => 0 : b;']) {
    assert.ok(texts.has(t), t);
  }
});

test('both references must accept a follow or splice case', () => {
  const cases = [
    ['.ts', 'const f = ok ? x => (x) : y => 0', true],
    ['.ts', 'let x\n!x', true],
    ['.js', 'for (using of = open();;) break', true],
    ['.d.cts', 'import "./x.cjs"; export {}', true],
    ['.js', 'x = (a: T) => a;', false],  // Babel without the typescript plugin refuses it
    ['.ts', 'x = 09;', false],           // TypeScript refuses a leading zero, Babel does not
    ['.js', 'x = <a />;', true],         // a .js file is retried with JSX
  ];
  for (const [ext, text, want] of cases) assert.strictEqual(d.bothReferencesAccept(text, ext), want, ext + ' ' + text);
});

test('splices go around ?, :, => and line breaks, the same for a seed', () => {
  const text = 'const a = b ? c : d;\nconst e = (f) => f;\n';
  assert.deepStrictEqual(d.splicePoints(text, false), [12, 13, 16, 17, 20, 35, 37, 40]);
  const run = (seed) => {
    const rand = d.random(seed);
    return Array.from({ length: 20 }, () => d.splice(text, '.ts', rand).text);
  };
  assert.deepStrictEqual(run(3), run(3));
  assert.ok(run(3).every((t) => t !== text && t.length > text.length));
});
