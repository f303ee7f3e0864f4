'use strict';
// Runs `tessaron-parse` over many files per process and reads its
// `@@ <path>` sections back:
//   @@ <path>
//   ok | diagnostics <n> <line>:<col> <message> | gave-up <line>:<col> <message>
//   [paths-differ]   (--source-facts: parse_source built another tree)
//   [facts or dump lines]
// Each process writes into a temporary file rather than a pipe, so it runs
// on while this process is busy with the reference side.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const kBatchSize = 500;
const kBatchTimeoutMs = 60000;

// Splits a status line into { status, where, message, count }.
function parseStatus(line) {
  if (line === 'ok') return { status: 'ok' };
  let m = /^diagnostics (\d+) (\d+:\d+) ?(.*)$/.exec(line);
  if (m) return { status: 'diagnostics', count: Number(m[1]), where: m[2], message: m[3] };
  m = /^gave-up (\d+:\d+) ?(.*)$/.exec(line);
  if (m) return { status: 'gave-up', where: m[1], message: m[2] };
  return null;
}

// Reads the sections of one output. Returns Map path -> { status, ..., body }
// holding only complete sections (header and a well-formed status line).
function parseOutput(text) {
  const results = new Map();
  const lines = text.split('\n');
  let current = null;
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (line.startsWith('@@ ')) {
      current = null;
      const file = line.slice(3);
      const status = i + 1 < lines.length ? parseStatus(lines[i + 1]) : null;
      if (!status) continue;
      current = { ...status, pathsDiffer: false, body: [] };
      results.set(file, current);
      i++;
      if (i + 1 < lines.length && lines[i + 1] === 'paths-differ') {
        current.pathsDiffer = true;
        i++;
      }
      continue;
    }
    if (current && line !== '') current.body.push(line);
  }
  return results;
}

function runOnce(binary, args, files, cwd) {
  return new Promise((resolve) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaron-conf-'));
    const outPath = path.join(dir, 'out');
    const out = fs.openSync(outPath, 'w');
    const child = spawn(binary, [...args, ...files], { cwd, stdio: ['ignore', out, 'ignore'] });
    fs.closeSync(out);
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; child.kill('SIGKILL'); }, kBatchTimeoutMs);
    const finish = (code, signal, spawnError) => {
      clearTimeout(timer);
      let text = '';
      try { text = fs.readFileSync(outPath, 'utf8'); } catch (e) { /* nothing written */ }
      fs.rmSync(dir, { recursive: true, force: true });
      resolve({ code, signal, timedOut, spawnError, results: parseOutput(text) });
    };
    child.on('error', (e) => finish(null, null, e));
    child.on('exit', (code, signal) => finish(code, signal, null));
  });
}

// Runs `files` (paths relative to `cwd`) through the tool with `args`, at
// most `jobs` processes at a time. A process that crashes, hangs or leaves
// files without a section is retried on halves of its files until the file
// at fault stands alone; it then gets status 'crash' with the cause.
// Resolves to Map path -> result.
async function runTessaron(binary, args, files, { cwd, jobs = 1, batchSize = kBatchSize } = {}) {
  const results = new Map();
  const queue = [];
  for (let i = 0; i < files.length; i += batchSize) queue.push(files.slice(i, i + batchSize));
  let fatal = null;

  const worker = async () => {
    while (queue.length && !fatal) {
      const batch = queue.shift();
      const run = await runOnce(binary, args, batch, cwd);
      if (run.spawnError) { fatal = run.spawnError; return; }
      const clean = !run.timedOut && run.signal === null && (run.code === 0 || run.code === 1);
      const missing = batch.filter((f) => !run.results.has(f));
      if (clean && missing.length === 0) {
        for (const f of batch) results.set(f, run.results.get(f));
        continue;
      }
      if (batch.length === 1) {
        const cause = run.timedOut ? 'timeout' : run.signal ? 'signal ' + run.signal
                    : 'exit ' + run.code + (missing.length ? ' without a section' : '');
        results.set(batch[0], { status: 'crash', message: cause, body: [] });
        continue;
      }
      const half = Math.ceil(batch.length / 2);
      queue.unshift(batch.slice(0, half), batch.slice(half));
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, jobs) }, worker));
  if (fatal) throw new Error('cannot run ' + binary + ': ' + fatal.message);
  return results;
}

// One-line description of a tool result that is not a plain `ok`.
function describe(result) {
  switch (result.status) {
    case 'ok': return 'ok';
    case 'diagnostics': return `diagnostics ${result.where} ${result.message}`;
    case 'gave-up': return `gave-up ${result.where} ${result.message}`;
    default: return `${result.status} (${result.message})`;
  }
}

module.exports = { runTessaron, parseOutput, parseStatus, describe };
