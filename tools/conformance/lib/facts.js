'use strict';
// Facts of an ESTree (acorn, preserveParens) in the format that
// `tessaron-parse --facts` prints, so the two can be compared as multisets:
//   import <start> <"specifier">
//   call <start> id <"name"> | call <start> member <"name"> | call <start> other
//   tag <start> id|member <"name"> | tag <start> other
//   bind <start> <"name">
// Starts are UTF-8 byte offsets; the tree's offsets are UTF-16 code units, so
// every start goes through a table built from the text.

// Writes a name the way the report writer does: quotes, backslash escapes for
// `"` `\` and the C0 controls (short forms for \b \t \n \f \r, \u00xx for the
// rest), every other character as itself. A lone surrogate cannot be UTF-8,
// so it is written as U+FFFD, which is what decoding the tool's bytes gives.
function jsonName(text) {
  let out = '"';
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) {
        out += text[i] + text[i + 1];
        i++;
        continue;
      }
    }
    if (c >= 0xd800 && c <= 0xdfff) { out += '\ufffd'; continue; }
    if (c >= 0x20 && c !== 0x22 && c !== 0x5c) { out += text[i]; continue; }
    switch (c) {
      case 0x22: out += '\\"'; break;
      case 0x5c: out += '\\\\'; break;
      case 0x08: out += '\\b'; break;
      case 0x09: out += '\\t'; break;
      case 0x0a: out += '\\n'; break;
      case 0x0c: out += '\\f'; break;
      case 0x0d: out += '\\r'; break;
      default: out += '\\u00' + c.toString(16).padStart(2, '0');
    }
  }
  return out + '"';
}

// Maps UTF-16 offsets of `text` to UTF-8 byte offsets. Returns null for pure
// ASCII text, where both are the same.
function byteOffsetTable(text) {
  let ascii = true;
  for (let i = 0; i < text.length; i++) {
    if (text.charCodeAt(i) > 0x7f) { ascii = false; break; }
  }
  if (ascii) return null;
  const table = new Uint32Array(text.length + 1);
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    table[i] = bytes;
    const c = text.charCodeAt(i);
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length &&
             (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      table[i + 1] = bytes;  // a start never points into a pair
      bytes += 4;
      i++;
    } else bytes += 3;
  }
  table[text.length] = bytes;
  return table;
}

// How a callee or a tag is written: a plain identifier, a non-computed
// non-private member, or anything else (parenthesised, computed, super, ...).
function calleeFact(node) {
  if (node.type === 'Identifier') return 'id ' + jsonName(node.name);
  if (node.type === 'MemberExpression' && !node.computed &&
      node.property.type === 'Identifier') {
    return 'member ' + jsonName(node.property.name);
  }
  return 'other';
}

const kSkipKeys = new Set(['type', 'start', 'end', 'loc', 'range', 'raw']);

// Returns the fact lines of `ast` (in no particular order; callers compare
// sorted lists). `text` is the source the tree was parsed from.
function extractFacts(ast, text) {
  const table = byteOffsetTable(text);
  const at = table ? (n) => table[n] : (n) => n;
  const facts = [];

  // Binding names of a pattern, without recursion (patterns can nest).
  const bindPattern = (root) => {
    const stack = [root];
    while (stack.length) {
      const p = stack.pop();
      if (!p) continue;
      switch (p.type) {
        case 'Identifier':
          facts.push('bind ' + at(p.start) + ' ' + jsonName(p.name));
          break;
        case 'ObjectPattern':
          for (const prop of p.properties) {
            stack.push(prop.type === 'RestElement' ? prop.argument : prop.value);
          }
          break;
        case 'ArrayPattern':
          for (const e of p.elements) if (e) stack.push(e);
          break;
        case 'RestElement': stack.push(p.argument); break;
        case 'AssignmentPattern': stack.push(p.left); break;
        default: break;  // member targets only occur in assignments
      }
    }
  };

  const stack = [ast];
  while (stack.length) {
    const node = stack.pop();
    switch (node.type) {
      case 'ImportDeclaration':
        facts.push('import ' + at(node.start) + ' ' + jsonName(node.source.value));
        break;
      case 'ImportSpecifier':
      case 'ImportDefaultSpecifier':
      case 'ImportNamespaceSpecifier':
        bindPattern(node.local);
        break;
      case 'CallExpression':
        facts.push('call ' + at(node.start) + ' ' + calleeFact(node.callee));
        break;
      case 'TaggedTemplateExpression':
        facts.push('tag ' + at(node.start) + ' ' + calleeFact(node.tag));
        break;
      case 'VariableDeclarator':
        bindPattern(node.id);
        break;
      case 'FunctionDeclaration':
      case 'FunctionExpression':
      case 'ArrowFunctionExpression':
        if (node.id) bindPattern(node.id);
        for (const param of node.params) bindPattern(param);
        break;
      case 'ClassDeclaration':
      case 'ClassExpression':
        if (node.id) bindPattern(node.id);
        break;
      case 'CatchClause':
        if (node.param) bindPattern(node.param);
        break;
      default:
        break;
    }
    // Children, pushed in reverse so that they pop in source order.
    const children = [];
    for (const key in node) {
      if (kSkipKeys.has(key)) continue;
      const value = node[key];
      if (value === null || typeof value !== 'object') continue;
      if (Array.isArray(value)) {
        for (const item of value) {
          if (item && typeof item.type === 'string') children.push(item);
        }
      } else if (typeof value.type === 'string') {
        children.push(value);
      }
    }
    for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]);
  }
  return facts;
}

module.exports = { extractFacts, jsonName, byteOffsetTable };
