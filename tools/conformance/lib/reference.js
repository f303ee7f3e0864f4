'use strict';
// The reference parser: acorn (+ acorn-jsx), ESTree with parenthesised
// expressions kept, asked the way tessaron asks its own parser for a path.
const acorn = require('acorn');
const jsx = require('acorn-jsx');

const kPlain = acorn.Parser;
const kJsx = acorn.Parser.extend(jsx());

function tryParse(text, { sourceType, jsxOn, allowReturn }) {
  const parser = jsxOn ? kJsx : kPlain;
  try {
    return parser.parse(text, {
      ecmaVersion: 'latest',
      sourceType,
      allowHashBang: true,
      allowReturnOutsideFunction: allowReturn,
      preserveParens: true,
    });
  } catch (e) {
    if (e instanceof SyntaxError) return null;
    throw e;
  }
}

// Parses `text` with the goals that the file's extension calls for:
//   .mjs  module;  .cjs  script with top-level return;
//   .js/.jsx  unambiguous: a script unless the text holds module syntax
//   (import/export declarations, `import.meta`), which a script parse
//   rejects; so the script parse when it succeeds, else the module parse
//   (which also takes a module-only text without such syntax, like one with
//   top-level await).
// JSX is on for .jsx; a .js/.mjs/.cjs text that fails without JSX is tried
// once more with it. Returns { ast, goal } or null when nothing accepts
// the text.
function referenceParse(text, ext) {
  const jsxModes = ext === '.jsx' ? [true] : [false, true];
  for (const jsxOn of jsxModes) {
    const tag = jsxOn ? '+jsx' : '';
    if (ext === '.mjs') {
      const ast = tryParse(text, { sourceType: 'module', jsxOn, allowReturn: false });
      if (ast) return { ast, goal: 'module' + tag };
      continue;
    }
    if (ext === '.cjs') {
      const ast = tryParse(text, { sourceType: 'script', jsxOn, allowReturn: true });
      if (ast) return { ast, goal: 'commonjs' + tag };
      continue;
    }
    const script = tryParse(text, { sourceType: 'script', jsxOn, allowReturn: false });
    if (script) return { ast: script, goal: 'script' + tag };
    const mod = tryParse(text, { sourceType: 'module', jsxOn, allowReturn: false });
    if (mod) return { ast: mod, goal: 'module' + tag };
  }
  return null;
}

module.exports = { referenceParse, tryParse };
