#!/usr/bin/env node
// Generates the synthetic inputs of the scaling checks:
//   node generate.js small DIR COUNT   COUNT small .tsx/.ts files, 1,000 per folder
//   node generate.js big FILE MEGABYTES  one .tsx file of about that size
// The content is ordinary component code; about one file (or one component)
// in twenty calls fetch(...) or db.query(...), so the checker parses
// everything it reads and finds something now and then.
'use strict';
const fs = require('fs');
const path = require('path');

function component(i) {
  const io = i % 20 === 0 ? `    fetch("/api/items/${i}").then((r) => r.json()).then(setItems);\n`
           : i % 20 === 10 ? `    db.query("select * from items where id = $1", [${i}]);\n`
           : '';
  return `import React, { useEffect, useState } from "react";\n` +
    `import { Item${i} } from "../model/item${i}";\n\n` +
    `export function List${i}({ title }: { title: string }) {\n` +
    `  const [items, setItems] = useState<Item${i}[]>([]);\n` +
    `  useEffect(() => {\n${io}  }, []);\n` +
    `  return <ul title={title}>{items.map((x) => <li key={x.id}>{x.name}</li>)}</ul>;\n}\n`;
}

function small(dir, count) {
  for (let i = 0; i < count; i++) {
    const sub = path.join(dir, `pkg${Math.floor(i / 1000)}`, 'components');
    if (i % 1000 === 0) fs.mkdirSync(sub, { recursive: true });
    const ext = i % 2 === 0 ? 'tsx' : 'ts';
    const text = ext === 'tsx' ? component(i) : `export const value${i}: number = ${i};\nexport function f${i}(a: number): number {\n  return a + value${i};\n}\n`;
    fs.writeFileSync(path.join(sub, `File${i}.${ext}`), text);
  }
}

function big(file, megabytes) {
  const fd = fs.openSync(file, 'w');
  const limit = megabytes * 1000 * 1000;
  let size = 0;
  let chunk = '';
  for (let i = 0; size < limit; i++) {
    // One import block at the top; the rest are components.
    const c = component(i).replace(/^import .*\n/gm, '');
    chunk += c;
    size += Buffer.byteLength(c);
    if (chunk.length > 1 << 20) {
      fs.writeSync(fd, chunk);
      chunk = '';
    }
  }
  fs.writeSync(fd, chunk);
  fs.closeSync(fd);
}

const [mode, target, amount] = process.argv.slice(2);
if (mode === 'small') small(target, Number(amount));
else if (mode === 'big') big(target, Number(amount));
else {
  console.error('usage: generate.js small DIR COUNT | big FILE MEGABYTES');
  process.exit(2);
}
