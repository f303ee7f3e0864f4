#!/usr/bin/env node
'use strict';
// Agreement run (dev only): the built checker against the reference rules.
//
//   node run.js [--checker PATH] [--parser PATH] [--out DIR] [--corpus DIR] [--jobs N]
//
// Both sides get the corpus of tools/conformance (the root `node_modules`,
// walked from tools/conformance, so paths read node_modules/<pkg>/...) with
// a configuration that selects every source file and exempts none
// (--corpus names another folder holding a node_modules to compare on). The
// checker's report is compared with the reference's finding for finding
// (file, line, col, rule, severity, message, snippet, and the order of
// findings at one position). Every difference gets a reason; files the
// checker alone is missing findings for are put through `tessaron-parse
// --check` to tell "gives up" from "parses but misses".
// Writes snapshots/agreement.snap.md; the timings go to standard output only,
// so the snapshot never changes from run to run.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { sortViolations } = require('./lib/checker');
const { checkRootsParallel } = require('./lib/parallel');
const { kDefaultLists, kSelectAllConfig } = require('./lib/lists');

const kHere = __dirname;
let kCorpusDir = path.resolve(kHere, '..', 'conformance');
const kRoot = 'node_modules';
const kRules = ['banned-import-in-component', 'raw-db-call-in-component',
  'inline-query-in-component', 'raw-global-io-in-component'];
const kSnippetShown = 100;

function usage(message) {
  if (message) process.stderr.write('run.js: ' + message + '\n');
  process.stderr.write('usage: node run.js [--checker PATH] [--parser PATH] [--out DIR] [--corpus DIR] [--jobs N]\n');
  process.exit(2);
}

function parseArgs(argv) {
  const opts = {
    checker: path.resolve(kHere, '../../build/tessaron'),
    parser: path.resolve(kHere, '../../build/tessaron-parse'),
    out: path.join(kHere, 'snapshots'),
    jobs: Math.max(1, Math.min(2, os.cpus().length)),
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => { if (i + 1 >= argv.length) usage(arg + ' needs a value'); return argv[++i]; };
    if (arg === '--checker') opts.checker = path.resolve(value());
    else if (arg === '--parser') opts.parser = path.resolve(value());
    else if (arg === '--out') opts.out = path.resolve(value());
    else if (arg === '--corpus') kCorpusDir = path.resolve(value());
    else if (arg === '--jobs') opts.jobs = Math.max(1, Number(value()) || 1);
    else usage('unknown argument ' + arg);
  }
  return opts;
}

function fail(message) {
  process.stderr.write('run.js: ' + message + '\n');
  process.exit(1);
}

// ------------------------------------------------------------ the two sides

