'use strict';
// Turning a node's start into a finding: line and byte column from the LF
// line starts, and the whole line trimmed of Unicode White_Space.

// The 25 code points with the White_Space property. U+FEFF and U+200B are
// not among them, unlike what String.prototype.trim removes.
const kWhiteSpace = new Set([
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0x85, 0xa0, 0x1680,
  0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200a,
  0x2028, 0x2029, 0x202f, 0x205f, 0x3000,
]);

function trimWhiteSpace(s) {
  let begin = 0;
  let end = s.length;
  // Every White_Space code point is in the BMP, so code units suffice.
  while (begin < end && kWhiteSpace.has(s.charCodeAt(begin))) begin++;
  while (end > begin && kWhiteSpace.has(s.charCodeAt(end - 1))) end--;
  return s.slice(begin, end);
}

// Byte offsets just past every LF, after a leading 0.
function lineStarts(bytes) {
  const starts = [0];
  let i = bytes.indexOf(0x0a);
  while (i !== -1) {
    starts.push(i + 1);
    i = bytes.indexOf(0x0a, i + 1);
  }
  return starts;
}

// Maps UTF-16 offsets of `text` (what acorn and TypeScript report) to byte
// offsets of its UTF-8 form. Identity for ASCII text; otherwise a prefix
// table built on first use.
class ByteOffsets {
  constructor(text, byteLength) {
    this.text = text;
    this.ascii = byteLength === text.length;
    this.table = null;
  }

  of(unitOffset) {
    if (this.ascii) return unitOffset;
    if (!this.table) {
      const text = this.text;
      const table = new Uint32Array(text.length + 1);
      let bytes = 0;
      for (let i = 0; i < text.length; i++) {
        table[i] = bytes;
        const c = text.charCodeAt(i);
        if (c < 0x80) bytes += 1;
        else if (c < 0x800) bytes += 2;
        else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
          const d = text.charCodeAt(i + 1);
          if (d >= 0xdc00 && d <= 0xdfff) {
            table[i + 1] = bytes;  // inside a pair: never a node start
            bytes += 4;
            i++;
            continue;
          }
          bytes += 3;
        } else bytes += 3;
      }
      table[text.length] = bytes;
      this.table = table;
    }
    return this.table[unitOffset];
  }
}

// One file's findings in the order the rule pass makes them.
class FindingList {
  constructor(bytes, text) {
    this.bytes = bytes;
    this.offsets = new ByteOffsets(text, bytes.length);
    this.starts = null;
    this.items = [];
  }

  // `unitOffset` is a UTF-16 offset into the decoded text.
  push(unitOffset, rule, severity, message) {
    this.pushByte(this.offsets.of(unitOffset), rule, severity, message);
  }

  pushByte(offset, rule, severity, message) {
    if (!this.starts) this.starts = lineStarts(this.bytes);
    const starts = this.starts;
    let lo = 0;
    let hi = starts.length - 1;
    while (lo < hi) {  // the last start <= offset
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= offset) lo = mid; else hi = mid - 1;
    }
    const begin = starts[lo];
    const end = lo + 1 < starts.length ? starts[lo + 1] - 1 : this.bytes.length;  // LF dropped
    const snippet = trimWhiteSpace(this.bytes.toString('utf8', begin, end));
    this.items.push({ line: lo + 1, col: offset - begin + 1, rule, severity, message, snippet });
  }
}

module.exports = { FindingList, ByteOffsets, trimWhiteSpace, lineStarts, kWhiteSpace };
