#!/usr/bin/env node
'use strict';
// Conformance runner for tessaron's parser (dev only).
//
//   node run.js [--parser PATH] [--suite all|test262|corpus|typescript|outside|babel]
//               [--fixtures DIR] [--out DIR] [--jobs N]
//
// test262: every case of the npm package `test262-parser-tests` through
//   `tessaron-parse --facts` (kind from the name: *.module.js are modules,
//   the rest scripts; JSX off). pass/ and pass-explicit/ must give `ok` and
//   the facts of the reference's tree, fail/ and early/ must be rejected
//   (`gave-up` or `diagnostics`).
// corpus: every .js/.mjs/.cjs/.jsx file of the installed npm packages (the
//   pinned list in package.json, versions fixed by package-lock.json) that
//   the reference parser (acorn + acorn-jsx) accepts must be accepted by
//   `tessaron-parse --source-facts` with the kind its path calls for, and
//   the checker's parse path must build the same tree and give the same
//   multiset of facts as the reference's tree.
// typescript: the same for every .ts/.tsx/.mts/.cts file (declaration files
//   included) against TypeScript's own parser.
// outside: every .ts/.tsx/.mts/.cts file (declaration files included) of the
//   packages of outside/package.json (popular packages beyond the corpus,
//   versions fixed by outside/package-lock.json; packages the corpus already
//   holds at the same version are left out), judged by both references:
//   TypeScript's parser and @babel/parser with the typescript plugin must
//   accept a file for it to count, and its facts are TypeScript's.
// babel: Babel's parser fixtures (the directory
//   packages/babel-parser/test/fixtures of a checkout of Babel, given with
//   --fixtures; not on npm, so not run in CI) filtered to standard syntax:
//   no plugins but jsx and typescript, no options that change the grammar,
//   no fixtures of Flow, proposals, placeholders, V8 intrinsics or tokens.
//   Each input file goes by its extension; both references must accept it;
//   the facts are TypeScript's for its files and acorn's for JavaScript that
//   acorn reads (else only acceptance counts).
// Writes snapshots/test262.snap.md, corpus.snap.md, typescript.snap.md,
// outside.snap.md and babel.snap.md: counts and sorted failure lists,
// nothing that changes from run to run.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { referenceParse, tryParse } = require('./lib/reference');
const { extractFacts } = require('./lib/facts');
const { runTessaron, describe } = require('./lib/tessaron');
const ts = require('typescript');
const { tsKindForPath, tsParse, extractTsFacts } = require('./lib/ts_facts');
const { referencesVerdict } = require('./lib/differential');

const kHere = __dirname;
const kModules = path.join(kHere, 'node_modules');
const kOutside = path.join(kHere, 'outside');
const kSuites = ['all', 'test262', 'corpus', 'typescript', 'outside', 'babel'];
const kTest262 = 'test262-parser-tests';
const kExtensions = new Set(['.js', '.mjs', '.cjs', '.jsx']);
const kTsExtensions = new Set(['.ts', '.tsx', '.mts', '.cts']);
// How many files one tessaron-parse process gets.
const kBatch = 500;

function usage(message) {
  if (message) process.stderr.write('run.js: ' + message + '\n');
  process.stderr.write('usage: node run.js [--parser PATH] [--suite ' + kSuites.join('|') + '] [--fixtures DIR] ' +
                       '[--out DIR] [--jobs N]\n');
  process.exit(2);
}

function parseArgs(argv) {
  const opts = {
    parser: path.resolve(kHere, '../../build/tessaron-parse'),
    suite: 'all',
    out: path.join(kHere, 'snapshots'),
    jobs: Math.max(1, Math.min(2, os.cpus().length)),
    fixtures: null,
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => { if (i + 1 >= argv.length) usage(arg + ' needs a value'); return argv[++i]; };
    if (arg === '--parser') opts.parser = path.resolve(value());
    else if (arg === '--suite') opts.suite = value();
    else if (arg === '--out') opts.out = path.resolve(value());
    else if (arg === '--fixtures') opts.fixtures = path.resolve(value());
    else if (arg === '--jobs') opts.jobs = Math.max(1, Number(value()) || 1);
    else usage('unknown argument ' + arg);
  }
  if (!kSuites.includes(opts.suite)) usage('unknown suite ' + opts.suite);
  if (opts.suite === 'babel' && !opts.fixtures) usage('--suite babel needs --fixtures DIR');
  return opts;
}

