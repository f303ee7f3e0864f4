'use strict';
// From what detect.js reads to what `npm init tessaron` writes: the
// configuration of each package, the policy file, the package.json scripts,
// the per-package tasks of Turborepo or Nx, the hook and the CI workflow.

const fs = require('fs');
const path = require('path');
const d = require('./detect');

// The checker's own lists, for the keys that no chosen preset sets. (A list
// in a configuration replaces the built-in one whole.)
const kBuiltin = {
  presentation_globs: ['**/components/**', '**/ui/**', '**/pages/**', '**/app/**', '**/views/**', '**/*.tsx', '**/*.jsx'],
  exempt_globs: [
    '**/services/**', '**/service/**', '**/lib/api/**', '**/api-client/**', '**/data/**', '**/data-access/**',
    '**/repositories/**', '**/*.test.*', '**/*.specifier.*', '**/*.stories.*', '**/node_modules/**',
  ],
  banned_modules: [
    'pg', 'mysql', 'mysql2', 'better-sqlite3', 'drizzle-orm', '@prisma/client', 'prisma', 'knex', 'typeorm',
    'mongoose', '@supabase/supabase-js', 'axios', 'node-fetch', 'got', 'ky',
  ],
  db_methods: ['query', 'execute', 'raw', '$queryRaw', '$executeRaw'],
  query_tags: ['sql'],
  global_calls: ['fetch', 'XMLHttpRequest'],
};
const kKeys = Object.keys(kBuiltin);
// HTTP clients among the banned modules: a module importing one is not a
// data-client module of the app.
const kHttpClients = new Set(['axios', 'node-fetch', 'got', 'ky']);
// Always exempt: bundles that are not the project's source.
const kBundleGlobs = ['**/*.min.js', '**/public/**', '**/vendor/**'];

const kConfig = 'tessaron.json';
const kPolicy = 'tessaron-gate.json';
const kBaseline = '.tessaron-baseline.json';
const kReport = 'tessaron-report.json';
const kJsGlob = '*.{js,jsx,ts,tsx,mjs,cjs,mts,cts}';
const kHookCommand = 'npm run --silent tessaron';

function presetDir() {
  const shipped = path.join(__dirname, '..', 'presets');
  if (fs.existsSync(shipped)) return shipped;
  return path.join(__dirname, '..', '..', '..', 'presets');
}

function loadPreset(name) {
  const file = path.join(presetDir(), `${name}.json`);
  const value = d.readJsonFile(file);
  if (!value || typeof value !== 'object' || Array.isArray(value)) throw new Error(`cannot read preset ${file}`);
  return value;
}

function union(into, items) {
  for (const item of items) if (!into.includes(item)) into.push(item);
  return into;
}

// .gitignore lines that name a folder or a source file plainly, as exempt
// globs: build output (`.next/`, `dist`, `/build`), generated files.
function gitignoreGlobs(...files) {
  const out = [];
  for (const file of files) {
    const text = d.readText(file);
    if (text === null) continue;
    for (const raw of text.split(/\r?\n/)) {
      const line = raw.trim();
      if (!line || line.startsWith('#') || line.startsWith('!')) continue;
      const name = line.replace(/^\/+/, '').replace(/\/\*{0,2}$/, '').replace(/\/+$/, '');
      if (!name || !/^[\w.@+-]+(\/[\w.@+-]+)*$/.test(name) || name === 'node_modules') continue;
      if (name.startsWith('.env') || /^\.+$/.test(name)) continue;
      // A file that is not a source (`logs.json`, `CLAUDE.md`) is never scanned anyway.
      const base = name.slice(name.lastIndexOf('/') + 1);
      const fileLike = base.lastIndexOf('.') > 0;
      if (fileLike && !d.kSourceExt.test(name)) continue;
      const glob = d.kSourceExt.test(name) ? `**/${name}` : `**/${name}/**`;
      if (!out.includes(glob)) out.push(glob);
    }
  }
  return out;
}

// Is a module specifier one of an ORM's or driver's?
function isDataModule(specifier, banned) {
  return banned.some((m) => !kHttpClients.has(m) && (specifier === m || specifier.startsWith(`${m}/`)));
}

