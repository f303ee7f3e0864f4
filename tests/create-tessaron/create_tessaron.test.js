'use strict';
// npm init tessaron (npm/create-tessaron) on fixture monorepos of each layout
// (npm, pnpm, yarn workspaces) and stack (Next.js App Router and Pages
// Router, Remix, Vite): what it detects, what it writes, that the script it
// writes passes on its baseline and fails on a new fetch, and that it runs
// again without harm. TESSARON_BIN_DIR names the folder of the built
// tessaron and tessaron-gate.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const kRoot = path.join(__dirname, '..', '..');
const kPackage = path.join(kRoot, 'npm', 'create-tessaron');
const plan = require(path.join(kPackage, 'lib', 'plan.js'));
const detect = require(path.join(kPackage, 'lib', 'detect.js'));
const kBin = process.env.TESSARON_BIN_DIR || path.join(kRoot, 'build');
const kEnv = { ...process.env, PATH: `${kBin}${path.delimiter}${process.env.PATH}`, NO_COLOR: '1' };

// Dot files are kept under plain names in the repository (a .gitignore of a
// fixture would hide the fixture's own files from git).
const kRenamed = { gitignore: '.gitignore', 'pre-commit-config.yaml': '.pre-commit-config.yaml' };

function copyFixture(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `create-tessaron-${name}-`));
  fs.cpSync(path.join(__dirname, 'fixtures', name), dir, { recursive: true });
  for (const [from, to] of Object.entries(kRenamed)) {
    if (fs.existsSync(path.join(dir, from))) fs.renameSync(path.join(dir, from), path.join(dir, to));
  }
  return dir;
}