function versionOf(pkg) {
  return require(path.join(kModules, pkg, 'package.json')).version;
}

const byCodeUnits = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
const yieldToLoop = () => new Promise((resolve) => setImmediate(resolve));

// ---------------------------------------------------------------- reasons

// Counts failure reasons so the most common ones stand first: a list of
// "- N× reason" lines, by count and then by text.
class ReasonCounter {
  constructor() { this.counts = new Map(); }
  add(reason) { this.counts.set(reason, (this.counts.get(reason) || 0) + 1); }
  lines() {
    return [...this.counts]
      .sort((a, b) => b[1] - a[1] || byCodeUnits(a[0], b[0]))
      .map(([reason, n]) => `- ${n}× ${reason}`);
  }
}

// The reason of a result without its position, so equal causes group.
function reasonOf(result) {
  if (result.status === 'crash') return 'crash: ' + result.message;
  return result.status + ': ' + result.message;
}

// A case's source on one line for the failure list: whitespace runs become
// one space, at most 80 characters, as a JSON string.
function excerpt(text) {
  const flat = text.replace(/\s+/g, ' ').trim();
  const chars = Array.from(flat);
  return JSON.stringify(chars.length > 80 ? chars.slice(0, 80).join('') + '…' : flat);
}

// ---------------------------------------------------------------- test262

async function runTest262(opts) {
  const root = path.join(kModules, kTest262);
  const groups = [
    { dir: 'pass', wantOk: true, label: 'pass' },
    { dir: 'pass-explicit', wantOk: true, label: 'pass-explicit' },
    { dir: 'fail', wantOk: false, label: 'fail rejected' },
    { dir: 'early', wantOk: false, label: 'early rejected' },
  ];
  const byKind = { module: [], script: [] };
  for (const g of groups) {
    g.files = fs.readdirSync(path.join(root, g.dir)).filter((f) => f.endsWith('.js')).sort(byCodeUnits);
    for (const f of g.files) {
      byKind[f.endsWith('.module.js') ? 'module' : 'script'].push(path.join('node_modules', kTest262, g.dir, f));
    }
  }
  const results = new Map();
  for (const kind of ['script', 'module']) {
    const r = await runTessaron(opts.parser, ['--facts', '--kind=' + kind, '--jsx=off'], byKind[kind],
                                { cwd: kHere, jobs: opts.jobs, batchSize: kBatch });
    for (const [k, v] of r) results.set(k, v);
  }

  const lines = [];
  const sections = [];
  const reference = [];
  const reasons = new ReasonCounter();
  for (const g of groups) {
    let good = 0;
    let refGood = 0;
    let agree = 0;
    const failures = [];
    const differ = [];
    for (const f of g.files) {
      const rel = path.join('node_modules', kTest262, g.dir, f);
      const result = results.get(rel);
      const text = fs.readFileSync(path.join(kHere, rel), 'utf8');
      const refAst = tryParse(text, {
        sourceType: f.endsWith('.module.js') ? 'module' : 'script', jsxOn: false, allowReturn: false,
      });
      const refOk = refAst !== null;
      if (refOk === g.wantOk) refGood++;
      const ok = g.wantOk ? result.status === 'ok'
                          : result.status === 'gave-up' || result.status === 'diagnostics';
      if (ok && g.wantOk && refOk) {
        const diff = compareFacts(extractFacts(refAst, text), result.body);
        if (diff === null) agree++;
        else differ.push(`- ${g.dir}/${f}: ${diff.text} ${excerpt(text)}`);
      }
      if (ok) { good++; continue; }
      if (g.wantOk) {
        failures.push(`- ${g.dir}/${f}: ${describe(result)}`);
        reasons.add(reasonOf(result));
      } else {
        const also = refOk ? ' (the reference accepts it too)' : '';
        failures.push(`- ${g.dir}/${f}: ${describe(result)}${also} ${excerpt(text)}`);
      }
    }
    lines.push(`${g.label}: ${good}/${g.files.length}`);
    if (g.wantOk) lines.push(`${g.label} facts agree: ${agree}/${g.files.length}`);
    reference.push(`${g.label} ${refGood}/${g.files.length}`);
    sections.push(`## ${g.dir}: ${g.wantOk ? 'not parsed cleanly' : 'not rejected'} (${failures.length})`, '');
    if (failures.length) sections.push(...failures, '');
    if (g.wantOk) {
      sections.push(`## ${g.dir}: facts differ from the reference (${differ.length})`, '');
      if (differ.length) sections.push(...differ, '');
    }
  }
  const doc = [
    `# test262-parser-tests ${versionOf(kTest262)}`,
    '',
    'Each case through `tessaron-parse --facts --kind=module|script --jsx=off`',
    '(`*.module.js` are modules). pass/ and pass-explicit/ must give `ok` and',
    'the facts of the reference\'s tree; fail/ and early/ must give `gave-up`',
    'or `diagnostics`.',
    '',
    ...lines,
    '',
    `For comparison, acorn ${versionOf('acorn')}: ${reference.join(', ')}.`,
    '',
    `## Why valid cases fail, most common first (${reasons.counts.size})`,
    '',
    ...(reasons.counts.size ? [...reasons.lines(), ''] : []),
    ...sections,
  ];
  return doc.join('\n').replace(/\n+$/, '\n');
}

