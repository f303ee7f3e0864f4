'use strict';
// The reference side is the yardstick of the corpus check: its facts must
// follow the `tessaron-parse --facts` contract exactly.
const test = require('node:test');
const assert = require('node:assert');
const { referenceParse } = require('../lib/reference');
const { extractFacts, jsonName } = require('../lib/facts');

function facts(text, ext = '.mjs') {
  const parsed = referenceParse(text, ext);
  assert.ok(parsed, 'the reference rejects: ' + text);
  return extractFacts(parsed.ast, text).sort();
}

test('calls and tags by callee shape', () => {
  const cases = [
    ['f()', ['call 0 id "f"']],
    ['a.b()', ['call 0 member "b"']],
    ['a?.b()', ['call 0 member "b"']],
    ['x?.y.z()', ['call 0 member "z"']],
    ['a?.()', ['call 0 id "a"']],
    ['(f)()', ['call 0 other']],
    ['a[b]()', ['call 0 other']],
    ['f()()', ['call 0 id "f"', 'call 0 other']],
    ['class A extends B { constructor() { super(); } m() { this.#p(); } #p() {} }',
     ['bind 6 "A"', 'call 36 other', 'call 53 other']],
    ['t`a${g()}`; a.b`x`; (t)`y`', ['call 5 id "g"', 'tag 0 id "t"', 'tag 12 member "b"', 'tag 20 other']],
  ];
  for (const [src, want] of cases) assert.deepStrictEqual(facts(src, '.js'), want.sort(), src);
  // Neither `new` nor dynamic import is a call.
  assert.deepStrictEqual(facts('function f(){ new X(); import("m"); return new.target }', '.js'),
                         ['bind 9 "f"']);
});

test('bindings of every declaring form, and only those', () => {
  const cases = [
    ['const { p, q: [r, ...s] = [], ...t } = o;',
     ['bind 8 "p"', 'bind 15 "r"', 'bind 21 "s"', 'bind 33 "t"']],
    ['function f(u = g(), { v }, ...w) {}',
     ['bind 9 "f"', 'bind 11 "u"', 'call 15 id "g"', 'bind 22 "v"', 'bind 30 "w"']],
    ['x = (y) => y; z = async a => a;', ['bind 5 "y"', 'bind 24 "a"']],
    ['({ m(a) {}, get g() {}, set s(b) {} })', ['bind 5 "a"', 'bind 30 "b"']],
    ['try {} catch ({ e }) {} try {} catch {}', ['bind 16 "e"']],
    ['for (let [i] of z) {} for (var k in o) {} for (j of z) {}', ['bind 10 "i"', 'bind 31 "k"']],
    ['x = class K {}; x = function h() {}', ['bind 10 "K"', 'bind 29 "h"']],
    ['a = 1; ({ b } = o); l: for (;;) break l;', []],
    ['import d, { a as b, "x-y" as c } from "m"; import * as n from "o"; export { d as e };',
     ['import 0 "m"', 'bind 7 "d"', 'bind 17 "b"', 'bind 29 "c"', 'import 43 "o"', 'bind 55 "n"']],
  ];
  for (const [src, want] of cases) assert.deepStrictEqual(facts(src), want.sort(), src);
});

test('byte offsets and names', () => {
  // é and ü take two bytes each, 😀 four (two UTF-16 units).
  assert.deepStrictEqual(facts('const é = "ü😀"; f(é);'),
                         ['bind 6 "é"', 'call 21 id "f"'].sort());
  assert.deepStrictEqual(facts('import "\\u0041\\n"; \\u0066oo()'),
                         ['call 19 id "foo"', 'import 0 "A\\n"'].sort());
  assert.strictEqual(jsonName('a"\\\b\t\n\f\r\x01\x7f'), '"a\\"\\\\\\b\\t\\n\\f\\r\\u0001\x7f"');
  assert.strictEqual(jsonName('\ud800x'), '"\ufffdx"');
});

test('goal and JSX choice per extension', () => {
  assert.strictEqual(referenceParse('f()', '.js').goal, 'script');
  assert.strictEqual(referenceParse('import "a"', '.js').goal, 'module');
  assert.strictEqual(referenceParse('await f()', '.js').goal, 'module');
  assert.strictEqual(referenceParse('return 1', '.cjs').goal, 'commonjs');
  assert.strictEqual(referenceParse('return 1', '.js'), null);
  assert.strictEqual(referenceParse('x = <a/>', '.js').goal, 'script+jsx');
  assert.strictEqual(referenceParse('x = <a/>', '.jsx').goal, 'script+jsx');
  assert.strictEqual(referenceParse('x = a < b > c', '.js').goal, 'script');
});