// A workspace package that is a data layer: it depends on an ORM or a
// driver and is named for one (`@repo/database`, `@acme/db`,
// `@documenso/prisma`). A general library that also holds some server code
// (`@acme/lib` depending on Prisma) is not: banning it would flag every
// import of its helpers.
const kDataName = /(^|[-/_.@])(db|database|prisma|drizzle|kysely|orm|mongo|mongodb|supabase|data|datastore|store|models?)([-/_.]|$)/i;

function isDataPackage(other, banned) {
  const deps = Object.keys(d.allDeps(other.pkg));
  return deps.some((n) => isDataModule(n, banned)) && (kDataName.test(other.name) || kDataName.test(other.rel));
}

const kUiPath = /(^|\/)(components|app|pages|routes|views|ui|layouts|screens|containers)\//;

function isUiFile(file) {
  return /\.(tsx|jsx)$/.test(file) || kUiPath.test(file);
}

// One package: which presets, which of its own modules are data clients,
// which names collide, which folders hold no source.
function analyzePackage(root, rel, workspace) {
  const dir = rel === '.' ? root : path.join(root, rel);
  const pkg = d.readJsonFile(path.join(dir, 'package.json')) || {};
  const deps = d.allDeps(pkg);
  // The data layer of the workspace packages it depends on is its own too.
  const viaWorkspace = [];
  for (const dep of Object.keys(deps)) {
    const other = workspace.byName.get(dep);
    if (other && other.rel !== rel) viaWorkspace.push(other);
  }
  const wsDeps = {};
  for (const other of viaWorkspace) Object.assign(wsDeps, d.allDeps(other.pkg));
  const stacks = d.stackPresets(dir, deps);
  const data = d.dataPresets(deps);
  for (const p of d.dataPresets(wsDeps)) {
    if (!data.some((x) => x.preset === p.preset)) {
      data.push({ preset: p.preset, why: `${p.why.replace(' in the dependencies', '')} through a workspace package` });
    }
  }
  const presets = [...stacks, ...data];
  const config = {};
  for (const p of presets) {
    const value = loadPreset(p.preset);
    for (const key of kKeys) if (Array.isArray(value[key])) config[key] = union(config[key] || [], value[key]);
  }

  const ignored = gitignoreGlobs(path.join(root, '.gitignore'), ...(rel === '.' ? [] : [path.join(dir, '.gitignore')]));
  const ignoredRe = ignored.map((g) => d.globRegex(g.replace(/\/\*\*$/, '')));
  // The workspace packages it depends on that hold a data client, then the
  // package's own data-client modules: files that import an ORM, a driver
  // or such a workspace package, under the alias its UI files import them by.
  const banned = config.banned_modules || kBuiltin.banned_modules;
  // What a data client is, to find the package's own: the drivers and ORMs
  // of the built-in list too, which a preset may leave unbanned (Prisma's
  // types and enums import @prisma/client in client code harmlessly, but a
  // module that imports it to make a client is the data layer).
  const dataClients = union(banned, kBuiltin.banned_modules);
  const files = d.sourceFiles(dir, (child) => ignoredRe.some((r) => r.test(child)) || /(^|\/)(public|vendor)$/.test(child));
  const ui = d.hasAny(deps, d.kUiLibraries) || files.some((f) => /\.(tsx|jsx)$/.test(f));
  const imports = new Map();
  const texts = new Map();
  for (const f of files) {
    const text = d.readText(path.join(dir, f)) || '';
    texts.set(f, text);
    imports.set(f, d.importsOf(text));
  }
  const uiImports = new Set();
  for (const [f, specifiers] of imports) if (isUiFile(f)) for (const s of specifiers) uiImports.add(s);
  const clientModules = [];
  const dataNames = dataClients.slice();
  for (const other of viaWorkspace) {
    if (!isDataPackage(other, dataClients)) continue;
    dataNames.push(other.name);
    const names = [other.name];
    const exp = other.pkg.exports;
    if (exp && typeof exp === 'object' && !Array.isArray(exp)) {
      for (const key of Object.keys(exp)) {
        if (key.startsWith('./') && !key.includes('*') && key !== './package.json') names.push(`${other.name}/${key.slice(2)}`);
      }
    }
    for (const name of names) {
      if (!banned.includes(name) && (uiImports.has(name) || name === other.name)) {
        clientModules.push({ module: name, why: `workspace package ${other.rel} depends on a data client` });
      }
    }
  }
  const aliases = d.tsconfigPaths(dir);
  for (const [f, specifiers] of imports) {
    // A `.server` module is server-only by the framework's convention: its
    // import in a route module leaves the client bundle.
    // A component that happens to import one is not a client module.
    if (/\.server\.[^/]+$/.test(f) || /\.(tsx|jsx)$/.test(f)) continue;
    const text = texts.get(f);
    if (!d.importsOf(text, { values: true }).some((s) => isDataModule(s, dataNames)) || !d.exportsClient(text)) continue;
    for (const specifier of d.aliasSpecifiers(dir, f, aliases)) {
      if (uiImports.has(specifier) && !banned.includes(specifier) && !clientModules.some((c) => c.module === specifier)) {
        clientModules.push({ module: specifier, file: f, why: `${rel === '.' ? '' : `${rel}/`}${f} imports a data client` });
      }
    }
  }
  const colliding = d.collisions({ ...deps, ...wsDeps });
  return { rel, dir, pkg, deps, ui, presets, config, ignored, clientModules, collisions: colliding };
}