// ---------------------------------------------------------------- corpus

// Every file below node_modules with one of `extensions` (the test262 cases
// excepted; links are not followed), as sorted paths relative to this
// directory. ".d.ts" and the like end in ".ts", so they count as ".ts" here.
function walkModules(extensions, root = kModules, skip = () => false) {
  const found = [];
  const stack = [root];
  while (stack.length) {
    const dir = stack.pop();
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        if (dir === kModules && (entry.name === kTest262 || entry.name === '.bin')) continue;
        if (skip(full)) continue;
        stack.push(full);
      } else if (entry.isFile() && extensions.has(path.extname(entry.name))) {
        found.push(path.relative(kHere, full));
      }
    }
  }
  return found.sort(byCodeUnits);
}

// Compares two fact lists as multisets. Returns null when they agree, else
// { text, kinds }: counts and the first missing/extra fact in byte order, and
// the sorted kinds of difference ("facts: missing call member", ...).
function compareFacts(want, got) {
  const counts = new Map();
  for (const f of want) counts.set(f, (counts.get(f) || 0) + 1);
  for (const f of got) counts.set(f, (counts.get(f) || 0) - 1);
  const missing = [];
  const extra = [];
  for (const [f, n] of counts) {
    for (let i = 0; i < n; i++) missing.push(f);
    for (let i = 0; i < -n; i++) extra.push(f);
  }
  if (!missing.length && !extra.length) return null;
  const offset = (f) => Number(f.split(' ')[1]);
  const first = (list) => list.sort((a, b) => offset(a) - offset(b) || byCodeUnits(a, b))[0];
  const kindOf = (f) => /^(\w+) \d+(?: (id|member|other)\b)?/.exec(f).slice(1).filter(Boolean).join(' ');
  const kinds = new Set();
  for (const f of missing) kinds.add('facts: missing ' + kindOf(f));
  for (const f of extra) kinds.add('facts: extra ' + kindOf(f));
  let text = `${missing.length} missing, ${extra.length} extra`;
  if (missing.length) text += `; missing \`${first(missing)}\``;
  if (extra.length) text += `; extra \`${first(extra)}\``;
  return { text, kinds: [...kinds].sort(byCodeUnits) };
}

