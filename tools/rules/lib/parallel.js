'use strict';
// The reference over the roots with the files shared among worker threads
// (the corpus is large and parsing dominates). The result does not depend on
// the number of workers: results are put back in walk order.
const fs = require('fs');
const { Worker, isMainThread, parentPort, workerData } = require('worker_threads');
const { candidateFiles, readAndScan, assemble } = require('./checker');

// Largest files first, each to the least loaded worker.
function share(files, jobs) {
  const sized = files.map((f, i) => {
    let size = 0;
    try { size = fs.statSync(f.fsPath).size; } catch { /* read error later */ }
    return { i, size };
  });
  sized.sort((a, b) => b.size - a.size || a.i - b.i);
  const bins = Array.from({ length: jobs }, () => ({ load: 0, indices: [] }));
  for (const { i, size } of sized) {
    let best = bins[0];
    for (const b of bins) if (b.load < best.load) best = b;
    best.load += size + 4096;
    best.indices.push(i);
  }
  return bins.map((b) => b.indices);
}

function runWorker(files, indices, lists) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(__filename, {
      workerData: { lists, files: indices.map((i) => [files[i].fsPath, files[i].pathText]) },
    });
    worker.once('message', (results) => resolve(results));
    worker.once('error', reject);
    worker.once('exit', (code) => { if (code !== 0) reject(new Error(`reference worker ended with ${code}`)); });
  });
}

// Like checkRoots, on `jobs` worker threads.
async function checkRootsParallel(roots, lists, jobs, onFile) {
  const files = candidateFiles(roots);
  const results = new Array(files.length);
  const parts = share(files, Math.max(1, jobs));
  const outs = await Promise.all(parts.map((indices) => runWorker(files, indices, lists)));
  parts.forEach((indices, w) => indices.forEach((fileIndex, k) => { results[fileIndex] = outs[w][k]; }));
  return assemble(files, results, onFile);
}

if (!isMainThread && workerData && workerData.files) {
  const out = workerData.files.map(([fsPath, pathText]) =>
    readAndScan(Buffer.from(fsPath.buffer, fsPath.byteOffset, fsPath.byteLength), pathText, workerData.lists));
  parentPort.postMessage(out);
}

module.exports = { checkRootsParallel, share };
