'use strict';
// The binding pass and the rule pass over a TypeScript SourceFile (npm
// `typescript`'s own AST). Where it differs from ESTree:
//   - `import("x")` is a CallExpression whose callee is the `import`
//     keyword: neither an identifier nor a member, so never examined;
//   - optional chains are flags on the call and member nodes, with no
//     wrapper node;
//   - `x!` is a NonNullExpression: as a callee it is "other";
//   - `super.query()` is a PropertyAccessExpression call like any other;
//   - type arguments are a field of their own and never change the callee
//     or the tag.
// Both walks use an explicit stack.
const path = require('path');

const ts = require(path.join(__dirname, '..', '..', 'conformance', 'node_modules', 'typescript'));
const K = ts.SyntaxKind;

function childrenOf(node) {
  const out = [];
  ts.forEachChild(node, (child) => { out.push(child); });
  return out;
}

// Pre-order over every node below the statements of `sourceFile`, children in
// source order; `visit(node, parent)` returns false to skip the children.
function walk(sourceFile, visit) {
  const stack = [];
  const top = sourceFile.statements;
  for (let i = top.length - 1; i >= 0; i--) stack.push(top[i], sourceFile);
  while (stack.length) {
    const parent = stack.pop();
    const node = stack.pop();
    if (visit(node, parent) === false) continue;
    const kids = childrenOf(node);
    for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i], node);
  }
}

// Every name a BindingName binds (an identifier or a destructuring pattern);
// property names of the pattern and default values bind nothing.
function addBindingNames(name, names) {
  const stack = [name];
  while (stack.length) {
    const n = stack.pop();
    if (!n) continue;
    if (n.kind === K.Identifier) names.add(ts.idText(n));
    else if (n.kind === K.ObjectBindingPattern || n.kind === K.ArrayBindingPattern) {
      for (const element of n.elements) {
        if (element.kind === K.BindingElement) stack.push(element.name);  // OmittedExpression: a hole
      }
    }
  }
}

function addIdentifier(name, names) {
  if (name && name.kind === K.Identifier) names.add(ts.idText(name));
}

// Adds the names a node declares itself (the binding pass's work at one
// node); `parent` tells an index signature's parameter from the others.
function addDeclaredNames(node, parent, names) {
  switch (node.kind) {
    case K.VariableDeclaration:  // statements, for heads, catch clauses
      addBindingNames(node.name, names);
      break;
    case K.Parameter:
      // An index signature's parameter names no value; `this` is no parameter.
      if (parent.kind === K.IndexSignature) break;
      if (node.name.kind === K.Identifier && ts.idText(node.name) === 'this') break;
      addBindingNames(node.name, names);
      break;
    case K.FunctionDeclaration:  // with a body, overloads and `declare function`
    case K.FunctionExpression:
    case K.ClassDeclaration:
    case K.ClassExpression:
    case K.TypeAliasDeclaration:
    case K.InterfaceDeclaration:
    case K.EnumDeclaration:
    case K.ImportEqualsDeclaration:
    case K.TypeParameter:  // every list, mapped-type keys and `infer` too
      addIdentifier(node.name, names);
      break;
    case K.ModuleDeclaration:
      // Identifier names only, `global` of `declare global` included; a
      // dotted name `A.B` nests one declaration per part.
      addIdentifier(node.name, names);
      break;
    case K.ImportDeclaration: {  // type-only imports too
      const clause = node.importClause;
      if (!clause) break;
      addIdentifier(clause.name, names);  // the default import
      const bindings = clause.namedBindings;
      if (bindings && bindings.kind === K.NamespaceImport) addIdentifier(bindings.name, names);
      else if (bindings) for (const s of bindings.elements) addIdentifier(s.name, names);  // the local name
      break;
    }
    default:
      break;
  }
}

// Checks one node against the rules; false when its children are not to be
// examined (an import declaration).
function checkNode(node, sourceFile, rules) {
  switch (node.kind) {
    case K.ImportDeclaration:
      if (node.moduleSpecifier.kind === K.StringLiteral) {
        rules.importDeclaration(node.getStart(sourceFile), node.moduleSpecifier.text);
      }
      return false;
    case K.CallExpression: {
      const callee = node.expression;
      if (callee.kind === K.Identifier) rules.identifierCall(node.getStart(sourceFile), ts.idText(callee));
      else if (callee.kind === K.PropertyAccessExpression && callee.name.kind === K.Identifier) {
        rules.memberCall(node.getStart(sourceFile), ts.idText(callee.name));
      }
      return true;
    }
    case K.TaggedTemplateExpression:
      if (node.tag.kind === K.Identifier) rules.identifierTag(node.getStart(sourceFile), ts.idText(node.tag));
      return true;
    default:
      return true;
  }
}

// The binding pass and the rule pass in one walk (see Rules.finish).
function scanSourceFile(sourceFile, rules) {
  walk(sourceFile, (node, parent) => {
    addDeclaredNames(node, parent, rules.localNames);
    return checkNode(node, sourceFile, rules);
  });
  rules.finish();
}

// Parses TypeScript the way the checker asks for it: `kind` is one of
// 'ts', 'tsx', 'mts', 'cts'; `declaration` makes it a declaration file.
// The file name handed to the compiler only carries those two choices.
function parseTypeScript(text, kind, declaration) {
  const fileName = 'file' + (declaration ? '.d.' : '.') + kind;
  const scriptKind = kind === 'tsx' ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  return ts.createSourceFile(fileName, text,
    { languageVersion: ts.ScriptTarget.Latest, jsDocParsingMode: ts.JSDocParsingMode.ParseNone },
    false, scriptKind);
}

module.exports = { scanSourceFile, parseTypeScript, ts };
