'use strict';
// The whole checker's observable behaviour on a set of roots, with every
// source file selected and none exempt: walk, read, scan, sort.
const fs = require('fs');
const { isUtf8 } = require('buffer');
const { scanFile } = require('./reference');

const kExtensions = new Set(['ts', 'tsx', 'mts', 'cts', 'js', 'jsx', 'mjs', 'cjs']);
const kSlash = Buffer.from('/');
const kLenientUtf8 = new TextDecoder('utf-8', { fatal: false, ignoreBOM: true });

// A path's text as the checker shows it: UTF-8 with each maximal invalid
// sequence replaced by U+FFFD, then every backslash turned into "/".
function pathTextOf(pathBytes) {
  return kLenientUtf8.decode(pathBytes).replace(/\\/g, '/');
}

function hasAcceptedExtension(nameBytes) {
  const name = nameBytes.toString('latin1');  // the extension is ASCII or not accepted
  const dot = name.lastIndexOf('.');
  return dot > 0 && kExtensions.has(name.slice(dot + 1));
}

function lstatOrNull(p) {
  try { return fs.lstatSync(p); } catch { return null; }
}

// Regular files below `root` (the root itself included when it is one), as
// byte paths: the root as written, then "/"-joined names. Symbolic links are
// never followed, except a root that is one to a directory. Directories that
// cannot be listed are passed over.
function* regularFiles(root) {
  const rootBytes = Buffer.from(root);
  const own = lstatOrNull(rootBytes);
  if (!own) return;
  if (own.isFile()) { yield rootBytes; return; }
  let isDir = own.isDirectory();
  if (own.isSymbolicLink()) {
    try { isDir = fs.statSync(rootBytes).isDirectory(); } catch { isDir = false; }
  }
  if (!isDir) return;
  const prefix = root.endsWith('/') ? rootBytes : Buffer.concat([rootBytes, kSlash]);
  const stack = [prefix];
  while (stack.length) {
    const dirPrefix = stack.pop();
    let entries;
    try {
      entries = fs.readdirSync(dirPrefix.length > 1 ? dirPrefix.subarray(0, -1) : dirPrefix,
        { withFileTypes: true, encoding: 'buffer' });
    } catch { continue; }
    const subdirs = [];
    for (const entry of entries) {
      const full = Buffer.concat([dirPrefix, entry.name]);
      if (entry.isFile()) yield full;
      else if (entry.isDirectory()) subdirs.push(Buffer.concat([full, kSlash]));
    }
    for (let i = subdirs.length - 1; i >= 0; i--) stack.push(subdirs[i]);
  }
}

// The report order: by file as UTF-8 bytes, then line, then column; stable.
function compareViolations(a, b) {
  return Buffer.compare(Buffer.from(a.file), Buffer.from(b.file)) || a.line - b.line || a.col - b.col;
}

function sortViolations(violations) {
  // Encode each file once; Array.prototype.sort is stable.
  const keyed = violations.map((v, i) => ({ v, i, f: Buffer.from(v.file) }));
  keyed.sort((a, b) => Buffer.compare(a.f, b.f) || a.v.line - b.v.line || a.v.col - b.v.col || a.i - b.i);
  return keyed.map((k) => k.v);
}

// The candidate files of `roots` in walk order: [{ fsPath, pathText }].
// With every file selected and none exempt, a candidate is any regular file
// with an accepted extension.
function candidateFiles(roots) {
  const out = [];
  for (const root of roots) {
    for (const fsPath of regularFiles(root)) {
      const slash = fsPath.lastIndexOf(0x2f);
      if (hasAcceptedExtension(fsPath.subarray(slash + 1))) out.push({ fsPath, pathText: pathTextOf(fsPath) });
    }
  }
  return out;
}

// Reads and scans one candidate: { error } when it cannot be read as UTF-8
// text, else scanFile's { parsed, how, findings }.
function readAndScan(fsPath, pathText, lists) {
  let bytes;
  try { bytes = fs.readFileSync(fsPath); } catch (e) {
    return { error: `read ${pathText}: ${e.code || e.message}` };
  }
  if (!isUtf8(bytes)) return { error: `read ${pathText}: stream did not contain valid UTF-8` };
  return scanFile(pathText, bytes, lists);
}

// The run's results from the candidates and their scans, in walk order.
// `onFile(pathText, result)` sees every scanned file.
function assemble(files, results, onFile) {
  const violations = [];
  const errors = [];
  let scanned = 0;
  files.forEach(({ pathText }, i) => {
    const result = results[i];
    if (result.error) { errors.push(result.error); return; }
    for (const f of result.findings) violations.push({ file: pathText, ...f });
    scanned++;
    if (onFile) onFile(pathText, result);
  });
  return { violations: sortViolations(violations), scanned, errors };
}

// Runs the reference over `roots` on this thread. Returns
// { violations, scanned, errors }.
function checkRoots(roots, lists, onFile) {
  const files = candidateFiles(roots);
  return assemble(files, files.map((f) => readAndScan(f.fsPath, f.pathText, lists)), onFile);
}

module.exports = {
  checkRoots, candidateFiles, readAndScan, assemble, regularFiles, pathTextOf, sortViolations, compareViolations,
};