function runChecker(checker, cwd, root) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaron-agree-'));
  try {
    const config = path.join(dir, 'select-all.json');
    fs.writeFileSync(config, JSON.stringify(kSelectAllConfig));
    const started = process.hrtime.bigint();
    const r = spawnSync(checker, ['--config', config, root],
      { cwd, maxBuffer: 1 << 30, encoding: 'utf8' });
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    if (r.error) fail(`cannot run ${checker}: ${r.error.message}`);
    if (r.status !== 0) fail(`${checker} ended with status ${r.status}, signal ${r.signal}: ${r.stderr}`);
    let report;
    try { report = JSON.parse(r.stdout); } catch (e) { fail(`${checker} printed no JSON report: ${e.message}`); }
    return { report, ms };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function runReference(jobs, dir, root) {
  const started = process.hrtime.bigint();
  const files = new Map();  // path text -> { parsed, how }
  const cwd = process.cwd();
  process.chdir(dir);
  let report;
  try {
    report = await checkRootsParallel([root], kDefaultLists, jobs, (p, result) => {
      files.set(p, { parsed: result.parsed, how: result.how });
    });
  } finally {
    process.chdir(cwd);
  }
  return { report, files, ms: Number(process.hrtime.bigint() - started) / 1e6 };
}

// `tessaron-parse --check` on `files` (paths relative to the corpus dir):
// Map path -> "ok" | "gave-up L:C message" | "diagnostics N L:C message".
function parserStatus(parser, files, cwd) {
  const status = new Map();
  if (files.length === 0 || !fs.existsSync(parser)) return status;
  for (let i = 0; i < files.length; i += 200) {
    const batch = files.slice(i, i + 200);
    const r = spawnSync(parser, ['--check', ...batch], { cwd, maxBuffer: 1 << 28, encoding: 'utf8' });
    const lines = (r.stdout || '').split('\n');
    for (let j = 0; j + 1 < lines.length; j++) {
      if (lines[j].startsWith('@@ ')) status.set(lines[j].slice(3), lines[j + 1]);
    }
  }
  return status;
}

// ------------------------------------------------------------ comparison

const keyOf = (v) => [v.line, v.col, v.rule, v.severity, v.message, v.snippet].join('\u0000');

function groupByFile(violations) {
  const byFile = new Map();
  for (const v of violations) {
    if (!byFile.has(v.file)) byFile.set(v.file, []);
    byFile.get(v.file).push(v);
  }
  return byFile;
}

// Multiset difference of two lists of one file: what is left on each side.
function unmatched(ours, reference) {
  const counts = new Map();
  for (const v of reference) counts.set(keyOf(v), (counts.get(keyOf(v)) || 0) + 1);
  const oursOnly = [];
  for (const v of ours) {
    const k = keyOf(v);
    const n = counts.get(k) || 0;
    if (n > 0) counts.set(k, n - 1); else oursOnly.push(v);
  }
  const left = new Map(counts);
  const referenceOnly = [];
  for (const v of reference) {
    const k = keyOf(v);
    const n = left.get(k) || 0;
    if (n > 0) { left.set(k, n - 1); referenceOnly.push(v); }
  }
  // `referenceOnly` took the first copies; which copies does not matter.
  return { oursOnly, referenceOnly };
}

function shortSnippet(s) {
  const chars = Array.from(s);
  return JSON.stringify(chars.length > kSnippetShown ? chars.slice(0, kSnippetShown).join('') + '…' : s);
}

function compare(ours, reference, refFiles, parser, cwd) {
  const oursByFile = groupByFile(ours.violations);
  const refByFile = groupByFile(reference.violations);
  const files = new Set([...oursByFile.keys(), ...refByFile.keys()]);
  const diffs = [];
  let agree = 0;
  const agreeByRule = new Map();
  const needStatus = [];
  const pending = [];
  for (const file of files) {
    const o = oursByFile.get(file) || [];
    const r = refByFile.get(file) || [];
    const { oursOnly, referenceOnly } = unmatched(o, r);
    const matched = o.length - oursOnly.length;
    agree += matched;
    const unmatchedOurs = new Set(oursOnly);
    for (const v of o) if (!unmatchedOurs.has(v)) agreeByRule.set(v.rule, (agreeByRule.get(v.rule) || 0) + 1);
    if (oursOnly.length === 0 && referenceOnly.length === 0) {
      const same = o.every((v, i) => keyOf(v) === keyOf(r[i]));
      if (!same) {
        const i = o.findIndex((v, j) => keyOf(v) !== keyOf(r[j]));
        diffs.push({ file, line: o[i].line, col: o[i].col, side: 'both', rule: o[i].rule,
          message: o[i].message, snippet: o[i].snippet, reason: 'same findings, other order at one position' });
      }
      continue;
    }
    if (referenceOnly.length > 0 && refFiles.get(file)?.parsed) needStatus.push(file);
    pending.push({ file, oursOnly, referenceOnly });
  }
  const status = parserStatus(parser, needStatus.sort(), cwd);
  for (const { file, oursOnly, referenceOnly } of pending) {
    const ref = refFiles.get(file);
    // Pairs at one position and rule that differ in message or snippet.
    const paired = new Set();
    for (const a of oursOnly) {
      const b = referenceOnly.find((x) => !paired.has(x) && x.line === a.line && x.col === a.col && x.rule === a.rule);
      if (!b) continue;
      paired.add(a); paired.add(b);
      const what = a.message !== b.message ? 'message' : a.snippet !== b.snippet ? 'snippet' : 'severity';
      diffs.push({ file, line: a.line, col: a.col, side: 'both', rule: a.rule, message: a.message, snippet: a.snippet,
        reason: `${what} differs (reference: ${what === 'snippet' ? shortSnippet(b.snippet) : JSON.stringify(b[what])})` });
    }
    for (const v of oursOnly) {
      if (paired.has(v)) continue;
      let reason;
      if (!ref) reason = 'the reference does not scan the file';
      else if (!ref.parsed) reason = `reference parser rejects the file (${ref.how})`;
      else reason = 'ours reports it, the reference does not';
      diffs.push({ ...v, side: 'ours', reason });
    }
    for (const v of referenceOnly) {
      if (paired.has(v)) continue;
      const s = status.get(file);
      let reason;
      if (!ours.scannedFiles.has(file)) reason = 'ours does not scan the file';
      else if (!s) reason = 'ours misses it';
      else if (s.startsWith('gave-up')) reason = 'ours gives up: ' + s.replace(/^gave-up \d+:\d+ ?/, '');
      else if (s.startsWith('diagnostics')) reason = 'ours parses with syntax errors and misses it: ' + s.replace(/^diagnostics \d+ \d+:\d+ ?/, '');
      else reason = 'ours parses the file and misses it';
      diffs.push({ ...v, side: 'reference', reason });
    }
  }
  const sorted = sortViolations(diffs.sort((a, b) =>
    (a.side < b.side ? -1 : a.side > b.side ? 1 : 0) || (a.rule < b.rule ? -1 : a.rule > b.rule ? 1 : 0)));
  return { diffs: sorted, agree, agreeByRule };
}

// ------------------------------------------------------------ snapshot

function countByRule(violations) {
  const m = new Map(kRules.map((r) => [r, 0]));
  for (const v of violations) m.set(v.rule, (m.get(v.rule) || 0) + 1);
  return m;
}

// The reference parsers are always those of tools/conformance.
function versionOf(pkg) {
  return require(path.join(kHere, '..', 'conformance', 'node_modules', pkg, 'package.json')).version;
}

function render(lines, title, ours, reference, refFiles, result) {
  const oursCounts = countByRule(ours.violations);
  const refCounts = countByRule(reference.violations);
  const rejected = new Map();
  for (const [, f] of refFiles) if (!f.parsed) rejected.set(f.how, (rejected.get(f.how) || 0) + 1);
  const rejectedTotal = [...rejected.values()].reduce((a, b) => a + b, 0);
  lines.push(`## ${title}`, '');
  lines.push(`files scanned: ours ${ours.report.scanned}, reference ${reference.scanned}`);
  lines.push(`read errors: ours ${ours.report.errors.length}, reference ${reference.errors.length}`);
  lines.push(`reference parser rejects: ${rejectedTotal} files`);
  lines.push(`findings: ours ${ours.violations.length}, reference ${reference.violations.length}`);
  lines.push(`agree: ${result.agree}`);
  lines.push(`differences: ${result.diffs.length}`, '');
  lines.push('| rule | ours | reference | agree |', '|---|---:|---:|---:|');
  for (const rule of kRules) {
    lines.push(`| ${rule} | ${oursCounts.get(rule)} | ${refCounts.get(rule)} | ${result.agreeByRule.get(rule) || 0} |`);
  }
  lines.push('');
  const byReason = new Map();
  for (const d of result.diffs) {
    const key = `${d.side === 'both' ? 'on both sides' : 'only in ' + d.side}: ${d.reason}`;
    byReason.set(key, (byReason.get(key) || 0) + 1);
  }
  const reasons = [...byReason].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  lines.push(`### Differences by reason (${reasons.length})`, '');
  for (const [reason, n] of reasons) lines.push(`- ${n}× ${reason}`);
  lines.push('', `### Differences (${result.diffs.length})`, '');
  for (const d of result.diffs) {
    const side = d.side === 'both' ? 'both' : d.side === 'ours' ? 'ours only' : 'reference only';
    lines.push(`- ${d.file}:${d.line}:${d.col} ${d.rule} [${side}] ${d.reason}`);
    lines.push(`  ${shortSnippet(d.snippet)}`);
  }
  const unread = (errors) => errors.map((e) => /^read (.*): [^:]*$/.exec(e)?.[1] ?? e).sort();
  const oursUnread = unread(ours.report.errors);
  const refUnread = unread(reference.errors);
  if (oursUnread.length + refUnread.length > 0) {
    lines.push('', '### Files not read');
    if (JSON.stringify(oursUnread) === JSON.stringify(refUnread)) {
      lines.push('', 'on both sides:', ...oursUnread.map((f) => `- ${f}`));
    } else {
      lines.push('', 'ours:', ...oursUnread.map((f) => `- ${f}`), '', 'reference:', ...refUnread.map((f) => `- ${f}`));
    }
  }
  lines.push('', `### Reference parser rejects (files per cause) (${rejected.size})`, '');
  const causes = [...rejected].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  for (const [how, n] of causes) lines.push(`- ${n}× ${how}`);
  lines.push('');
}

// Both sides on one root, walked from `dir`; appends its section to `lines`.
async function compareOn(opts, lines, title, dir, root) {
  const oursRun = runChecker(opts.checker, dir, root);
  const ours = { report: oursRun.report, violations: oursRun.report.violations, scannedFiles: null };
  const ref = await runReference(opts.jobs, dir, root);
  // The checker's report names only files with findings or read errors, so
  // "scanned by ours" is every file the reference read, less ours' read errors.
  const unread = new Set(ours.report.errors.map((e) => /^read (.*): [^:]*$/.exec(e)?.[1]).filter(Boolean));
  ours.scannedFiles = new Set([...ref.files.keys()].filter((f) => !unread.has(f)));
  const result = compare(ours, ref.report, ref.files, opts.parser, dir);
  render(lines, title, ours, ref.report, ref.files, result);
  const oursCounts = countByRule(ours.violations);
  const refCounts = countByRule(ref.report.violations);
  process.stdout.write(`${title}\n`);
  process.stdout.write(`ours: ${ours.report.scanned} files, ${ours.violations.length} findings in ${(oursRun.ms / 1000).toFixed(2)} s\n`);
  process.stdout.write(`reference: ${ref.report.scanned} files, ${ref.report.violations.length} findings in ${(ref.ms / 1000).toFixed(2)} s\n`);
  for (const rule of kRules) process.stdout.write(`  ${rule}: ours ${oursCounts.get(rule)}, reference ${refCounts.get(rule)}\n`);
  process.stdout.write(`agree: ${result.agree}, differences: ${result.diffs.length}\n`);
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(opts.checker)) fail(`no checker at ${opts.checker} (build it first)`);
  if (!fs.existsSync(path.join(kCorpusDir, kRoot))) fail(`no corpus at ${path.join(kCorpusDir, kRoot)} (npm ci there)`);
  const lines = ['# Agreement: the checker against the reference rules', '',
    'The built `tessaron` and the reference of tools/rules (acorn ' + versionOf('acorn') +
    ' + acorn-jsx ' + versionOf('acorn-jsx') + ' for JavaScript, typescript ' + versionOf('typescript') +
    ' for TypeScript), with the configuration `' + JSON.stringify(kSelectAllConfig) + '`',
    'and the built-in name lists, on the corpus of tools/conformance (the root `node_modules`)',
    'and on the hand-made edge cases of tools/rules/fixtures (the root `fixtures`).', ''];
  await compareOn(opts, lines, 'Corpus: root `node_modules` in tools/conformance', kCorpusDir, kRoot);
  await compareOn(opts, lines, 'Fixtures: root `fixtures` in tools/rules', kHere, 'fixtures');
  fs.mkdirSync(opts.out, { recursive: true });
  const out = path.join(opts.out, 'agreement.snap.md');
  fs.writeFileSync(out, lines.join('\n'));
  process.stdout.write(`-> ${path.relative(process.cwd(), out)}\n`);
}

main().catch((e) => fail(e.stack || String(e)));
