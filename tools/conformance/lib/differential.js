'use strict';
// The pieces of the differential tester (differential.js): programs that put
// every contextual keyword where a name may stand, mutations of real files,
// the reference's verdict and the reduction of a failing program.
const ts = require('typescript');
const babelParser = require('@babel/standalone').packages.parser;
const babel = require('@babel/parser');
const { tsKindForPath, tsParse } = require('./ts_facts');

// Words that are keywords somewhere in JavaScript or TypeScript but names
// elsewhere, plus the reserved words `yield`, `await` and `let` that are
// names outside their contexts.
const kKeywords = [
  'abstract', 'accessor', 'any', 'as', 'asserts', 'assert', 'async', 'await', 'bigint', 'boolean',
  'constructor', 'declare', 'defer', 'from', 'get', 'global', 'implements', 'infer', 'interface',
  'intrinsic', 'is', 'keyof', 'let', 'module', 'namespace', 'never', 'number', 'object', 'of', 'out',
  'override', 'package', 'private', 'protected', 'public', 'readonly', 'require', 'satisfies', 'set',
  'source', 'static', 'string', 'symbol', 'type', 'undefined', 'unique', 'unknown', 'using', 'yield',
];

// Positions where a name may stand; `K` is the word. `js` templates are
// JavaScript (tried as .js and .ts, and inside a generator and an async
// function), `ts` TypeScript (.ts), `jsx` JSX (.jsx and .tsx), `dts`
// declaration files (.d.ts).
const kTemplates = {
  js: [
    'K;', 'x = K;', 'x = (K);', 'f(K);', 'f(K, K);', 'x = K + 1;', 'x = K.y;', 'x = K[0];', 'x = K();',
    'x = new K();', 'x = K\n(1);', 'x = [K];', 'x = { K };', 'x = { K: 1 };', 'x = { K() {} };',
    'x = { get K() { return 1; } };', 'x = { async K() {} };', 'x = { *K() {} };', 'x = { ...K };',
    'x = a ? K : K;', 'x = K => K;', 'x = (K) => K;', 'x = (K, y) => K;', 'x = async (K) => K;',
    'x = async K => K;', 'x = (a = K) => a;', 'x = ({ K }) => K;', 'x = ([K]) => K;', 'var K = 1;',
    'let K = 1;', 'const K = 1;', 'var { K } = o;', 'var [K] = a;', 'var { a: K } = o;', 'function K() {}',
    'function f(K) {}', 'function f(...K) {}', 'function f(K = 1) {}', 'class K {}', 'class A { K = 1; }',
    'class A { K() {} }', 'class A { static K = 1; }', 'class A { static K() {} }',
    'class A { get K() { return 1; } }', 'class A { #K = 1; }', 'class A { K; }', 'class A { K\n x() {} }',
    'class A { K\n x = 1; }', 'class A { static\n K = 1; }', 'K: for (;;) break K;', 'import K from "m";',
    'import { K } from "m";', 'import { K as y } from "m";', 'import { y as K } from "m";',
    'import * as K from "m";', 'export { x as K };', 'export { K } from "m";', 'try {} catch (K) {}',
    'for (K of a);', 'for (K in a);', 'for (var K of a);', 'for (let K of a);', 'for (const K in a);',
    'x = K\n++y;', 'x = `${K}`;', 'x = K`t`;', 'x = K?.y;', 'x = typeof K;', 'K = 1;', 'K += 1;', 'K++;',
    'x = y.K;', 'x = y?.K;', 'K\nx;', 'x = K\n/y/g;', 'x = K ** 2;', 'x = !K;', '({ K } = o);', '[K] = a;',
    'x = K in o;', 'x = K instanceof C;', 'x = K ?? y;', 'x = K, K;', 'x = K\n? 1 : 2;', 'x = (K\n);',
  ],
  ts: [
    'x = K as T;', 'x = (K as T);', 'x = (K satisfies T);', 'x = K satisfies T;', 'x = K!;', 'x = (K!);',
    'x = <T>K;', 'x = (<T>K);', 'x = K<T>;', 'x = K<T>(1);', 'f(K as T);', 'f(K<T>);', 'f(K!, K);',
    'x = { ...(K as T) };', 'x = [...(K as T)];', 'x = (K as T)(1);', 'x = (K: T) => K;', 'x = (K?: T) => K;',
    'x = (K, y: T) => K;', 'x = (K = 1, y?: T) => K;', 'x = (public K) => K;', 'x = <K>(a: K) => a;',
    'x = async (K: T) => K;', 'x = async <K>(a: K) => a;', 'x = (K): T => K;', 'x = a ? (K) : b;',
    'x = a ? (K): T => K : b;', 'x = K<<T>() => T>();', 'function f(K: T) {}', 'function f(K?: T) {}',
    'function f(this: T, K: T) {}', 'function f(K): K is T { return true; }', 'function f(K): asserts K {}',
    'function f(K): asserts K is T {}', 'function f<K>() {}', 'function f<const K>() {}', 'let K: T;',
    'let x: K;', 'let x: K.y;', 'let x: y.K;', 'let x: K[];', 'let x: K<T>;', 'let x: T<K>;',
    'let x: (K: T) => T;', 'let x: (K?: T) => T;', 'let x: (K) => T;', 'let x: (...K: T) => T;',
    'let x: new (K: T) => T;', 'let x: { K: T };', 'let x: { K?: T };', 'let x: { K(): T };',
    'let x: { readonly K: T };', 'let x: { [K: string]: T };', 'let x: { [K in T]: U };', 'let x: [K: T];',
    'let x: [K?: T];', 'let x: typeof K;', 'let x: typeof K.y;', 'let x: keyof K;', 'let x: K | T;',
    'let x: T extends K ? 1 : 2;', 'let x: T extends infer K ? 1 : 2;', 'let x: (K);', 'let x: `a${K}`;',
    'let x: Array<<K>(a: K) => K>;', 'type K = T;', 'type T<K> = K;', 'type T<in out K> = K;', 'interface K {}',
    'interface I { K: T; }', 'interface I { K(): T; }', 'interface I { K?(): T; }', 'interface I { K<T>(): T; }',
    'interface I { readonly K: T; }', 'interface I extends K {}', 'enum K {}', 'enum E { K }',
    'namespace K {}', 'module K {}', 'declare var K: T;', 'declare function K(): void;', 'declare class K {}',
    'declare module "m" { export const K: T; }', 'class A { constructor(K: T) {} }',
    'class A { constructor(public K: T) {} }', 'class A { constructor(readonly K: T) {} }',
    'class A { constructor(private readonly K?: T) {} }', 'class A { K: T; }', 'class A { K?: T; }',
    'class A { K!: T; }', 'class A { K<T>() {} }', 'class A { private K = 1; }', 'class A { static readonly K = 1; }',
    'class A { declare K: T; }', 'abstract class A { abstract K: T; }', 'class A { override K = 1; }',
    'class A { K\n readonly x = 1; }', 'class A { K\n private x = 1; }', 'class A { @K x = 1; }',
    'class A { @K() x = 1; }', 'class A { @K<T>() x = 1; }', 'class A { @K.y() x = 1; }', '@K class A {}',
    '@K<T>() class A {}', 'class A<K> {}', 'class A extends K<T> {}', 'class A implements K {}',
    'class A { [K: string]: T; }', 'import K = require("m");', 'import K = y.z;', 'import type { K } from "m";',
    'import { type K } from "m";', 'import type K from "m";', 'export type { x as K };', 'export = K;',
    'export default K;', 'export as namespace K;', 'x = K<T>\n(1);', 'let x = K<T>;', 'x = K?.<T>();',
    'function* g() { yield <T>K; }', 'x = <T>(K);',
  ],
  jsx: [
    'x = <div K="1" />;', 'x = <K />;', 'x = <K.y />;', 'x = <y.K />;', 'x = <div>{K}</div>;',
    'x = <div {...K} />;', 'x = <K></K>;', 'x = <div K />;', 'x = <a></ /*c*/a>;', 'x = <a>{K}</ /* c */ a>;',
  ],
  dts: [
    'declare const K: T;', 'export declare function f(K: T): void;', 'declare namespace K { const x: T; }',
    'export type K = T;', 'declare global { var K: T; }', 'export declare class A { K: T; }',
    'export declare class A { constructor(K: T); }', 'export declare class A { private K; }',
    'declare function f(K?: T): void;', 'export interface I { K: T; }', 'declare let x: (K: T) => T;',
  ],
};