function displayName(rel) {
  return rel.split(path.sep).join('/').replace(/^(?:outside\/)?node_modules\//, '');
}

// Runs `files` through `tessaron-parse --source-facts` (the status of the
// full parse, the facts of the checker's parse path) while `reference`
// parses each text here. `reference(rel, text)` returns { facts, group,
// locate } for a text it accepts (group: a label the counts are kept under;
// locate, optional: names the construct at a "line:col" of the tool's, so
// rejections group by what the tool stumbled on) or { error } for one it
// rejects. Files are counted per `kindOf(rel)`.
// `cwd`: the directory the paths are relative to. A reference may give
// `facts: null` (none to compare): the file then counts for acceptance and
// the tree paths only.
async function compareWithReference(opts, files, reference, kindOf, cwd = kHere) {
  const total = () => ({ files: 0, bytes: 0, refOk: 0, accepted: 0, agree: 0, facts: 0, compared: 0 });
  const stats = total();
  const kinds = new Map();
  const groups = new Map();
  const lists = { notAccepted: [], pathsDiffer: [], factsDiffer: [], withDiagnostics: [], refRejects: [] };
  const reasons = new ReasonCounter();

  for (let start = 0; start < files.length; start += kBatch) {
    const batch = files.slice(start, start + kBatch);
    // The tool works on this batch while the reference side runs here.
    const pending = runTessaron(opts.parser, ['--source-facts'], batch, { cwd, jobs: 1, batchSize: kBatch });
    const want = new Map();
    for (const rel of batch) {
      await yieldToLoop();
      const bytes = fs.readFileSync(path.join(cwd, rel));
      const kind = kindOf(rel);
      if (!kinds.has(kind)) kinds.set(kind, total());
      for (const s of [stats, kinds.get(kind)]) { s.files++; s.bytes += bytes.length; }
      const text = bytes.toString('utf8');
      if (Buffer.byteLength(text) !== bytes.length) {
        lists.refRejects.push(`- ${displayName(rel)}: not valid UTF-8`);
        continue;
      }
      const ref = reference(rel, text);
      if (ref.error) {
        lists.refRejects.push(`- ${displayName(rel)}: ${ref.error}`);
        continue;
      }
      groups.set(ref.group, (groups.get(ref.group) || 0) + 1);
      want.set(rel, ref);
    }
    const results = await pending;
    for (const rel of batch) {
      const ref = want.get(rel);
      if (!ref) continue;
      const facts = ref.facts;
      const counts = [stats, kinds.get(kindOf(rel))];
      for (const s of counts) {
        s.refOk++;
        if (facts !== null) { s.facts += facts.length; s.compared++; }
      }
      const result = results.get(rel);
      const name = displayName(rel);
      if (result.status !== 'ok' && result.status !== 'diagnostics') {
        const at = ref.locate && result.where ? ` [${ref.locate(result.where)}]` : '';
        lists.notAccepted.push(`- ${name}: ${describe(result)}${at}`);
        reasons.add(reasonOf(result) + at);
        continue;
      }
      for (const s of counts) s.accepted++;
      if (result.status === 'diagnostics') lists.withDiagnostics.push(`- ${name}: ${describe(result)}`);
      if (result.pathsDiffer) {
        lists.pathsDiffer.push(`- ${name}`);
        reasons.add('parse_source builds another tree than the full parse');
      }
      const diff = facts === null ? null : compareFacts(facts, result.body);
      if (facts !== null && diff === null && !result.pathsDiffer) {
        for (const s of counts) s.agree++;
      } else if (diff !== null) {
        lists.factsDiffer.push(`- ${name}: ${diff.text}`);
        for (const kind of diff.kinds) reasons.add(kind);
      }
    }
  }
  const section = (title, list) => [`## ${title} (${list.length})`, '', ...(list.length ? [...list, ''] : [])];
  const groupText = [...groups].sort((a, b) => byCodeUnits(a[0], b[0])).map(([g, n]) => `${g} ${n}`).join(', ');
  return {
    stats,
    kinds,
    counts: [
      `files: ${stats.files} (${stats.bytes} bytes)`,
      `reference accepts: ${stats.refOk}/${stats.files}` + (groupText ? ` (${groupText})` : ''),
      `accepted: ${stats.accepted}/${stats.refOk}`,
      `facts agree: ${stats.agree}/${stats.compared} (${stats.facts} reference facts)`,
    ],
    sections: [
      ...section('Reasons, most common first (files per reason)', reasons.lines()),
      ...section('Rejected (the reference accepts)', lists.notAccepted),
      ...section('parse_source builds another tree than the full parse', lists.pathsDiffer),
      ...section('Facts differ', lists.factsDiffer),
      ...section('Accepted with diagnostics (the reference reports none)', lists.withDiagnostics),
      ...section('Not compared: the reference rejects', lists.refRejects),
    ],
  };
}

async function runCorpus(opts) {
  const files = walkModules(kExtensions);
  const reference = (rel, text) => {
    const parsed = referenceParse(text, path.extname(rel));
    if (!parsed) return { error: referenceError(text, path.extname(rel)) };
    return { facts: extractFacts(parsed.ast, text), group: parsed.goal };
  };
  const run = await compareWithReference(opts, files, reference, () => 'js');
  const doc = [
    '# Corpus: real JavaScript and JSX from the pinned npm packages',
    '',
    'Every .js/.mjs/.cjs/.jsx file below node_modules (test262 cases excepted;',
    'versions fixed by package-lock.json), through `tessaron-parse --source-facts`',
    '(the kind its path calls for; status of the full parse, facts of the',
    'checker\'s parse path, which must build the same tree), against acorn',
    versionOf('acorn') + ' + acorn-jsx ' + versionOf('acorn-jsx') + '.',
    '',
    ...run.counts,
    '',
    ...run.sections,
  ];
  return doc.join('\n').replace(/\n+$/, '\n');
}

// ---------------------------------------------------------------- typescript

// The kinds of the innermost two nodes of TypeScript's tree that hold the
// token at `where` ("line:col", the column in UTF-8 bytes), as
// "Parent > Node"; "SourceFile" when no node holds it.
function nodesAt(sourceFile, text, where) {
  const [line, col] = where.split(':').map(Number);
  const starts = sourceFile.getLineStarts();
  if (line < 1 || line > starts.length) return 'SourceFile';
  const lineStart = starts[line - 1];
  const lineText = text.slice(lineStart, line < starts.length ? starts[line] : text.length);
  const pos = lineStart + Buffer.from(lineText, 'utf8').subarray(0, col - 1).toString('utf8').length;
  const chain = [];
  let node = sourceFile;
  for (;;) {
    let next = null;
    ts.forEachChild(node, (c) => {
      if (!next && c.getStart(sourceFile) <= pos && pos < c.end) next = c;
    });
    if (!next) break;
    chain.push(ts.SyntaxKind[next.kind]);
    node = next;
  }
  return chain.slice(-2).join(' > ') || 'SourceFile';
}

async function runTypeScript(opts) {
  const files = walkModules(kTsExtensions).filter((rel) => tsKindForPath(rel) !== null);
  const reference = (rel, text) => {
    const r = tsParse(text, rel);
    if (!r.accepted) return { error: r.message };
    return {
      facts: extractTsFacts(r.sourceFile, text),
      group: r.kind.label,
      locate: (where) => nodesAt(r.sourceFile, text, where),
    };
  };
  const kindOf = (rel) => tsKindForPath(rel).label;
  const run = await compareWithReference(opts, files, reference, kindOf);
  const order = ['.ts', '.tsx', '.mts', '.cts', '.d.ts', '.d.mts', '.d.cts'];
  const rank = (k) => (order.includes(k) ? order.indexOf(k) : order.length);
  const table = [
    '| kind | files | bytes | reference accepts | accepted | facts agree |',
    '|---|---:|---:|---:|---:|---:|',
    ...[...run.kinds].sort((a, b) => rank(a[0]) - rank(b[0]) || byCodeUnits(a[0], b[0]))
      .map(([k, s]) => `| ${k} | ${s.files} | ${s.bytes} | ${s.refOk} | ${s.accepted} | ${s.agree} |`),
  ];
  const doc = [
    '# TypeScript: .ts, .tsx, .mts, .cts and declaration files from the pinned npm packages',
    '',
    'Every TypeScript-family file below node_modules (versions fixed by',
    'package-lock.json), through `tessaron-parse --source-facts` (the kind its',
    'name calls for; status of the full parse, facts of the checker\'s parse',
    'path, which must build the same tree), against typescript ' + versionOf('typescript'),
    '(`createSourceFile` with the script kind the name calls for; a file is',
    'accepted when it has no syntax diagnostics).',
    '',
    ...run.counts,
    '',
    ...table,
    '',
    ...run.sections,
  ];
  return doc.join('\n').replace(/\n+$/, '\n');
}

// The reference's message for a text it rejects, from the goal that the
// extension makes the most likely one.
function referenceError(text, ext) {
  const { Parser } = require('acorn');
  const jsx = require('acorn-jsx');
  const parser = ext === '.jsx' ? Parser.extend(jsx()) : Parser;
  try {
    parser.parse(text, {
      ecmaVersion: 'latest', sourceType: ext === '.cjs' ? 'script' : 'module',
      allowHashBang: true, allowReturnOutsideFunction: ext === '.cjs', preserveParens: true,
    });
  } catch (e) {
    return e.message;
  }
  return 'rejected';
}

// ---------------------------------------------------------------- outside

// The name@version of the package a directory below node_modules holds,
// or null.
function packageId(dir) {
  try {
    const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
    return pkg.name && pkg.version ? pkg.name + '@' + pkg.version : null;
  } catch {
    return null;
  }
}

// The reference verdict of a TypeScript-family file for the suites judged
// by both references, with TypeScript's facts.
function bothReferencesTs(rel, text) {
  const v = referencesVerdict(text, path.extname(rel), rel);
  if (!v.accepted) return { error: v.message };
  const r = tsParse(text, rel);
  return { facts: extractTsFacts(r.sourceFile, text), group: r.kind.label,
           locate: (where) => nodesAt(r.sourceFile, text, where) };
}

async function runOutside(opts) {
  const roots = path.join(kOutside, 'node_modules');
  if (!fs.existsSync(roots)) usage('outside/node_modules is missing: run `npm ci` in ' + kOutside);
  // What the corpus holds already is not counted twice.
  const inCorpus = new Set();
  for (const rel of walkPackages(kModules)) inCorpus.add(packageId(rel));
  const skip = (dir) => path.dirname(dir) !== dir && inCorpus.has(packageId(dir));
  const packages = walkPackages(roots).filter((dir) => !inCorpus.has(packageId(dir)));
  const files = walkModules(kTsExtensions, roots, skip).filter((rel) => tsKindForPath(rel) !== null);
  const run = await compareWithReference(opts, files, bothReferencesTs, (rel) => tsKindForPath(rel).label);
  const direct = Object.keys(require(path.join(kOutside, 'package.json')).devDependencies);
  const doc = [
    '# Outside: TypeScript sources and declarations of popular packages beyond the corpus',
    '',
    'Every .ts/.tsx/.mts/.cts file (declaration files included) below',
    'outside/node_modules (versions fixed by outside/package-lock.json; a',
    'package the corpus holds at the same version is left out), through',
    '`tessaron-parse --source-facts`, judged by both references: typescript',
    versionOf('typescript') + ' and @babel/parser ' + versionOf('@babel/parser') +
      ' (typescript plugin) must accept a file for',
    'it to count; the facts are TypeScript\'s.',
    '',
    `packages: ${packages.length} (${direct.length} named in outside/package.json, the rest their dependencies)`,
    ...run.counts,
    '',
    ...run.sections,
  ];
  return doc.join('\n').replace(/\n+$/, '\n');
}

// The package directories below a node_modules directory (scoped ones
// included, nested node_modules too).
function walkPackages(root) {
  const found = [];
  const stack = [root];
  while (stack.length) {
    const dir = stack.pop();
    let entries;
    try { entries = fs.readdirSync(dir, { withFileTypes: true }); } catch { continue; }
    for (const e of entries) {
      if (!e.isDirectory() || e.name === '.bin') continue;
      const full = path.join(dir, e.name);
      if (e.name.startsWith('@')) { stack.push(full); continue; }
      if (fs.existsSync(path.join(full, 'package.json'))) found.push(full);
      const nested = path.join(full, 'node_modules');
      if (fs.existsSync(nested)) stack.push(nested);
    }
  }
  return found.sort(byCodeUnits);
}

// ---------------------------------------------------------------- babel

// Fixture directories of syntax that is not standard JavaScript, JSX or
// TypeScript (or that tests Babel's own output, not its grammar).
const kBabelSkipped = new Set(['experimental', 'flow', 'placeholders', 'v8intrinsic', 'tokens', 'estree']);
// Options that change the grammar (or ask for what the references do not do).
const kBabelGrammarOptions = [
  'allowReturnOutsideFunction', 'allowAwaitOutsideFunction', 'allowImportExportEverywhere',
  'allowNewTargetOutsideFunction', 'allowSuperOutsideMethod', 'allowUndeclaredExports', 'allowYieldOutsideFunction',
  'errorRecovery', 'annexB', 'startLine', 'startColumn', 'startIndex', 'strictMode',
];
const kBabelInputs = new Set(['input.js', 'input.mjs', 'input.cjs', 'input.jsx', 'input.ts', 'input.tsx', 'input.mts',
                              'input.cts']);

// The input files of the standard-syntax fixtures below `root`, relative
// to it, sorted; with how many were left out.
function babelFixtures(root) {
  const found = [];
  let skipped = 0;
  const stack = [[root, {}]];
  while (stack.length) {
    const [dir, inherited] = stack.pop();
    let options = inherited;
    const file = path.join(dir, 'options.json');
    if (fs.existsSync(file)) {
      try {
        options = { ...inherited, ...JSON.parse(fs.readFileSync(file, 'utf8')) };
      } catch {
        options = { ...inherited, unreadable: true };
      }
    }
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, e.name);
      if (e.isDirectory()) {
        if (dir === root && kBabelSkipped.has(e.name)) continue;
        stack.push([full, options]);
      } else if (kBabelInputs.has(e.name)) {
        const plugins = (options.plugins || []).map((p) => (Array.isArray(p) ? p[0] : p));
        const standard = !options.unreadable && !options.throws && options.BABEL_8_BREAKING !== false &&
                         plugins.every((p) => p === 'jsx' || p === 'typescript') &&
                         !kBabelGrammarOptions.some((o) => options[o] !== undefined);
        if (standard) found.push(path.relative(root, full));
        else skipped++;
      }
    }
  }
  return { files: found.sort(byCodeUnits), skipped };
}