function init(dir, ...args) {
  const r = spawnSync(process.execPath, [path.join(kPackage, 'bin', 'create-tessaron.js'), ...args], {
    cwd: dir,
    env: kEnv,
    encoding: 'utf8',
  });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

function sh(dir, script, ...args) {
  const r = spawnSync('sh', ['-c', `${script} "$@"`, 'sh', ...args], { cwd: dir, env: kEnv, encoding: 'utf8' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

function json(dir, rel) {
  return JSON.parse(fs.readFileSync(path.join(dir, rel), 'utf8'));
}

// Every file below dir with its bytes, to tell whether a run changed any.
function snapshot(dir) {
  const out = {};
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const child = path.join(rel, e.name);
      if (e.isDirectory()) walk(child);
      else out[child] = fs.readFileSync(path.join(dir, child), 'utf8');
    }
  };
  walk('.');
  return out;
}

// The root script, run as npm runs it: with the gate's arguments after it.
function runScript(dir, name, ...args) {
  return sh(dir, json(dir, 'package.json').scripts[name], ...args);
}

const kFixtures = [
  {
    name: 'npm-next',
    folders: ['.'],
    presets: { 'apps/web': ['nextjs-app-router', 'data-prisma'] },
    // Not @repo/lib (a general library that also depends on Prisma), not
    // @/lib/types (a type-only import of the client), not @/lib/db (the
    // Prisma preset bans it already).
    clients: { 'apps/web': ['@repo/database'] },
    dropped: { 'apps/web': ['execute'] },
    runner: null,
    exempt: ['**/.next/**', '**/dist/**', '**/next-env.d.ts', '**/*.min.js', '**/public/**', '**/packages/database/**'],
    findings: 2,
    client: 'apps/web/src/components/chart.tsx',
  },
  {
    name: 'pnpm-remix-vite',
    folders: ['apps/remix', 'apps/site'],
    presets: { 'apps/remix': ['remix-react-router', 'data-drizzle'], 'apps/site': ['vite-react-spa'] },
    clients: { 'apps/remix': ['~/utils/pg'], 'apps/site': [] },
    dropped: { 'apps/remix': [], 'apps/site': ['query'] },
    runner: null,
    exempt: ['**/build/**', '**/.cache/**', '**/vendor/**'],
    findings: 1,
    client: 'apps/site/src/components/Users.tsx',
  },
  {
    name: 'yarn-turbo',
    folders: ['apps/admin', 'apps/shop'],
    presets: { 'apps/admin': ['vite-react-spa'], 'apps/shop': ['nextjs-pages-router', 'data-mongoose'] },
    clients: { 'apps/admin': [], 'apps/shop': [] },
    dropped: { 'apps/admin': [], 'apps/shop': [] },
    runner: 'turbo',
    exempt: ['**/public/**'],
    findings: 2,
    client: 'apps/admin/src/components/Orders.tsx',
  },
];

test('detection: folders, presets, client modules, collisions and exemptions of each fixture', () => {
  for (const f of kFixtures) {
    const dir = copyFixture(f.name);
    const decided = plan.decide(dir);
    assert.deepEqual(decided.folders.map((x) => x.rel), f.folders, f.name);
    assert.equal(decided.runner, f.runner, f.name);
    for (const a of decided.analyses.filter((x) => x.ui)) {
      assert.deepEqual(a.presets.map((x) => x.preset), f.presets[a.rel], `${f.name} ${a.rel}`);
      assert.deepEqual(a.clientModules.map((x) => x.module), f.clients[a.rel], `${f.name} ${a.rel}`);
      assert.deepEqual(a.collisions.map((x) => x.method), f.dropped[a.rel], `${f.name} ${a.rel}`);
    }
    for (const folder of decided.folders) {
      const config = folder.config;
      for (const g of f.exempt) {
        if (f.folders.length === 1 || folder.rel !== 'apps/admin' || g === '**/public/**') {
          assert.ok(config.exempt_globs.includes(g), `${f.name} ${folder.rel}: ${g}`);
        }
      }
      for (const m of folder.analyses.flatMap((a) => a.collisions.map((c) => c.method))) {
        assert.ok(!config.db_methods.includes(m), `${f.name} ${folder.rel}: ${m} left out`);
      }
      for (const m of folder.analyses.flatMap((a) => a.clientModules.map((c) => c.module))) {
        assert.ok(config.banned_modules.includes(m), `${f.name} ${folder.rel}: ${m} banned`);
      }
      // The built-in entries a preset repeats are all there.
      assert.ok(config.exempt_globs.includes('**/node_modules/**'));
    }
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('the preset files are read, not copied into the code', () => {
  const dir = copyFixture('npm-next');
  const config = plan.decide(dir).folders[0].config;
  const preset = JSON.parse(fs.readFileSync(path.join(kRoot, 'presets', 'data-prisma.json'), 'utf8'));
  for (const m of preset.banned_modules) assert.ok(config.banned_modules.includes(m), m);
  for (const m of preset.db_methods) if (m !== 'execute') assert.ok(config.db_methods.includes(m), m);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('each fixture: init --yes, the script passes on its baseline, a new fetch fails naming its line', () => {
  for (const f of kFixtures) {
    const dir = copyFixture(f.name);
    const first = init(dir, '--yes', '--no-install');
    assert.equal(first.status, 0, `${f.name}: ${first.out}${first.err}`);
    assert.match(first.out, new RegExp(`First run: ${f.findings} findings? shown`), f.name);
    for (const folder of f.folders) assert.ok(fs.existsSync(path.join(dir, folder, 'tessaron.json')), `${f.name} ${folder}`);
    assert.deepEqual(json(dir, 'tessaron-gate.json'), { type_imports: 'allow', server_code: 'exempt' });
    const scripts = json(dir, 'package.json').scripts;
    assert.match(scripts.tessaron, /--baseline \.tessaron-baseline\.json/);
    // The script as the task runner would run it: each package's task, then the gate.
    let script = scripts.tessaron;
    if (f.runner) {
      for (const folder of f.folders) {
        const r = sh(path.join(dir, folder), json(dir, `${folder}/package.json`).scripts.tessaron);
        assert.equal(r.status, 0, r.err);
      }
      script = script.slice(script.indexOf('&& ') + 3);
    }
    const pass = sh(dir, script);
    assert.equal(pass.status, 0, `${f.name}: ${pass.out}${pass.err}`);
    assert.match(pass.out, /gate passed/);

    // One new fetch in a client component.
    const file = path.join(dir, f.client);
    const lines = fs.readFileSync(file, 'utf8').split('\n');
    const at = lines.findIndex((l) => /return/.test(l));
    lines.splice(at, 0, "  fetch('/api/new');");
    fs.writeFileSync(file, lines.join('\n'));
    if (f.runner) {
      for (const folder of f.folders) sh(path.join(dir, folder), json(dir, `${folder}/package.json`).scripts.tessaron);
    }
    const fail = sh(dir, script);
    assert.equal(fail.status, 1, `${f.name}: ${fail.out}`);
    assert.ok(fail.out.includes(`${f.client}:${at + 1}:3: high raw-global-io-in-component`), `${f.name}: ${fail.out}`);
    // The gate's arguments reach the gate.
    const sarif = sh(dir, script, '--format', 'sarif');
    assert.equal(sarif.status, 1);
    assert.equal(JSON.parse(sarif.out).version, '2.1.0');
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('runs again without harm; --dry-run writes nothing; --force replaces what differs', () => {
  const dir = copyFixture('pnpm-remix-vite');
  const before = snapshot(dir);
  const dry = init(dir, '--yes', '--no-install', '--dry-run');
  assert.equal(dry.status, 0, dry.err);
  assert.match(dry.out, /apps\/remix\/tessaron.json: would be created/);
  assert.deepEqual(snapshot(dir), before);

  assert.equal(init(dir, '--yes', '--no-install').status, 0);
  const written = snapshot(dir);
  const again = init(dir, '--yes', '--no-install');
  assert.equal(again.status, 0);
  assert.deepEqual(snapshot(dir), written);
  assert.doesNotMatch(again.out, /: (created|updated|replaced)/);

  // A configuration the team edited is kept, and said so.
  const edited = path.join(dir, 'apps/site/tessaron.json');
  fs.writeFileSync(edited, '{"db_methods": ["mine"]}\n');
  const kept = init(dir, '--yes', '--no-install');
  assert.match(kept.out, /apps\/site\/tessaron.json: kept \(it differs/);
  assert.equal(fs.readFileSync(edited, 'utf8'), '{"db_methods": ["mine"]}\n');
  const forced = init(dir, '--yes', '--no-install', '--force');
  assert.match(forced.out, /apps\/site\/tessaron.json: replaced/);
  assert.equal(fs.readFileSync(edited, 'utf8'), written['apps/site/tessaron.json']);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('hooks: lint-staged, husky alone, lefthook and pre-commit entries run the project script', () => {
  const dir = copyFixture('npm-next');
  // A repository with workflows gets one more (git keeps no empty folder).
  fs.mkdirSync(path.join(dir, '.github/workflows'), { recursive: true });
  assert.equal(init(dir, '--yes', '--no-install').status, 0);
  assert.equal(json(dir, 'package.json')['lint-staged']['*.{js,jsx,ts,tsx,mjs,cjs,mts,cts}'], "sh -c 'npm run --silent tessaron' --");
  assert.ok(fs.existsSync(path.join(dir, '.github/workflows/tessaron.yml')));
  fs.rmSync(dir, { recursive: true, force: true });

  // husky without lint-staged: a line in .husky/pre-commit.
  const husky = fs.mkdtempSync(path.join(os.tmpdir(), 'create-tessaron-husky-'));
  fs.mkdirSync(path.join(husky, '.husky'));
  fs.writeFileSync(path.join(husky, '.husky/pre-commit'), 'npm test');
  fs.mkdirSync(path.join(husky, 'src/components'), { recursive: true });
  fs.writeFileSync(path.join(husky, 'src/components/A.tsx'), 'export const A = () => null;\n');
  fs.writeFileSync(path.join(husky, 'package.json'), '{"name":"a","devDependencies":{"react":"18.3.1","vite":"6.0.0"}}\n');
  assert.equal(init(husky, '--yes', '--no-install').status, 0);
  assert.equal(fs.readFileSync(path.join(husky, '.husky/pre-commit'), 'utf8'), 'npm test\nnpm run --silent tessaron\n');
  assert.deepEqual(json(husky, 'package.json').scripts.tessaron, 'tessaron --config tessaron.json . | tessaron-gate --baseline .tessaron-baseline.json');
  fs.rmSync(husky, { recursive: true, force: true });

  const lefthook = [
    ['', 'pre-commit:\n  commands:\n    tessaron:\n      glob: "*.{js,jsx,ts,tsx,mjs,cjs,mts,cts}"\n      run: npm run --silent tessaron\n'],
    ['pre-push:\n  commands:\n    t:\n      run: x\n',
      'pre-push:\n  commands:\n    t:\n      run: x\n\npre-commit:\n  commands:\n    tessaron:\n      glob: "*.{js,jsx,ts,tsx,mjs,cjs,mts,cts}"\n      run: npm run --silent tessaron\n'],
    ['pre-commit:\n    commands:\n        lint:\n            run: x\n',
      'pre-commit:\n    commands:\n        tessaron:\n            glob: "*.{js,jsx,ts,tsx,mjs,cjs,mts,cts}"\n            run: npm run --silent tessaron\n        lint:\n            run: x\n'],
    ['pre-commit:\n  jobs:\n    - run: x\n', null],
  ];
  for (const [from, to] of lefthook) {
    assert.equal(plan.lefthookText(from), to, JSON.stringify(from));
    if (to) assert.equal(plan.lefthookText(to), to, 'a second run changes nothing');
  }
  assert.equal(plan.preCommitText('default_stages: [pre-commit]\n'), null);
  const pc = plan.preCommitText('repos:\n- repo: x\n  rev: v1\n  hooks:\n  - id: y\n');
  assert.match(pc, /\n- repo: local\n {2}hooks:\n {4}- id: tessaron\n {6}name: tessaron\n {6}entry: npm run --silent tessaron\n/);
  assert.equal(plan.preCommitText(pc), pc);
});

test('a workspace folder whose name would be shell syntax is left out, said so', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'create-tessaron-unsafe-'));
  fs.writeFileSync(path.join(dir, 'package.json'), '{"workspaces": ["apps/*"]}');
  for (const name of ['web', '$(touch pwned)']) {
    fs.mkdirSync(path.join(dir, 'apps', name, 'components'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'apps', name, 'package.json'), '{"dependencies": {"react": "18.3.1", "vite": "6.0.0"}}');
    fs.writeFileSync(path.join(dir, 'apps', name, 'components', 'A.tsx'), 'export const A = () => null;\n');
  }
  const r = init(dir, '--yes', '--no-install');
  assert.equal(r.status, 0, r.err);
  assert.match(r.out, /"apps\/\$\(touch pwned\)": a folder name that is not a plain shell word: not checked/);
  assert.doesNotMatch(JSON.stringify(json(dir, 'package.json').scripts), /pwned/);
  fs.rmSync(dir, { recursive: true, force: true });
});

test('workspace globs, .gitignore entries and tsconfig aliases', () => {
  assert.deepEqual(detect.pnpmWorkspaceGlobs("packages:\n  - 'apps/*'\n  - \"packages/**\" # all\n  - '!**/test/**'\nother: 1\n"),
    ['apps/*', 'packages/**', '!**/test/**']);
  assert.deepEqual(detect.pnpmWorkspaceGlobs('packages: [apps/*, "libs/*"]\n'), ['apps/*', 'libs/*']);
  const cases = [
    ['apps/*', 'apps/web', true], ['apps/*', 'apps/web/x', false], ['packages/**', 'packages/a/b', true],
    ['packages/**', 'packages', true], ['./apps/*', 'apps/x', true], ['**/test/**', 'packages/a/test', true],
  ];
  for (const [glob, dir, want] of cases) assert.equal(detect.globRegex(glob).test(dir), want, `${glob} ${dir}`);

  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'create-tessaron-ignore-'));
  fs.writeFileSync(path.join(tmp, '.gitignore'), '# build\n/.next/\nout\n*.log\n!keep\n.env.local\ncoverage/*\nsrc/generated.ts\n');
  assert.deepEqual(plan.gitignoreGlobs(path.join(tmp, '.gitignore')),
    ['**/.next/**', '**/out/**', '**/coverage/**', '**/src/generated.ts']);
  fs.mkdirSync(path.join(tmp, 'src/lib/db'), { recursive: true });
  fs.writeFileSync(path.join(tmp, 'tsconfig.base.json'), '{"compilerOptions": {"baseUrl": ".", "paths": {"@/*": ["src/*"], "#db": ["src/lib/db/index.ts"]}}}');
  fs.writeFileSync(path.join(tmp, 'tsconfig.json'), '{"extends": "./tsconfig.base.json", /* */ }');
  // Node's subpath imports count as aliases too (written with the extension).
  fs.writeFileSync(path.join(tmp, 'package.json'), '{"imports": {"#app/*": "./src/*"}}');
  const aliases = detect.tsconfigPaths(tmp);
  assert.deepEqual(detect.aliasSpecifiers(tmp, 'src/lib/db/index.ts', aliases).sort(),
    ['#app/lib/db', '#app/lib/db/index', '#app/lib/db/index.ts', '#db', '@/lib/db', '@/lib/db/index', '@/lib/db/index.ts']);
  fs.rmSync(tmp, { recursive: true, force: true });
});