// The program texts of the grid: [name, text] pairs, every keyword in every
// template, in a fixed order.
function gridCases() {
  const cases = [];
  const add = (ext, text) => cases.push([ext, text]);
  for (const k of kKeywords) {
    const fill = (t) => t.replace(/K/g, k);
    for (const t of kTemplates.js) {
      const text = fill(t);
      for (const ext of ['.js', '.ts']) {
        add(ext, text);
        add(ext, 'function* g() { ' + text + ' }');
        add(ext, 'async function f() { ' + text + ' }');
      }
    }
    for (const t of kTemplates.ts) add('.ts', fill(t));
    for (const t of kTemplates.jsx) {
      add('.jsx', fill(t));
      add('.tsx', fill(t));
    }
    for (const t of kTemplates.dts) add('.d.ts', fill(t));
  }
  return cases;
}

// Tokens that may follow a name, each as it is written after one (`\n` is
// a line break, so `K\n!x` is the name, a line break, then `!x`), and the
// positions a name followed by them may stand in: `S` is the name and its
// follower. `ts` positions are TypeScript only (types, members with types).
const kFollowers = [
  '[0]', '[0] = 1', '(0)', '()', '.x', '?.x', '?.[0]', '?.()', '!', '!.x', '![0]', '!(0)', '= 1', '??= 1',
  '||= 1', '+= 1', ': T', ': T = 1', '?: T', '?', '? 1 : 2', '<T>', '<T>(0)', '< 1', '> 1', '>= 1', '<<T>() => T>()',
  ', y', '\n', '\n!x', '\n(0)', '\n[0]', '\n<T>(0)', '\n++y', '\n= 1', '\n: T', '\n?.x', '\n`t`', '=> 0',
  '\n=> 0', ' as T', ' satisfies T', ' in o', ' of o', ' instanceof C', ';', '++', '`t`', '{}', '*', '/ 1', ' x',
  ' x = 1', ' x: T', ' x()', ' {}', ' = (0)', ' = (x) : y => 0',
];
const kFollowPositions = {
  // expression
  js: [
    'x = S;', '(S);', 'f(S);', 'f(a, S);', '[S];', 'x = a ? S : b;', 'x = a ? b : S;', 'x = { a: S };',
    'x = `${S}`;', 'x = () => S;', 'x = a ? () => S : b;',
    // statement
    'S;', '{ S }', 'if (a) S;', 'l: S;', 'for (S;;);', 'for (S of o);', 'export default S;',
    // parameter
    'function f(S) {}', 'x = (S) => 0;', 'x = async (S) => 0;', 'class A { m(S) {} }', 'x = { m(S) {} };',
    // class member and object member
    'class A { S }', 'class A { S; y = 1 }', 'class A { static S }', 'x = { S };', 'x = { async S };',
  ],
  ts: [
    'class A { constructor(S) {} }', 'class A { private S }', 'abstract class A { abstract S }',
    'let x: S;', 'type T = S;', 'let x: (S) => 0;', 'let x: { S };', 'let x: [S];', 'interface I { S }',
    'let x: T<S>;', 'function f(): S {}', 'declare function f(S): void;',
  ],
};

