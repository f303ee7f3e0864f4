#!/usr/bin/env node
'use strict';
// Reduces files that tessaron gives up on, and the references accept, to
// minimal programs that still fail (dev only; ci-check runs it on the files
// a snapshot newly lists as rejected).
//
//   node reduce.js [--parser PATH] --suite corpus|typescript|outside NAME...
//
// NAME is a file as a snapshot names it (below node_modules, or below
// outside/node_modules for the outside suite). The verdict is the suite's:
// both references for outside, the suite's reference otherwise.
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const d = require('./lib/differential');

const kHere = __dirname;

function main() {
  const args = process.argv.slice(2);
  let parser = path.resolve(kHere, '../../build/tessaron-parse');
  let suite = null;
  const names = [];
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--parser') parser = path.resolve(args[++i]);
    else if (args[i] === '--suite') suite = args[++i];
    else names.push(args[i]);
  }
  if (!['corpus', 'typescript', 'outside'].includes(suite)) {
    process.stderr.write('usage: node reduce.js [--parser PATH] --suite corpus|typescript|outside NAME...\n');
    process.exit(2);
  }
  const root = path.join(kHere, suite === 'outside' ? 'outside/node_modules' : 'node_modules');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaron-reduce-'));
  for (const name of names) {
    const file = path.join(root, name);
    const base = path.basename(name);
    // Keep the name's kind: `x.d.ts` stays a declaration file, `.cts` a CommonJS one.
    const ext = /(?:\.d)?\.[a-z]+$/.exec(base)[0];
    const accepts = suite === 'outside' ? d.bothReferencesAccept : d.referenceAccepts;
    const givesUp = (text) => {
      const f = path.join(dir, 'case' + ext);
      fs.writeFileSync(f, text);
      return spawnSync(parser, ['--source-facts', f], { encoding: 'utf8', timeout: 20000 }).status !== 0;
    };
    const fails = (text) => accepts(text, ext) && givesUp(text);
    const text = fs.readFileSync(file, 'utf8');
    if (!fails(text)) {
      process.stdout.write(`${name}: not failing here\n`);
      continue;
    }
    process.stdout.write(`${name}: minimal ${JSON.stringify(d.reduce(text, fails))}\n`);
  }
  fs.rmSync(dir, { recursive: true, force: true });
}

main();
