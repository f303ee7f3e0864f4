'use strict';
// One file through the reference: the parse its path calls for, the binding
// pass, then the rule pass, giving the file's findings in walk order.
const { referenceParse, tryParse } = require('../../conformance/lib/reference');
const estree = require('./estree');
const tsast = require('./tsast');
const { FindingList } = require('./findings');
const { Rules } = require('./rules');

const kJavaScript = new Set(['js', 'mjs', 'cjs', 'jsx']);
const kTypeScript = new Set(['ts', 'mts', 'cts', 'tsx']);

// How a path text is parsed: { language: 'js'|'ts', ext, declaration }.
// The extension follows the last "." of the last component, unless that "."
// opens the name or the name is "..".
function sourceKindFor(pathText) {
  const name = pathText.slice(pathText.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  const ext = dot > 0 && name !== '..' ? name.slice(dot + 1) : null;
  if (ext !== null && kJavaScript.has(ext)) return { language: 'js', ext, declaration: false };
  if (ext !== null && kTypeScript.has(ext)) {
    let declaration = false;
    if (ext === 'ts') declaration = name.indexOf('.d.', 1) !== -1;
    else if (ext === 'mts' || ext === 'cts') {
      const stem = name.slice(0, -4);
      declaration = stem.endsWith('.d') && stem.length > 2;
    }
    return { language: 'ts', ext, declaration };
  }
  return { language: 'js', ext: null, declaration: false };  // module, JSX off
}

// Parses `text` for `pathText`. Returns { tree, how } where `tree` is
// { kind: 'estree', program } or { kind: 'ts', sourceFile }, or tree null
// when the reference parser rejects the text (`how` then says why).
function parseFor(pathText, text) {
  const kind = sourceKindFor(pathText);
  if (kind.language === 'ts') {
    const sourceFile = tsast.parseTypeScript(text, kind.ext, kind.declaration);
    const diagnostics = sourceFile.parseDiagnostics;
    if (diagnostics.length > 0) {
      const d = diagnostics[0];
      const message = tsast.ts.flattenDiagnosticMessageText(d.messageText, ' ');
      return { tree: null, how: `typescript: ${message}` };
    }
    return { tree: { kind: 'ts', sourceFile }, how: kind.declaration ? `d.${kind.ext}` : kind.ext };
  }
  try {
    if (kind.ext === null) {
      const program = tryParse(text, { sourceType: 'module', jsxOn: false, allowReturn: false });
      return program ? { tree: { kind: 'estree', program }, how: 'module' } : { tree: null, how: 'acorn' };
    }
    const parsed = referenceParse(text, '.' + kind.ext);
    return parsed ? { tree: { kind: 'estree', program: parsed.ast }, how: parsed.goal } : { tree: null, how: 'acorn' };
  } catch (e) {
    // acorn recurses; a deep enough text exhausts the stack.
    return { tree: null, how: 'acorn: ' + (e && e.name) };
  }
}

// Scans one selected, read file. `bytes` is its content (valid UTF-8).
// Returns { parsed: bool, how, findings } with findings in walk order.
function scanFile(pathText, bytes, lists) {
  const text = bytes.toString('utf8');  // keeps a leading BOM, as offsets need
  const { tree, how } = parseFor(pathText, text);
  const findings = new FindingList(bytes, text);
  if (!tree) return { parsed: false, how, findings: findings.items };
  const rules = new Rules(lists, findings);
  if (tree.kind === 'ts') tsast.scanSourceFile(tree.sourceFile, rules);
  else estree.scanProgram(tree.program, rules);
  return { parsed: true, how, findings: findings.items };
}

module.exports = { scanFile, sourceKindFor, parseFor };