// Every contextual keyword followed by every follower in every position:
// [ext, text] pairs in a fixed order (JavaScript positions as .js and .ts,
// TypeScript ones as .ts; with `everyKind`, JavaScript ones also as .jsx,
// .mjs and .cjs and all of them also as .tsx, .mts, .cts and .d.ts).
function followCases(everyKind = false) {
  const jsExts = everyKind ? ['.js', '.jsx', '.mjs', '.cjs', '.ts', '.tsx', '.mts', '.cts', '.d.ts'] : ['.js', '.ts'];
  const tsExts = everyKind ? ['.ts', '.tsx', '.mts', '.cts', '.d.ts'] : ['.ts'];
  const cases = [];
  for (const k of kKeywords) {
    for (const f of kFollowers) {
      const s = k + f;
      for (const t of kFollowPositions.js) {
        const text = t.replace('S', s);
        for (const ext of jsExts) cases.push([ext, text]);
      }
      for (const t of kFollowPositions.ts) {
        const text = t.replace('S', s);
        for (const ext of tsExts) cases.push([ext, text]);
      }
    }
  }
  return cases;
}

// ---------------------------------------------------------------- verdict

function babelAccepts(text, jsx) {
  try {
    babelParser.parse(text, { sourceType: 'unambiguous', plugins: jsx ? ['jsx'] : [], errorRecovery: false });
    return true;
  } catch (e) {
    if (e instanceof SyntaxError || e.code) return false;
    throw e;
  }
}