// The configuration of one folder, from the analyses of the packages it covers.
function configOf(analyses, exemptFolders) {
  const config = JSON.parse(JSON.stringify(analyses[0].config));
  for (const a of analyses.slice(1)) {
    for (const key of kKeys) if (a.config[key]) config[key] = union(config[key] || [], a.config[key]);
  }
  const list = (key) => (config[key] = config[key] || kBuiltin[key].slice());
  for (const a of analyses) {
    union(list('exempt_globs'), a.ignored);
    union(list('banned_modules'), a.clientModules.map((c) => c.module));
    // The client module itself is the data layer, wherever it sits.
    union(list('exempt_globs'), a.clientModules.filter((c) => c.file).map((c) => `**/${c.file}`));
  }
  union(list('exempt_globs'), kBundleGlobs);
  union(list('exempt_globs'), exemptFolders.map((f) => `**/${f}/**`));
  const drop = new Set(analyses.flatMap((a) => a.collisions.map((c) => c.method)));
  if (drop.size) {
    const kept = list('db_methods').filter((m) => !drop.has(m));
    config.db_methods = kept.length ? kept : config.db_methods;
  }
  const ordered = {};
  for (const key of kKeys) if (config[key]) ordered[key] = config[key];
  return ordered;
}

// Folder names go into the scripts as shell words: only plain ones.
const kPlainFolder = /^[\w.@+-]+(\/[\w.@+-]+)*$/;

function workspaceOf(root) {
  const rootPkg = d.readJsonFile(path.join(root, 'package.json'));
  if (!rootPkg) throw new Error(`no readable package.json in ${root}: run npm init tessaron in the repository's root`);
  const manager = d.packageManager(root, rootPkg);
  const { source, globs } = d.workspaceGlobs(root, rootPkg);
  const unsafe = [];
  const rels = d.workspacePackages(root, globs).filter((rel) => kPlainFolder.test(rel) || !unsafe.push(rel));
  const byName = new Map();
  const packages = [];
  for (const rel of rels) {
    const pkg = d.readJsonFile(path.join(root, rel, 'package.json')) || {};
    const entry = { rel, pkg, name: typeof pkg.name === 'string' ? pkg.name : rel };
    packages.push(entry);
    if (typeof pkg.name === 'string') byName.set(pkg.name, entry);
  }
  const turbo = d.exists(path.join(root, 'turbo.json'));
  const nx = d.exists(path.join(root, 'nx.json'));
  return { root, rootPkg, manager, source, globs, packages, byName, turbo, nx, unsafe };
}

