'use strict';
// What a repository is made of, read from its files: the package manager,
// the workspace packages, each package's stack and data layer, its own
// data-client modules, the libraries whose method names collide with the
// data methods, and the folders that hold no source of its own.

const fs = require('fs');
const path = require('path');
const { readJsonc, readJsonFile } = require('./jsonc');

const kSourceExt = /\.(ts|tsx|mts|cts|js|jsx|mjs|cjs)$/;
const kSkipDirs = new Set(['node_modules', '.git', '.hg', '.svn']);
const kMaxFiles = 20000; // per package: enough to find the client modules

function exists(file) {
  try {
    fs.statSync(file);
    return true;
  } catch {
    return false;
  }
}

function isDir(file) {
  try {
    return fs.statSync(file).isDirectory();
  } catch {
    return false;
  }
}

function readText(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return null;
  }
}

// ---- package manager and workspaces

function packageManager(root, pkg) {
  const field = typeof pkg.packageManager === 'string' ? pkg.packageManager.split('@')[0] : '';
  if (field === 'pnpm' || field === 'yarn' || field === 'npm' || field === 'bun') return field;
  if (exists(path.join(root, 'pnpm-lock.yaml')) || exists(path.join(root, 'pnpm-workspace.yaml'))) return 'pnpm';
  if (exists(path.join(root, 'yarn.lock'))) return 'yarn';
  if (exists(path.join(root, 'bun.lockb')) || exists(path.join(root, 'bun.lock'))) return 'bun';
  return 'npm';
}

