#!/usr/bin/env node
'use strict';
// Differential tester for tessaron's parser against the references (dev
// only): where TypeScript's parser reports no syntax error (.ts, .tsx,
// .d.ts) or Babel parses (.js, .jsx), `tessaron-parse --source-facts` (the
// checker's parse path) must not give up.
//
//   node differential.js [--parser PATH] [--seed N] [--cases N] [--grid-only]
//                        [--no-grid] [--no-follow] [--follow-every-kind] [--jobs N]
//                        [--max-size BYTES] [--keep DIR]
//
// Three sources of cases:
//   grid       every contextual keyword in every position where a name may
//              stand (lib/differential.js, kTemplates), each template as
//              JavaScript and TypeScript and inside a generator and an async
//              function; the same cases on every run;
//   follow     every contextual keyword followed by every token that may
//              follow a name (kFollowers: `[`, `(`, `.`, `?.`, `!`, `=`, `??=`,
//              `:`, `<`, `,`, a line break, ...) in expression, statement,
//              parameter, class-member and type positions (kFollowPositions),
//              judged by both references (TypeScript's parser and
//              @babel/parser); the same cases on every run; as .js and .ts,
//              or with --follow-every-kind in every extension (4.5 times as
//              many, not run in CI);
//   mutations  --cases files of the conformance corpora (the packages of
//              package.json; up to --max-size bytes), each with one to three
//              edits of its names (a keyword in place of a name, parentheses,
//              `as T`, `satisfies T`, `!`, `<T>`, type arguments, line
//              breaks), drawn by a generator seeded with --seed: a run is
//              reproducible from its seed and case count. Every other case
//              splices tokens (`(x)`, `x => x`, `(x): T => x`, a line
//              break, `!`, `<T>`, ...) around the `?`, `:` and `=>` of the
//              file and its line breaks instead. Mutations are judged by both
//              references (TypeScript's parser reads some texts for its
//              checker to refuse, such as `await x` in a function that is not
//              async, which Babel refuses).
// A case fails when the reference accepts it and tessaron gives up on it
// (or crashes, or its two parse paths build different trees), unless a
// rule of kExcluded covers it (those are counted by rule). Each failure is
// reduced to a minimal program that still fails, and printed. Exit status
// 1 when a case failed.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { runTessaron, describe } = require('./lib/tessaron');
const d = require('./lib/differential');

const kHere = __dirname;
const kModules = path.join(kHere, 'node_modules');
const kExtensions = new Set(['.js', '.jsx', '.ts', '.tsx']);

function usage(message) {
  if (message) process.stderr.write('differential.js: ' + message + '\n');
  process.stderr.write('usage: node differential.js [--parser PATH] [--seed N] [--cases N] [--grid-only] ' +
                       '[--no-follow] [--follow-every-kind] [--jobs N] [--max-size BYTES] [--keep DIR]\n');
  process.exit(2);
}

function parseArgs(argv) {
  const opts = {
    parser: path.resolve(kHere, '../../build/tessaron-parse'),
    seed: 1,
    cases: 2000,
    grid: true,
    follow: true,
    followEveryKind: false,
    maxSize: 16384,
    jobs: Math.max(1, Math.min(2, os.cpus().length)),
    keep: null,
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => { if (i + 1 >= argv.length) usage(arg + ' needs a value'); return argv[++i]; };
    const number = () => { const n = Number(value()); if (!Number.isInteger(n) || n < 0) usage(arg + ' needs a number'); return n; };
    if (arg === '--parser') opts.parser = path.resolve(value());
    else if (arg === '--seed') opts.seed = number();
    else if (arg === '--cases') opts.cases = number();
    else if (arg === '--grid-only') opts.cases = 0;
    else if (arg === '--no-grid') opts.grid = false;
    else if (arg === '--no-follow') opts.follow = false;
    else if (arg === '--follow-every-kind') opts.followEveryKind = true;
    else if (arg === '--jobs') opts.jobs = Math.max(1, number());
    else if (arg === '--max-size') opts.maxSize = number();
    else if (arg === '--keep') opts.keep = path.resolve(value());
    else usage('unknown argument ' + arg);
  }
  return opts;
}

// The corpus files the mutator draws from, sorted (paths relative to here).
function corpusFiles(maxSize) {
  const found = [];
  const stack = [kModules];
  while (stack.length) {
    const dir = stack.pop();
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) {
        if (dir === kModules && (entry.name === 'test262-parser-tests' || entry.name === '.bin')) continue;
        stack.push(full);
      } else if (entry.isFile() && kExtensions.has(path.extname(entry.name)) && fs.statSync(full).size <= maxSize) {
        found.push(path.relative(kHere, full));
      }
    }
  }
  return found.sort();
}

// The extension a case keeps from its file: `.d.ts` for declaration files.
function caseExtension(file) {
  if (/\.d\.ts$/.test(file)) return '.d.ts';
  return path.extname(file);
}