async function runBabel(opts) {
  const { files, skipped } = babelFixtures(opts.fixtures);
  const reference = (rel, text) => {
    if (tsKindForPath(rel)) return bothReferencesTs(rel, text);
    const ext = path.extname(rel);
    const v = referencesVerdict(text, ext, rel);
    if (!v.accepted) return { error: v.message };
    const parsed = referenceParse(text, ext);
    return { facts: parsed ? extractFacts(parsed.ast, text) : null, group: ext };
  };
  const kindOf = (rel) => tsKindForPath(rel) ? tsKindForPath(rel).label : path.extname(rel);
  const run = await compareWithReference(opts, files, reference, kindOf, opts.fixtures);
  const doc = [
    '# Babel\'s parser fixtures, standard syntax',
    '',
    'The input files of packages/babel-parser/test/fixtures in a checkout of',
    'Babel (not on npm: run with `--suite babel --fixtures DIR` where a',
    'checkout is at hand; CI compares the committed counts only). Left out:',
    'the fixtures of ' + [...kBabelSkipped].sort().join(', ') + '; those whose options ask for',
    'other plugins than jsx and typescript, for an error (`throws`), for Babel 7',
    'only or for a grammar option (' + kBabelGrammarOptions.join(', ') + ').',
    'Each file goes by its extension, through `tessaron-parse --source-facts`,',
    'judged by both references: typescript ' + versionOf('typescript') + ' and @babel/parser ' +
      versionOf('@babel/parser') + ' must',
    'accept it for it to count. Facts: TypeScript\'s for its files, acorn\'s for',
    'JavaScript that acorn reads.',
    '',
    `fixtures: ${files.length + skipped} input files, ${skipped} left out as not standard syntax`,
    ...run.counts,
    '',
    ...run.sections,
  ];
  return doc.join('\n').replace(/\n+$/, '\n');
}

