#!/usr/bin/env node
'use strict';
// A stand-in for `tessaron-parse` built on the reference parser, with the
// same command line and output (`--kind=`, `--jsx=`, `--facts`, `--check`,
// `--source-facts`; no tree dump). TypeScript files go to TypeScript's parser. Running the conformance runner with it as the parser checks
// the runner itself: every count must come out perfect.
const fs = require('fs');
const path = require('path');
const { tryParse, referenceParse } = require('./reference');
const { extractFacts } = require('./facts');
const { tsKindForPath, tsParse, extractTsFacts } = require('./ts_facts');

let kind = null;
let jsx = null;
let facts = false;
const files = [];
for (const arg of process.argv.slice(2)) {
  if (arg.startsWith('--kind=')) kind = arg.slice(7);
  else if (arg.startsWith('--jsx=')) jsx = arg.slice(6) === 'on';
  else if (arg === '--facts') facts = true;
  else if (arg === '--check') facts = false;
  else if (arg === '--source-facts') facts = true;
  else files.push(arg);
}

function parseWith(text, file) {
  const ext = path.extname(file);
  if (kind === null && jsx === null) return referenceParse(text, ext);
  const jsxOn = jsx === null ? ext === '.jsx' : jsx;
  const goals = kind === 'module' ? [['module', false]]
              : kind === 'script' ? [['script', false]]
              : kind === 'commonjs' ? [['script', true]]
              : [['script', false], ['module', false]];
  for (const [sourceType, allowReturn] of goals) {
    const ast = tryParse(text, { sourceType, jsxOn, allowReturn });
    if (ast) return { ast };
  }
  return null;
}

let out = '';
let gaveUp = false;
for (const file of files) {
  out += '@@ ' + file + '\n';
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (e) {
    out += 'gave-up 0:0 read error: ' + e.message + '\n';
    gaveUp = true;
    continue;
  }
  if (tsKindForPath(file)) {
    const r = tsParse(text, file);
    if (!r.accepted) {
      out += 'gave-up ' + r.message + '\n';
      gaveUp = true;
      continue;
    }
    out += 'ok\n';
    if (facts) for (const line of extractTsFacts(r.sourceFile, text)) out += line + '\n';
    continue;
  }
  const parsed = parseWith(text, file);
  if (!parsed) {
    out += 'gave-up 1:1 rejected by the reference parser\n';
    gaveUp = true;
    continue;
  }
  out += 'ok\n';
  if (facts) for (const line of extractFacts(parsed.ast, text)) out += line + '\n';
}
process.stdout.write(out);
process.exitCode = gaveUp ? 1 : 0;
