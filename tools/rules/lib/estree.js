'use strict';
// The binding pass and the rule pass over an acorn (ESTree) Program, with
// parentheses kept as ParenthesizedExpression nodes. Both walks use an
// explicit stack: real files nest deeper than the call stack allows.

const kSkipKeys = new Set(['type', 'start', 'end', 'loc', 'range', 'raw', 'regex']);

// The child nodes of `node` in source order (acorn creates a node's fields in
// the order it reads them).
function childrenOf(node) {
  const out = [];
  for (const key in node) {
    if (kSkipKeys.has(key)) continue;
    const value = node[key];
    if (value === null || typeof value !== 'object') continue;
    if (Array.isArray(value)) {
      for (const item of value) if (item && typeof item.type === 'string') out.push(item);
    } else if (typeof value.type === 'string') {
      out.push(value);
    }
  }
  return out;
}

// Pre-order over every node below `roots`, children in source order; `visit`
// returns false to keep the walk out of a node's children.
function walk(roots, visit) {
  const stack = [];
  for (let i = roots.length - 1; i >= 0; i--) stack.push(roots[i]);
  while (stack.length) {
    const node = stack.pop();
    if (visit(node) === false) continue;
    const kids = childrenOf(node);
    for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i]);
  }
}

// Adds every name a binding pattern binds; default values and computed keys
// are not bindings.
function addPatternNames(pattern, names) {
  const stack = [pattern];
  while (stack.length) {
    const p = stack.pop();
    if (!p) continue;  // an array hole
    switch (p.type) {
      case 'Identifier': names.add(p.name); break;
      case 'ObjectPattern':
        for (const prop of p.properties) stack.push(prop.type === 'RestElement' ? prop.argument : prop.value);
        break;
      case 'ArrayPattern': for (const e of p.elements) stack.push(e); break;
      case 'AssignmentPattern': stack.push(p.left); break;
      case 'RestElement': stack.push(p.argument); break;
      default: break;
    }
  }
}

// Adds the names a node declares itself (the binding pass's work at one
// node); import specifiers are read at their declaration.
function addDeclaredNames(node, names) {
  switch (node.type) {
    case 'VariableDeclarator': addPatternNames(node.id, names); break;
    case 'FunctionDeclaration':
    case 'FunctionExpression':
    case 'ArrowFunctionExpression':
      if (node.id) names.add(node.id.name);
      for (const p of node.params) addPatternNames(p, names);
      break;
    case 'ClassDeclaration':
    case 'ClassExpression':
      if (node.id) names.add(node.id.name);
      break;
    case 'CatchClause': if (node.param) addPatternNames(node.param, names); break;
    case 'ImportDeclaration':
      for (const s of node.specifiers) names.add(s.local.name);  // default, namespace, named (its alias)
      break;
    default: break;
  }
}

// Checks one node against the rules; false when its children are not to be
// examined (an import declaration).
function checkNode(node, rules) {
  switch (node.type) {
    case 'ImportDeclaration':
      rules.importDeclaration(node.start, node.source.value);
      return false;
    case 'CallExpression': {
      const callee = node.callee;
      if (callee.type === 'Identifier') rules.identifierCall(node.start, callee.name);
      else if (callee.type === 'MemberExpression' && !callee.computed && callee.property.type === 'Identifier') {
        rules.memberCall(node.start, callee.property.name);
      }
      return true;
    }
    case 'TaggedTemplateExpression':
      if (node.tag.type === 'Identifier') rules.identifierTag(node.start, node.tag.name);
      return true;
    default:
      return true;
  }
}

// The binding pass and the rule pass in one walk: `rules` holds back its
// global-call findings until `rules.finish()` has the whole file's names,
// which gives what two walks give.
function scanProgram(program, rules) {
  walk(program.body, (node) => {
    addDeclaredNames(node, rules.localNames);
    return checkNode(node, rules);
  });
  rules.finish();
}

module.exports = { scanProgram, walk };