function mutationCases(opts) {
  if (opts.cases === 0) return [];
  const files = corpusFiles(opts.maxSize);
  const rand = d.random(opts.seed);
  const cases = [];
  for (let tries = 0; cases.length < opts.cases && tries < opts.cases * 4; tries++) {
    const file = files[Math.floor(rand() * files.length)];
    const ext = caseExtension(file);
    const text = fs.readFileSync(path.join(kHere, file), 'utf8');
    const spliced = tries % 2 === 1;
    const m = spliced ? d.splice(text, ext, rand) : d.mutate(text, ext, rand);
    if (m) cases.push({ ext, text: m.text, origin: `${file} (${m.edits.join(', ')})`, both: true });
  }
  return cases;
}

// Whether tessaron gives up on `text` as a file ending in `ext` (one
// process; for the reduction).
function tessaronGivesUp(parser, dir, text, ext) {
  const file = path.join(dir, 'reduce' + ext);
  fs.writeFileSync(file, text);
  const r = spawnSync(parser, ['--source-facts', file], { encoding: 'utf8', timeout: 20000 });
  return r.status !== 0;
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(opts.parser)) usage('no parser at ' + opts.parser);
  const started = Date.now();
  const cases = [];
  if (opts.grid) for (const [ext, text] of d.gridCases()) cases.push({ ext, text, origin: 'grid' });
  const gridCount = cases.length;
  if (opts.follow) {
    for (const [ext, text] of d.followCases(opts.followEveryKind)) cases.push({ ext, text, origin: 'follow', both: true });
  }
  const followCount = cases.length - gridCount;
  cases.push(...mutationCases(opts));

  // Tens of thousands of small files: in memory where the system has it.
  const tmp = fs.existsSync('/dev/shm') ? '/dev/shm' : os.tmpdir();
  const dir = opts.keep || fs.mkdtempSync(path.join(tmp, 'tessaron-diff-'));
  fs.mkdirSync(dir, { recursive: true });
  const accepted = [];
  cases.forEach((c, i) => {
    if (!(c.both ? d.bothReferencesAccept(c.text, c.ext) : d.referenceAccepts(c.text, c.ext))) return;
    c.file = 'c' + String(i).padStart(6, '0') + c.ext;
    fs.writeFileSync(path.join(dir, c.file), c.text);
    accepted.push(c);
  });
  const results = await runTessaron(opts.parser, ['--source-facts'], accepted.map((c) => c.file),
                                    { cwd: dir, jobs: opts.jobs });
  const failures = [];
  const excluded = new Map();
  for (const c of accepted) {
    const r = results.get(c.file);
    if (r.status !== 'gave-up' && r.status !== 'crash' && !r.pathsDiffer) continue;
    const rule = d.exclusionOf(c.text, c.ext);
    if (rule) {
      excluded.set(rule.why, (excluded.get(rule.why) || 0) + 1);
      continue;
    }
    failures.push({ ...c, result: r });
  }

  const grid = accepted.filter((c) => c.origin === 'grid').length;
  const follow = accepted.filter((c) => c.origin === 'follow').length;
  process.stdout.write(`differential: grid ${gridCount} cases (reference accepts ${grid}), ` +
                       `follow ${followCount} (both references accept ${follow}), ` +
                       `mutations ${cases.length - gridCount - followCount} (seed ${opts.seed}, ` +
                       `reference accepts ${accepted.length - grid - follow}), ` +
                       `${failures.length} given up, ${((Date.now() - started) / 1000).toFixed(1)} s\n`);
  for (const [why, n] of excluded) process.stdout.write(`  excluded ${n}: ${why}\n`);

  // Reduce a few failures of each first message to minimal programs.
  const shown = new Map();
  for (const f of failures) {
    const key = f.ext + ' ' + (f.result.message || f.result.status);
    const seen = shown.get(key) || 0;
    shown.set(key, seen + 1);
    if (seen >= 2) {
      if (f.text.length <= 120) process.stdout.write(`  also ${f.ext}: ${JSON.stringify(f.text)}\n`);
      continue;
    }
    const accepts = f.both ? d.bothReferencesAccept : d.referenceAccepts;
    const fails = (text) => accepts(text, f.ext) && !d.exclusionOf(text, f.ext) &&
                            tessaronGivesUp(opts.parser, dir, text, f.ext);
    const minimal = d.reduce(f.text, fails);
    process.stdout.write(`\nFAIL ${f.ext} ${describe(f.result)}  [${f.origin}]\n  minimal: ${JSON.stringify(minimal)}\n`);
  }
  if (shown.size) {
    process.stdout.write('\nfailures by message:\n');
    for (const [key, n] of [...shown].sort((a, b) => b[1] - a[1])) process.stdout.write(`  ${n}× ${key}\n`);
  }
  if (!opts.keep) fs.rmSync(dir, { recursive: true, force: true });
  process.stdout.write(`differential: done in ${((Date.now() - started) / 1000).toFixed(1)} s\n`);
  process.exitCode = failures.length ? 1 : 0;
}

main().catch((e) => {
  process.stderr.write('differential.js: ' + (e && e.stack || e) + '\n');
  process.exitCode = 2;
});