// What to configure: one folder (the root) when the packages' stacks agree,
// one per package when they differ or when a task runner runs them.
function decide(root) {
  const ws = workspaceOf(root);
  const analyses = (ws.packages.length ? ws.packages.map((p) => p.rel) : ['.']).map((rel) => analyzePackage(root, rel, ws));
  const ui = analyses.filter((a) => a.ui);
  const reasons = [];
  if (ws.packages.length) {
    reasons.push(`workspace packages from ${ws.source}: ${ws.packages.map((p) => p.rel).join(', ')}`);
  }
  for (const rel of ws.unsafe) reasons.push(`${JSON.stringify(rel)}: a folder name that is not a plain shell word: not checked`);
  const skipped = analyses.filter((a) => !a.ui);
  for (const a of skipped) reasons.push(`${a.rel}: no UI library and no .tsx/.jsx file: not checked`);
  if (ui.length === 0) return { ws, analyses, folders: [], reasons, runner: null };
  const keyOf = (a) => a.presets.map((p) => p.preset).join(',');
  const same = ui.every((a) => keyOf(a) === keyOf(ui[0]));
  const runner = ws.packages.length && ui.length > 1 ? (ws.turbo ? 'turbo' : ws.nx ? 'nx' : null) : null;
  let folders;
  if (ws.packages.length === 0 || (same && !runner)) {
    if (ws.packages.length && ui.length > 1) reasons.push('the packages share one stack: one tessaron.json at the root');
    const exempt = ws.packages.length ? skipped.map((a) => a.rel) : [];
    folders = [{ rel: '.', analyses: ui, config: configOf(ui, exempt) }];
  } else {
    if (runner) reasons.push(`${runner === 'turbo' ? 'Turborepo' : 'Nx'} runs the tasks: one tessaron.json and one task per package`);
    else reasons.push('the packages differ in stack: one tessaron.json per package');
    folders = ui.map((a) => ({ rel: a.rel, analyses: [a], config: configOf([a], []) }));
  }
  return { ws, analyses, folders, reasons, runner };
}

// ---- the scripts

function gateTail(baseline, update) {
  if (update) return ` --update-baseline ${kBaseline}`;
  return baseline ? ` --baseline ${kBaseline}` : '';
}

function checkOf(rel) {
  return `tessaron --config ${kConfig} .`;
}

// The root script: the checker in each folder, the gate last (so that
// `npm run tessaron -- --format sarif` reaches it).
// `direct`: the checker runs in each folder without the task runner (the
// same reports; for the first run, before anything is built or cached).
function rootScript(plan, { baseline, update, direct }) {
  const folders = plan.folders;
  const tail = gateTail(baseline, update);
  if (plan.runner && !direct) {
    const reports = folders.map((f) => `--from ${f.rel} ${f.rel}/${kReport}`).join(' ');
    const run =
      plan.runner === 'turbo'
        ? 'turbo run tessaron --output-logs=errors-only'
        : `nx run-many -t tessaron -p ${folders.map((f) => f.analyses[0].pkg.name || f.rel).join(',')}`;
    // The runner's log on standard error: standard output is the gate's
    // (`npm run tessaron -- --format sarif > tessaron.sarif`).
    return `${run} >&2 && tessaron-gate${tail} ${reports}`;
  }
  if (folders.length === 1 && folders[0].rel === '.') return `${checkOf('.')} | tessaron-gate${tail}`;
  if (folders.length === 1) {
    const rel = folders[0].rel;
    return `(cd ${rel} && ${checkOf(rel)}) | tessaron-gate --from ${rel}${tail}`;
  }
  const runs = folders.map((f, i) => `(cd ${f.rel} && ${checkOf(f.rel)} >"$d/${i}.json")`).join(' && ');
  const reports = folders.map((f, i) => `--from ${f.rel} "$d/${i}.json"`).join(' ');
  return `sh -c 'd=$(mktemp -d) && trap "rm -rf \\"$d\\"" EXIT && ${runs} && tessaron-gate${tail} ${reports} "$@"' tessaron`;
}

function packageScript() {
  return `${checkOf('.')} > ${kReport}`;
}

// ---- hooks and CI

function detectHooks(root, pkg) {
  const deps = d.allDeps(pkg);
  const has = (...files) => files.find((f) => d.exists(path.join(root, f)));
  const lintStagedFile = has('.lintstagedrc', '.lintstagedrc.json', '.lintstagedrc.js', '.lintstagedrc.cjs', '.lintstagedrc.mjs',
    '.lintstagedrc.yaml', '.lintstagedrc.yml', 'lint-staged.config.js', 'lint-staged.config.mjs', 'lint-staged.config.cjs');
  return {
    husky: d.isDir(path.join(root, '.husky')) || d.hasAny(deps, ['husky']),
    lintStaged: d.hasAny(deps, ['lint-staged']) || pkg['lint-staged'] !== undefined || Boolean(lintStagedFile),
    lintStagedFile: pkg['lint-staged'] !== undefined ? 'package.json' : lintStagedFile || null,
    lefthook: has('lefthook.yml', '.lefthook.yml', 'lefthook.yaml', '.lefthook.yaml') || (d.hasAny(deps, ['lefthook']) ? 'lefthook.yml' : null),
    preCommit: has('.pre-commit-config.yaml') || null,
  };
}