// Whether the reference reads `text` as a file ending in `ext` without a
// syntax error: TypeScript's parser for the TypeScript family, Babel for
// JavaScript (a .js file with JSX as well, as the product retries it).
function referenceAccepts(text, ext) {
  if (tsKindForPath('case' + ext)) return tsParse(text, 'case' + ext).accepted;
  if (ext === '.jsx') return babelAccepts(text, true);
  return babelAccepts(text, false) || babelAccepts(text, true);
}

// Whether both references read `text` as a file ending in `ext` without a
// syntax error: TypeScript's parser (with the script kind of the
// extension) and @babel/parser (with the typescript plugin for the
// TypeScript family, JSX for .jsx and .tsx; a .js text with or without JSX,
// as the product retries it).
function bothReferencesAccept(text, ext) {
  return referencesVerdict(text, ext).accepted;
}

// The same verdict with the reason of a refusal: { accepted, message }, the
// message naming the reference that refused first ("typescript 1:5 ...",
// "babel ..."). `name` is the file name handed to TypeScript (its kind
// comes from the name).
function referencesVerdict(text, ext, name = 'case' + ext) {
  const tsKind = tsKindForPath(name);
  if (tsKind) {
    const r = tsParse(text, name);
    if (!r.accepted) return { accepted: false, message: 'typescript ' + r.message };
    const plugins = [tsKind.declaration ? ['typescript', { dts: true }] : 'typescript'];
    if (ext === '.tsx') plugins.push('jsx');
    const b = babelWith(text, plugins, ext);
    return b === null ? { accepted: true, message: null } : { accepted: false, message: 'babel ' + b };
  }
  let first = null;
  for (const jsx of ext === '.jsx' ? [true] : [false, true]) {
    const t = tsJsVerdict(text, jsx);
    const b = t === null ? babelWith(text, jsx ? ['jsx'] : [], ext) : null;
    if (t === null && b === null) return { accepted: true, message: null };
    if (first === null) first = t !== null ? 'typescript ' + t : 'babel ' + b;
  }
  return { accepted: false, message: first };
}

// null when Babel parses `text`, else its message.
function babelWith(text, plugins, ext) {
  const options = { plugins, errorRecovery: false };
  if (ext === '.mjs' || ext === '.mts') {
    options.sourceType = 'module';
  } else if (ext === '.cjs') {
    options.sourceType = 'commonjs';
  } else if (ext === '.cts') {
    // TypeScript takes import and export in .cts files (it compiles them to
    // require() and exports), but they stay CommonJS: no top-level await.
    options.sourceType = 'script';
    options.allowReturnOutsideFunction = true;
    options.allowImportExportEverywhere = true;
  } else {
    options.sourceType = 'unambiguous';
  }
  try {
    babel.parse(text, options);
    return null;
  } catch (e) {
    if (e instanceof SyntaxError || e.code) return e.message;
    throw e;
  }
}