// The `packages:` list of pnpm-workspace.yaml (block or flow form).
function pnpmWorkspaceGlobs(text) {
  const out = [];
  const lines = text.split(/\r?\n/);
  for (let i = 0; i < lines.length; i++) {
    const m = /^packages\s*:\s*(.*)$/.exec(lines[i]);
    if (!m) continue;
    const rest = m[1].replace(/#.*$/, '').trim();
    if (rest.startsWith('[')) {
      for (const item of rest.replace(/^\[|\]$/g, '').split(',')) {
        const v = unquote(item.trim());
        if (v) out.push(v);
      }
      return out;
    }
    for (let j = i + 1; j < lines.length; j++) {
      const line = lines[j].replace(/\s+#.*$/, '');
      if (/^\s*$/.test(line)) continue;
      const item = /^\s+-\s*(.+?)\s*$/.exec(line);
      if (!item) break;
      out.push(unquote(item[1]));
    }
    return out;
  }
  return out;
}

function unquote(text) {
  const m = /^(['"])(.*)\1$/.exec(text);
  return m ? m[2] : text;
}

function workspaceGlobs(root, pkg) {
  const pnpm = readText(path.join(root, 'pnpm-workspace.yaml'));
  if (pnpm !== null) return { source: 'pnpm-workspace.yaml', globs: pnpmWorkspaceGlobs(pnpm) };
  const ws = pkg.workspaces;
  if (Array.isArray(ws)) return { source: 'package.json workspaces', globs: ws.filter((g) => typeof g === 'string') };
  if (ws && Array.isArray(ws.packages)) {
    return { source: 'package.json workspaces', globs: ws.packages.filter((g) => typeof g === 'string') };
  }
  return { source: '', globs: [] };
}

// A workspace glob as a regular expression over paths relative to the root.
function globRegex(glob) {
  let re = '';
  const parts = glob.replace(/^\.\//, '').replace(/\/+$/, '').split('/');
  parts.forEach((part, i) => {
    const sep = i === 0 ? '' : '/';
    if (part === '**') {
      re += i === 0 ? '(?:.*/)?' : '(?:/.*)?';
      return;
    }
    re += sep;
    for (const ch of part) {
      if (ch === '*') re += '[^/]*';
      else if (ch === '?') re += '[^/]';
      else re += ch.replace(/[.+^${}()|[\]\\]/g, '\\$&');
    }
  });
  return new RegExp(`^${re.replace(/^\(\?:\.\*\/\)\?\//, '(?:.*/)?')}$`);
}

// The folders below `root` (relative, "/"-separated) that hold a package.json.
function packageFolders(root, depth = 6) {
  const out = [];
  const walk = (rel, level) => {
    if (level > depth) return;
    let entries;
    try {
      entries = fs.readdirSync(path.join(root, rel), { withFileTypes: true });
    } catch {
      return;
    }
    for (const e of entries) {
      if (!e.isDirectory() || kSkipDirs.has(e.name) || e.name.startsWith('.')) continue;
      const child = rel ? `${rel}/${e.name}` : e.name;
      if (exists(path.join(root, child, 'package.json'))) out.push(child);
      walk(child, level + 1);
    }
  };
  walk('', 1);
  return out.sort();
}

function workspacePackages(root, globs) {
  const include = globs.filter((g) => !g.startsWith('!')).map(globRegex);
  const exclude = globs.filter((g) => g.startsWith('!')).map((g) => globRegex(g.slice(1)));
  if (include.length === 0) return [];
  return packageFolders(root).filter((dir) => include.some((r) => r.test(dir)) && !exclude.some((r) => r.test(dir)));
}

// ---- one package

function allDeps(pkg) {
  return { ...(pkg.peerDependencies || {}), ...(pkg.devDependencies || {}), ...(pkg.dependencies || {}) };
}

const kUiLibraries = ['react', 'react-dom', 'next', 'vue', 'svelte', 'solid-js', 'preact', '@angular/core', 'react-native'];

function hasAny(deps, names) {
  return names.some((n) => Object.prototype.hasOwnProperty.call(deps, n));
}

function hasPrefix(deps, prefix) {
  return Object.keys(deps).some((n) => n.startsWith(prefix));
}

// The stack presets that fit the package, each with why.
function stackPresets(dir, deps) {
  const out = [];
  const folder = (...names) => names.find((n) => isDir(path.join(dir, n)));
  if (hasAny(deps, ['next'])) {
    const app = folder('app', 'src/app');
    const pages = folder('pages', 'src/pages');
    if (app) out.push({ preset: 'nextjs-app-router', why: `next in the dependencies, ${app}/` });
    if (pages) out.push({ preset: 'nextjs-pages-router', why: `next in the dependencies, ${pages}/` });
    if (!app && !pages) out.push({ preset: 'nextjs-app-router', why: 'next in the dependencies' });
    return out;
  }
  const reactRouterFramework =
    hasAny(deps, ['@react-router/dev', '@react-router/node', '@react-router/serve']) ||
    exists(path.join(dir, 'react-router.config.ts')) ||
    exists(path.join(dir, 'react-router.config.js'));
  if (hasPrefix(deps, '@remix-run/') || reactRouterFramework) {
    const name = hasPrefix(deps, '@remix-run/') ? 'Remix' : 'React Router (framework mode)';
    out.push({ preset: 'remix-react-router', why: `${name} in the dependencies` });
    return out;
  }
  if (hasAny(deps, ['vite']) && hasAny(deps, ['react', 'preact', 'vue', 'svelte', 'solid-js'])) {
    out.push({ preset: 'vite-react-spa', why: 'vite and a UI library in the dependencies' });
  }
  return out;
}

// Data-layer presets by the packages that hold a store's client.
const kDataLayers = [
  { preset: 'data-prisma', names: ['@prisma/client', 'prisma'] },
  { preset: 'data-drizzle', names: ['drizzle-orm'] },
  { preset: 'data-kysely', names: ['kysely'] },
  { preset: 'data-typeorm', names: ['typeorm', '@nestjs/typeorm'] },
  { preset: 'data-mongoose', names: ['mongoose', 'mongodb'] },
  { preset: 'data-supabase', names: ['@supabase/supabase-js', '@supabase/ssr'] },
];

function dataPresets(deps) {
  const out = [];
  for (const layer of kDataLayers) {
    const found = layer.names.find((n) => Object.prototype.hasOwnProperty.call(deps, n));
    if (found) out.push({ preset: layer.preset, why: `${found} in the dependencies` });
  }
  return out;
}

// Data methods that a library present calls on things that are not data
// stores: left out of the package's configuration.
const kCollisions = [
  { method: 'execute', libs: ['next-safe-action'], why: "next-safe-action's useAction(...).execute()" },
  { method: 'query', libs: ['@trpc/client', '@trpc/react-query', '@trpc/next', '@trpc/tanstack-react-query'], why: "tRPC's procedure .query()" },
  { method: 'insert', libs: ['@tanstack/db', '@tanstack/react-db', 'rxdb', 'tinybase'], why: "a client-side collection's .insert()" },
];

function collisions(deps) {
  const out = [];
  for (const c of kCollisions) {
    const lib = c.libs.find((n) => Object.prototype.hasOwnProperty.call(deps, n));
    if (lib) out.push({ method: c.method, lib, why: c.why });
  }
  return out;
}

// ---- files of a package: imports, aliases, client modules

function sourceFiles(dir, skip) {
  const out = [];
  const walk = (rel) => {
    if (out.length >= kMaxFiles) return;
    let entries;
    try {
      entries = fs.readdirSync(path.join(dir, rel), { withFileTypes: true });
    } catch {
      return;
    }
    for (const e of entries) {
      const child = rel ? `${rel}/${e.name}` : e.name;
      if (e.isDirectory()) {
        if (kSkipDirs.has(e.name) || e.name.startsWith('.') || skip(child)) continue;
        // A folder that is a package of its own is read as that package.
        if (rel && exists(path.join(dir, child, 'package.json'))) continue;
        walk(child);
      } else if (e.isFile() && kSourceExt.test(e.name) && !/\.min\.[cm]?js$/.test(e.name)) {
        out.push(child);
      }
    }
  };
  walk('');
  return out;
}

const kImportRe =
  /(?:^|[^.\w$])(?:import|export)\s*(?:type\s+)?(?:[\w$*{}\s,]*?\sfrom\s*)?['"]([^'"\n]+)['"]|(?:require|import)\s*\(\s*['"]([^'"\n]+)['"]\s*\)/g;

// The module specifiers a text imports; with `values`, only the imports
// that TypeScript keeps (not `import type` / `export type`).
function importsOf(text, { values = false } = {}) {
  const out = new Set();
  for (const m of text.matchAll(kImportRe)) {
    if (values && /^[^'"]*\b(import|export)\s+type\b/.test(m[0])) continue;
    out.add(m[1] || m[2]);
  }
  return [...out];
}

// Does a module hand out a data client: a binding named for one, a client
// made and exported by default, or everything of a client module re-exported?
function exportsClient(text) {
  return (
    /\bexport\s+(?:const|let|var)\s+(?:db|prisma|client|sql|pool|supabase|knex|kysely|mongo|database|connection|conn|redis)\b/i.test(text) ||
    /\bexport\s*\{[^}]*\b(?:db|prisma|client|sql|pool|supabase|knex|kysely|database)\b[^}]*\}/i.test(text) ||
    /\bexport\s*\*\s*from\b/.test(text) ||
    (/\bexport\s+default\b/.test(text) && /\bnew\s+\w*(?:Client|Pool|Kysely)\s*\(|\b(?:drizzle|createClient|postgres|knex|mysql\.createPool)\s*\(/.test(text))
  );
}

// tsconfig.json `compilerOptions.paths`, following relative `extends`.
function tsconfigPaths(dir) {
  const seen = new Set();
  const load = (file) => {
    if (seen.has(file) || seen.size > 8) return null;
    seen.add(file);
    const config = readJsonc(file);
    if (!config || typeof config !== 'object') return null;
    let base = null;
    const ext = typeof config.extends === 'string' ? config.extends : null;
    if (ext && ext.startsWith('.')) {
      const target = path.resolve(path.dirname(file), ext.endsWith('.json') ? ext : `${ext}.json`);
      base = load(target);
    }
    const opts = config.compilerOptions || {};
    if (opts.paths && typeof opts.paths === 'object') {
      const baseUrl = path.resolve(path.dirname(file), typeof opts.baseUrl === 'string' ? opts.baseUrl : '.');
      return { paths: opts.paths, baseUrl };
    }
    return base;
  };
  let found = null;
  for (const name of ['tsconfig.json', 'jsconfig.json']) {
    found = load(path.join(dir, name));
    if (found) break;
  }
  // Node's subpath imports (package.json `imports`, `#app/*`) are aliases too.
  const pkg = readJsonFile(path.join(dir, 'package.json'));
  const paths = { ...(found ? found.paths : {}) };
  let extra = false;
  if (pkg && pkg.imports && typeof pkg.imports === 'object') {
    for (const [key, value] of Object.entries(pkg.imports)) {
      const target = typeof value === 'string' ? value : value && typeof value.default === 'string' ? value.default : null;
      if (key.startsWith('#') && target && target.startsWith('./')) {
        paths[key] = [path.relative(found ? found.baseUrl : dir, path.join(dir, target)) || '.'];
        extra = true;
      }
    }
  }
  if (!found && !extra) return null;
  return { paths, baseUrl: found ? found.baseUrl : dir };
}

// The specifiers under which the package's files can import `file` through
// the tsconfig path aliases (`@/lib/db` for src/lib/db.ts or src/lib/db/index.ts).
function aliasSpecifiers(dir, file, aliases) {
  if (!aliases) return [];
  const abs = path.join(dir, file);
  const noExt = abs.replace(kSourceExt, '');
  const targets = [noExt, abs];
  if (path.basename(noExt) === 'index') targets.push(path.dirname(noExt));
  const out = [];
  for (const [key, values] of Object.entries(aliases.paths)) {
    if (!Array.isArray(values)) continue;
    for (const value of values) {
      if (typeof value !== 'string') continue;
      const base = path.resolve(aliases.baseUrl, value);
      if (key.endsWith('/*') && value.endsWith('/*')) {
        const prefix = base.slice(0, -1);
        for (const t of targets) {
          if (t.startsWith(prefix) && t.length > prefix.length) {
            out.push(key.slice(0, -1) + t.slice(prefix.length).split(path.sep).join('/'));
          }
        }
      } else if (!key.includes('*')) {
        const exact = base.replace(kSourceExt, '');
        if (targets.includes(exact) || targets.includes(base)) out.push(key);
      }
    }
  }
  return out;
}

module.exports = {
  allDeps,
  aliasSpecifiers,
  collisions,
  dataPresets,
  exists,
  exportsClient,
  globRegex,
  hasAny,
  importsOf,
  isDir,
  kSourceExt,
  kUiLibraries,
  packageManager,
  pnpmWorkspaceGlobs,
  readJsonFile,
  readText,
  sourceFiles,
  stackPresets,
  tsconfigPaths,
  workspaceGlobs,
  workspacePackages,
};