const kLefthookBlock = (indent) =>
  `${indent}tessaron:\n${indent}${indent}glob: "${kJsGlob}"\n${indent}${indent}run: ${kHookCommand}\n`;

// lefthook.yml with a `tessaron` command under pre-commit (added to the
// file's `pre-commit: commands:` when it has them); null when the file's
// shape is one this does not edit.
function lefthookText(text) {
  if (/^\s+tessaron:\s*$/m.test(text)) return text;
  const lines = text.split('\n');
  const pre = lines.findIndex((l) => /^pre-commit:\s*(#.*)?$/.test(l));
  const sep = text === '' || text.endsWith('\n') ? '' : '\n';
  if (pre < 0) return `${text}${sep}${text ? '\n' : ''}pre-commit:\n  commands:\n${kLefthookBlock('  ').replace(/^(?=.)/gm, '  ')}`;
  for (let i = pre + 1; i < lines.length && (lines[i] === '' || /^\s/.test(lines[i])); i++) {
    const m = /^(\s+)commands:\s*$/.exec(lines[i]);
    if (!m) continue;
    const child = lines.slice(i + 1).find((l) => l.trim() !== '');
    const indent = child ? /^(\s*)/.exec(child)[1] : `${m[1]}${m[1]}`;
    const step = indent.length > m[1].length ? indent.slice(m[1].length) : m[1];
    const block = `${indent}tessaron:\n${indent}${step}glob: "${kJsGlob}"\n${indent}${step}run: ${kHookCommand}`;
    lines.splice(i + 1, 0, block);
    return lines.join('\n');
  }
  return null;
}

// .pre-commit-config.yaml with a local hook that runs the project's script.
function preCommitText(text) {
  if (/^\s*-?\s*id:\s*tessaron\s*$/m.test(text)) return text;
  const first = /^(\s*)- repo:/m.exec(text);
  if (!/^repos:/m.test(text)) return null;
  const i = first ? first[1] : '  ';
  const sep = text.endsWith('\n') ? '' : '\n';
  return (
    `${text}${sep}${i}- repo: local\n${i}  hooks:\n${i}    - id: tessaron\n${i}      name: tessaron\n` +
    `${i}      entry: ${kHookCommand}\n${i}      language: system\n${i}      pass_filenames: false\n` +
    `${i}      files: \\.(ts|tsx|mts|cts|js|jsx|mjs|cjs)$\n`
  );
}

function ciWorkflow(manager) {
  const install = {
    npm: ['      - uses: actions/setup-node@v4', '        with:', '          node-version: 20', '          cache: npm', '      - run: npm ci'],
    pnpm: ['      - uses: pnpm/action-setup@v4', '      - uses: actions/setup-node@v4', '        with:', '          node-version: 20',
      '          cache: pnpm', '      - run: pnpm install --frozen-lockfile'],
    yarn: ['      - uses: actions/setup-node@v4', '        with:', '          node-version: 20', '          cache: yarn', '      - run: yarn install --frozen-lockfile'],
    bun: ['      - uses: oven-sh/setup-bun@v2', '      - run: bun install --frozen-lockfile'],
  }[manager];
  return [
    '# tessaron: presentation code must not reach data stores or the network.',
    '# Written by npm init tessaron; runs the same `tessaron` script as the hook.',
    'name: tessaron',
    '',
    'on:',
    '  push:',
    '    branches: [main]',
    '  pull_request:',
    '',
    'permissions:',
    '  contents: read',
    '',
    'jobs:',
    '  tessaron:',
    '    runs-on: ubuntu-24.04',
    '    steps:',
    '      - uses: actions/checkout@v4',
    ...install,
    '      # Annotations on the pull request; fails on a new violation.',
    '      - run: npm run --silent tessaron -- --format github',
    '',
  ].join('\n');
}

module.exports = {
  analyzePackage,
  ciWorkflow,
  configOf,
  decide,
  detectHooks,
  gitignoreGlobs,
  kBaseline,
  kConfig,
  kHookCommand,
  kJsGlob,
  kPolicy,
  kReport,
  lefthookText,
  packageScript,
  preCommitText,
  presetDir,
  rootScript,
};
