'use strict';
// The TypeScript reference: npm `typescript` parses each file with the
// script kind its name calls for, and its tree is turned into facts in the
// format of `tessaron-parse --facts` (see facts.js):
//   import  ImportDeclaration only (not `import x = require()`, not `import()`,
//           which tessaron keeps as an expression of its own)
//   call    callee Identifier -> id, PropertyAccessExpression whose name is an
//           Identifier -> member, anything else (parenthesised, `f!`,
//           element access, `super`) -> other
//   tag     the same shapes for the tag of a tagged template
//   bind    every name that declares something: variables, functions
//           (overloads and `declare` included), classes, catch parameters,
//           import locals, parameters of every function, method, setter,
//           signature, function type and constructor type (parameter
//           properties included), type aliases, interfaces, enums,
//           namespaces and modules named by an identifier (each dotted
//           part, and `global` of `declare global`), import-equals, and type
//           parameters wherever they stand (mapped-type keys and `infer`
//           are type parameters in TypeScript's tree). Never: `this`
//           parameters, index-signature parameters, type-predicate names,
//           enum members, string-named modules, `export as namespace`, property keys, labels, tuple member names.
// Starts are node.getStart() (no leading trivia or JSDoc) in UTF-8 bytes.
const path = require('path');
const ts = require('typescript');
const { jsonName, byteOffsetTable } = require('./facts');

const K = ts.SyntaxKind;

// How a file is parsed, from its name alone:
//   .tsx            TSX, never a declaration file
//   .ts             a declaration file when the name holds ".d." after its
//                   first character ("a.d.ts", "a.d.b.ts"; not ".d.ts")
//   .mts / .cts     a declaration file when the name without the last four
//                   characters ends in ".d" with something before it
// `fileName` is the name handed to TypeScript so that it draws the same
// conclusion (it decides declaration files by name too).
function tsKindForPath(file) {
  const base = path.basename(file);
  const ext = path.extname(base);
  let declaration = false;
  if (ext === '.ts') {
    declaration = base.indexOf('.d.', 1) > 0;
  } else if (ext === '.mts' || ext === '.cts') {
    const stem = base.slice(0, -4);
    declaration = stem.length > 2 && stem.endsWith('.d');
  } else if (ext !== '.tsx') {
    return null;
  }
  return {
    label: (declaration ? '.d' : '') + ext,
    declaration,
    scriptKind: ext === '.tsx' ? ts.ScriptKind.TSX : ts.ScriptKind.TS,
    fileName: 'file' + (declaration ? '.d' : '') + ext,
    impliedNodeFormat: ext === '.mts' ? ts.ModuleKind.ESNext
                     : ext === '.cts' ? ts.ModuleKind.CommonJS : undefined,
  };
}

// Parses `text` as the file at `file` calls for. Returns { sourceFile, kind,
// accepted, message }: accepted when the parser reports no diagnostics;
// message is the first one ("line:col text") otherwise.
function tsParse(text, file) {
  const kind = tsKindForPath(file);
  const options = {
    languageVersion: ts.ScriptTarget.Latest,
    jsDocParsingMode: ts.JSDocParsingMode.ParseNone,
  };
  if (kind.impliedNodeFormat !== undefined) options.impliedNodeFormat = kind.impliedNodeFormat;
  const sourceFile = ts.createSourceFile(kind.fileName, text, options, false, kind.scriptKind);
  if (sourceFile.isDeclarationFile !== kind.declaration) {
    throw new Error(`typescript takes ${file} for ${sourceFile.isDeclarationFile ? 'a' : 'no'} declaration file`);
  }
  const diagnostics = sourceFile.parseDiagnostics;
  let message = null;
  if (diagnostics.length) {
    const d = diagnostics[0];
    const { line, character } = sourceFile.getLineAndCharacterOfPosition(d.start);
    message = `${line + 1}:${character + 1} ${ts.flattenDiagnosticMessageText(d.messageText, ' ')}`;
  }
  return { sourceFile, kind, accepted: diagnostics.length === 0, message };
}

function calleeFact(node) {
  if (node.kind === K.Identifier) return 'id ' + jsonName(ts.idText(node));
  if (node.kind === K.PropertyAccessExpression && node.name.kind === K.Identifier) {
    return 'member ' + jsonName(ts.idText(node.name));
  }
  return 'other';
}

// Returns the fact lines of `sourceFile` (in no particular order). `text` is
// the source it was parsed from.
function extractTsFacts(sourceFile, text) {
  const table = byteOffsetTable(text);
  const start = (node) => {
    const at = node.getStart(sourceFile);
    return table ? table[at] : at;
  };
  const facts = [];
  const notBinding = new Set();  // parameters of index signatures

  // Names bound by an identifier or a binding pattern, without recursion.
  const bindName = (root) => {
    const stack = [root];
    while (stack.length) {
      const n = stack.pop();
      if (!n) continue;
      if (n.kind === K.Identifier) {
        facts.push('bind ' + start(n) + ' ' + jsonName(ts.idText(n)));
      } else if (n.kind === K.ObjectBindingPattern || n.kind === K.ArrayBindingPattern) {
        for (const e of n.elements) if (e.kind === K.BindingElement) stack.push(e.name);
      }
    }
  };

  const stack = [sourceFile];
  while (stack.length) {
    const node = stack.pop();
    switch (node.kind) {
      case K.ImportDeclaration:
        if (node.moduleSpecifier.kind === K.StringLiteral) {
          facts.push('import ' + start(node) + ' ' + jsonName(node.moduleSpecifier.text));
        }
        break;
      case K.ImportClause:
      case K.NamespaceImport:
      case K.ImportSpecifier:
      case K.ImportEqualsDeclaration:
      case K.VariableDeclaration:
      case K.FunctionDeclaration:
      case K.FunctionExpression:
      case K.ClassDeclaration:
      case K.ClassExpression:
      case K.InterfaceDeclaration:
      case K.TypeAliasDeclaration:
      case K.EnumDeclaration:
      case K.TypeParameter:
        if (node.name) bindName(node.name);
        break;
      case K.ModuleDeclaration:
        if (node.name.kind === K.Identifier) bindName(node.name);
        break;
      case K.IndexSignature:
        for (const p of node.parameters) notBinding.add(p);
        break;
      case K.Parameter:
        if (!notBinding.has(node) &&
            !(node.name.kind === K.Identifier && ts.idText(node.name) === 'this')) {
          bindName(node.name);
        }
        break;
      case K.CallExpression:
        if (node.expression.kind !== K.ImportKeyword) {
          facts.push('call ' + start(node) + ' ' + calleeFact(node.expression));
        }
        break;
      case K.TaggedTemplateExpression:
        facts.push('tag ' + start(node) + ' ' + calleeFact(node.tag));
        break;
      default:
        break;
    }
    const children = [];
    ts.forEachChild(node, (c) => { children.push(c); }, (list) => { for (const c of list) children.push(c); });
    for (let i = children.length - 1; i >= 0; i--) stack.push(children[i]);
  }
  return facts;
}

module.exports = { tsKindForPath, tsParse, extractTsFacts };