// ---------------------------------------------------------------- main

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(path.join(kModules, kTest262))) {
    usage('node_modules is missing: run `npm ci` in ' + kHere);
  }
  if (!fs.existsSync(opts.parser)) usage('no parser at ' + opts.parser + ' (build tessaron-parse first)');
  fs.mkdirSync(opts.out, { recursive: true });
  if (opts.suite === 'all' || opts.suite === 'test262') {
    fs.writeFileSync(path.join(opts.out, 'test262.snap.md'), await runTest262(opts));
  }
  if (opts.suite === 'all' || opts.suite === 'corpus') {
    fs.writeFileSync(path.join(opts.out, 'corpus.snap.md'), await runCorpus(opts));
  }
  if (opts.suite === 'all' || opts.suite === 'typescript') {
    fs.writeFileSync(path.join(opts.out, 'typescript.snap.md'), await runTypeScript(opts));
  }
  if (opts.suite === 'all' || opts.suite === 'outside') {
    fs.writeFileSync(path.join(opts.out, 'outside.snap.md'), await runOutside(opts));
  }
  if (opts.suite === 'babel' || (opts.suite === 'all' && opts.fixtures)) {
    fs.writeFileSync(path.join(opts.out, 'babel.snap.md'), await runBabel(opts));
  }
}

main().catch((e) => {
  process.stderr.write('run.js: ' + (e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});