// null when TypeScript's parser reads `text` as JavaScript, else "line:col message".
function tsJsVerdict(text, jsx) {
  const sf = ts.createSourceFile(jsx ? 'case.jsx' : 'case.js', text,
                                 { languageVersion: ts.ScriptTarget.Latest, jsDocParsingMode: ts.JSDocParsingMode.ParseNone },
                                 false, jsx ? ts.ScriptKind.JSX : ts.ScriptKind.JS);
  const d = sf.parseDiagnostics[0];
  if (!d) return null;
  const { line, character } = sf.getLineAndCharacterOfPosition(d.start);
  return `${line + 1}:${character + 1} ${ts.flattenDiagnosticMessageText(d.messageText, ' ')}`;
}

// Texts the reference accepts that are not parity failures: JavaScript
// early errors TypeScript's parser leaves to its checker (the product may
// give up on them, as a JavaScript engine would). Each rule is a test on the
// text and the reason it is left out.
const kExcluded = [
  {
    why: '`await` as a name in the parameters of an arrow inside async code (`async function f() { (a = await) => a }`): ' +
         'a JavaScript early error that TypeScript reports from its checker; tessaron reads `await` there as the operator',
    test: (text) => /\basync\b/.test(text) && /\((?:[^()]*\b)?await\b[^()]*\)\s*(?::[^=]*)?=>/.test(text),
  },
  {
    why: '`for (let of x)`: a JavaScript early error (a for-of head may not start with `let`) that TypeScript ' +
         'reports from its checker',
    test: (text) => /\bfor\s*\(\s*let\s+of\b/.test(text),
  },
  {
    why: 'a modifier of class members or parameters before a declaration (`export public const x = 1`, ' +
         '`private module "m" {}`): TypeScript\'s parser takes any modifier before any declaration and its ' +
         'checker refuses the misplaced ones',
    test: (text) => {
      // The misplaced modifiers (with others after them), then a declaration
      // keyword that is not a member's name (`private type: T`).
      const mods = '(?:public|private|protected|readonly|static|override|accessor|abstract|async|declare)';
      const decl = '(?:const|var|let|function|class|enum|interface|type|namespace|module|global|import|using)\\b(?!\\s*[:?(=;!<,)])';
      return new RegExp('\\b(?:(?:public|private|protected|readonly|static|override|accessor)(?:\\s+' + mods + ')*\\s+' +
                        decl + '|abstract\\s+(?!class\\b)' + decl + '|async\\s+(?!function\\b)' + decl + ')').test(text);
    },
  },
  {
    why: 'a declaration list without a name (`const;`, `{ var }`): TypeScript\'s parser reads an empty list and ' +
         'its checker refuses it',
    test: (text) => /\b(const|var|let)\s*(;|\}|$)/.test(text),
  },
  {
    why: 'a line break before `=>` (`(a` then a new line and `=> a)`): a JavaScript syntax error that TypeScript\'s parser does not ' +
         'report (Babel does)',
    test: (text) => /\n\s*=>/.test(text),
  },
  {
    why: 'an interface extending, or a class implementing, something else than a name (`interface I extends (A) {}`, ' +
         '`class A implements (B) {}`): TypeScript\'s parser reads an expression there and its checker asks for a name',
    test: (text) => /\binterface\s[^{]*\bextends\b[^{]*\(/.test(text) || /\bimplements\b[^{]*\(/.test(text),
  },
  {
    why: '`yield x` outside a generator: TypeScript\'s parser reads a yield expression wherever a word or a literal ' +
         'follows on the line, and its checker refuses it',
    test: (text) => /\byield[ \t]+[\w$'"`]/.test(text) && !/\bfunction\s*\*|\*\s*[\w$]+\s*\(/.test(text),
  },
  {
    why: 'a module specifier that is not a string (`import {} from! "m"`, `from<T> "m"`): TypeScript\'s parser ' +
         'reads any expression there for its recovery and its checker asks for a string',
    test: (text) => /\bfrom\s*(?:!|<[^<>]*>)\s*['"]/.test(text),
  },
];

function exclusionOf(text, ext) {
  for (const rule of kExcluded) if (rule.test(text, ext)) return rule;
  return null;
}

// ---------------------------------------------------------------- mutation

// A small seeded generator (mulberry32): the same seed gives the same cases.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The names of `text` (identifiers and contextual keywords) as [start, end]
// pairs, by TypeScript's scanner (without the parser's rescans, so a regular
// expression may be read as other tokens: a mutation there is only wasted).
function nameTokens(text, jsx) {
  const scanner = ts.createScanner(ts.ScriptTarget.Latest, true, jsx ? ts.LanguageVariant.JSX : ts.LanguageVariant.Standard, text);
  const names = [];
  for (let kind = scanner.scan(); kind !== ts.SyntaxKind.EndOfFileToken; kind = scanner.scan()) {
    if (kind === ts.SyntaxKind.Identifier ||
        (kind >= ts.SyntaxKind.FirstContextualKeyword && kind <= ts.SyntaxKind.LastContextualKeyword)) {
      names.push([scanner.getTokenStart(), scanner.getTokenEnd()]);
    }
  }
  return names;
}

// Edits of one name: each takes the name's text and returns its
// replacement. `ts` edits apply to the TypeScript family only, `angle` not
// to files with JSX.
const kEdits = [
  { name: 'keyword', apply: (w, pick) => pick(kKeywords) },
  { name: 'parens', apply: (w) => '(' + w + ')' },
  { name: 'newline-before', apply: (w) => '\n' + w },
  { name: 'newline-after', apply: (w) => w + '\n' },
  { name: 'as', ts: true, apply: (w) => '(' + w + ' as T)' },
  { name: 'as-bare', ts: true, apply: (w) => w + ' as T' },
  { name: 'satisfies', ts: true, apply: (w) => '(' + w + ' satisfies T)' },
  { name: 'non-null', ts: true, apply: (w) => w + '!' },
  { name: 'assert', ts: true, angle: true, apply: (w) => '(<T>' + w + ')' },
  { name: 'type-args', ts: true, apply: (w) => w + '<T>' },
];

// Splices around the tokens where TypeScript reads by trial: a conditional's
// `?` and `:`, an arrow's `=>`, and line breaks. Each inserts its text just
// before or just after the token.
const kSplices = [
  '(x)', '(x) ', ' x => x ', ' (x): T => x ', ' (x) : y => 0 ', '\n', '\n!', '!', ' as T ', '<T>', ' <T>(x) => x ',
  ' ? x : ', ' ? (x) : ', ': T ', ' => x ', '(', ')', ' async ', ' async (x) => x ', ' readonly ', ' out ',
  ' [0] ', ' ?? x ', ' = x ', ' x < y ', ' , ',
];

// The `?`, `:` and `=>` tokens and the line breaks of `text`, as offsets.
function splicePoints(text, jsx) {
  const scanner = ts.createScanner(ts.ScriptTarget.Latest, false, jsx ? ts.LanguageVariant.JSX : ts.LanguageVariant.Standard, text);
  const points = [];
  for (let kind = scanner.scan(); kind !== ts.SyntaxKind.EndOfFileToken; kind = scanner.scan()) {
    if (kind === ts.SyntaxKind.QuestionToken || kind === ts.SyntaxKind.ColonToken ||
        kind === ts.SyntaxKind.EqualsGreaterThanToken) {
      points.push(scanner.getTokenStart(), scanner.getTokenEnd());
    } else if (kind === ts.SyntaxKind.NewLineTrivia) {
      points.push(scanner.getTokenStart());
    }
  }
  return points;
}

// Splices one to three of kSplices into `text` at random points of
// splicePoints. Returns { text, edits } or null when there is none.
function splice(text, ext, rand) {
  const points = splicePoints(text, ext === '.jsx' || ext === '.tsx');
  if (!points.length) return null;
  const pick = (list) => list[Math.floor(rand() * list.length)];
  const count = 1 + Math.floor(rand() * 3);
  const chosen = new Map();
  for (let i = 0; i < count; i++) chosen.set(pick(points), pick(kSplices));
  let out = text;
  const applied = [];
  for (const [at, piece] of [...chosen].sort((a, b) => b[0] - a[0])) {
    out = out.slice(0, at) + piece + out.slice(at);
    applied.push('splice ' + JSON.stringify(piece));
  }
  return { text: out, edits: applied.reverse() };
}

// Mutates `text` (a file ending in `ext`) with one to three edits of random
// names. Returns { text, edits } or null when the file has no names.
function mutate(text, ext, rand) {
  const jsx = ext === '.jsx' || ext === '.tsx' || ext === '.js';
  const names = nameTokens(text, ext === '.jsx' || ext === '.tsx');
  if (!names.length) return null;
  const isTs = tsKindForPath('case' + ext) !== null;
  const edits = kEdits.filter((e) => (!e.ts || isTs) && (!e.angle || !jsx));
  const pick = (list) => list[Math.floor(rand() * list.length)];
  const count = 1 + Math.floor(rand() * 3);
  const chosen = new Map();
  for (let i = 0; i < count; i++) chosen.set(pick(names), pick(edits));
  const ordered = [...chosen].sort((a, b) => b[0][0] - a[0][0]);
  let out = text;
  const applied = [];
  for (const [[start, end], edit] of ordered) {
    const word = out.slice(start, end);
    out = out.slice(0, start) + edit.apply(word, pick) + out.slice(end);
    applied.push(edit.name);
  }
  return { text: out, edits: applied.reverse() };
}

// ---------------------------------------------------------------- reduction

// Removes chunks of `parts` (halves, quarters, ... single parts) while
// `fails(parts.join(''))` holds; returns the smallest list it reached.
// `budget` bounds the number of calls.
function reduceParts(parts, fails, budget) {
  let n = 2;
  while (parts.length >= 2 && budget.left > 0) {
    const size = Math.ceil(parts.length / n);
    let removed = false;
    for (let i = 0; i < parts.length && budget.left > 0; i += size) {
      const candidate = parts.slice(0, i).concat(parts.slice(i + size));
      budget.left--;
      if (candidate.length && fails(candidate.join(''))) {
        parts = candidate;
        n = Math.max(n - 1, 2);
        removed = true;
        break;
      }
    }
    if (!removed) {
      if (size === 1) break;
      n = Math.min(n * 2, parts.length);
    }
  }
  return parts;
}

// The smallest text found that still `fails`: lines first, then tokens
// (each with the trivia before it).
function reduce(text, fails, maxCalls = 3000) {
  const budget = { left: maxCalls };
  const lines = text.split(/(?<=\n)/);
  let best = reduceParts(lines, fails, budget).join('');
  const scanner = ts.createScanner(ts.ScriptTarget.Latest, false, ts.LanguageVariant.Standard, best);
  const tokens = [];
  let last = 0;
  for (let kind = scanner.scan(); kind !== ts.SyntaxKind.EndOfFileToken; kind = scanner.scan()) {
    if (kind === ts.SyntaxKind.WhitespaceTrivia || kind === ts.SyntaxKind.NewLineTrivia) continue;
    const end = scanner.getTokenEnd();
    tokens.push(best.slice(last, end));
    last = end;
  }
  if (last < best.length) tokens.push(best.slice(last));
  if (tokens.join('') === best) best = reduceParts(tokens, fails, budget).join('');
  return best.trim() && fails(best.trim()) ? best.trim() : best;
}

module.exports = {
  kKeywords, kTemplates, kFollowers, kFollowPositions, kExcluded, gridCases, followCases, referenceAccepts,
  bothReferencesAccept, referencesVerdict, exclusionOf, random, mutate, splice, splicePoints, nameTokens, reduce, reduceParts,
};
