'use strict';
// JSON files as projects write them: package.json (strict), tsconfig.json
// (comments and trailing commas allowed), and JSON written back in the
// file's own indentation.

const fs = require('fs');

// Removes comments, then trailing commas, outside strings.
function stripJsonc(text) {
  return stripPass(stripPass(text, true), false);
}

function stripPass(text, comments) {
  let out = '';
  let i = 0;
  while (i < text.length) {
    const ch = text[i];
    if (ch === '"') {
      let j = i + 1;
      while (j < text.length && text[j] !== '"') j += text[j] === '\\' ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j + 1;
    } else if (comments && ch === '/' && text[i + 1] === '/') {
      while (i < text.length && text[i] !== '\n') i++;
    } else if (comments && ch === '/' && text[i + 1] === '*') {
      const end = text.indexOf('*/', i + 2);
      i = end < 0 ? text.length : end + 2;
    } else if (!comments && ch === ',') {
      let j = i + 1;
      while (j < text.length && /\s/.test(text[j])) j++;
      if (text[j] !== '}' && text[j] !== ']') out += ch;
      i++;
    } else {
      out += ch;
      i++;
    }
  }
  return out;
}

function readJsonc(file) {
  try {
    return JSON.parse(stripJsonc(fs.readFileSync(file, 'utf8').replace(/^\uFEFF/, '')));
  } catch {
    return null;
  }
}

function readJsonFile(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8').replace(/^\uFEFF/, ''));
  } catch {
    return null;
  }
}

// The indentation a JSON text uses (two spaces when it cannot tell).
function indentOf(text) {
  const m = /\n([ \t]+)"/.exec(text || '');
  return m ? m[1] : '  ';
}

function formatJson(value, like) {
  const eol = like && like.includes('\r\n') ? '\r\n' : '\n';
  return JSON.stringify(value, null, indentOf(like)).replace(/\n/g, eol) + eol;
}

module.exports = { formatJson, readJsonc, readJsonFile, stripJsonc };
