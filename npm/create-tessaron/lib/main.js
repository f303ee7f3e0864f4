'use strict';
// npm init tessaron: reads the repository, writes the configuration, the
// scripts, the hook and the CI workflow, installs tessaron, shows the first
// findings and writes the first baseline.

const fs = require('fs');
const path = require('path');
const readline = require('readline');
const { spawnSync } = require('child_process');
const { formatJson, readJsonc } = require('./jsonc');
const p = require('./plan');

const kUsage = `usage: npm init tessaron -- [--yes] [--dry-run] [--force] [--no-install] [DIR]

  --yes         agree to everything asked (install tessaron, write the baseline)
  --dry-run     say what would be written, write nothing, install nothing
  --force       overwrite files and settings that differ from what would be written
  --no-install  do not add tessaron to the devDependencies
  DIR           the repository's root (default: the current folder)
`;

function parseArgs(argv) {
  const out = { yes: false, dryRun: false, force: false, install: true, root: '.', help: false };
  for (const arg of argv) {
    if (arg === '--yes' || arg === '-y') out.yes = true;
    else if (arg === '--dry-run') out.dryRun = true;
    else if (arg === '--force') out.force = true;
    else if (arg === '--no-install') out.install = false;
    else if (arg === '-h' || arg === '--help') out.help = true;
    else if (arg.startsWith('-')) return { error: `unknown option ${arg}` };
    else out.root = arg;
  }
  return out;
}

// ---- files: each change is whole-file content computed from what is there

function readOr(file, fallback) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return fallback;
  }
}

// A file this writes whole. `conflict` when it is there with other content.
function ownFile(root, rel, content) {
  const old = readOr(path.join(root, rel), null);
  return { rel, content, old, conflict: old !== null && old !== content };
}

// A JSON file that gets members set: `set(value)` changes the parsed value
// and returns true when it replaced a member that had another value.
function jsonEdit(root, rel, set, { create = true } = {}) {
  const old = readOr(path.join(root, rel), null);
  if (old === null && !create) return null;
  const value = old === null ? {} : readJsonc(path.join(root, rel));
  if (!value || typeof value !== 'object' || Array.isArray(value)) return { rel, content: null, old, why: 'not a JSON object' };
  const conflict = set(value);
  const content = formatJson(value, old);
  return { rel, content: old !== null && JSON.stringify(JSON.parse(old)) === JSON.stringify(value) ? old : content, old, conflict, edit: true };
}

function setMember(obj, key, value, force) {
  if (obj[key] === undefined) {
    obj[key] = value;
    return false;
  }
  if (JSON.stringify(obj[key]) === JSON.stringify(value)) return false;
  if (force) obj[key] = value;
  return true;
}

function textEdit(root, rel, change) {
  const old = readOr(path.join(root, rel), null);
  const content = change(old === null ? '' : old);
  return { rel, content, old, conflict: false, edit: true };
}

function apply(root, change, opts, log) {
  const { rel, content, old } = change;
  if (content === null) {
    log.push({ rel, state: 'left alone', note: change.why || 'not a shape this edits; see the recipe below' });
    return false;
  }
  if (old === content) {
    log.push({ rel, state: 'unchanged' });
    return false;
  }
  if (change.conflict && !opts.force) {
    log.push({ rel, state: 'kept', note: 'it differs from what would be written (--force replaces it)' });
    return false;
  }
  const state = old === null ? 'created' : change.edit && !change.conflict ? 'updated' : 'replaced';
  log.push({ rel, state: opts.dryRun ? `would be ${state}` : state });
  if (!opts.dryRun) {
    fs.mkdirSync(path.dirname(path.join(root, rel)), { recursive: true });
    fs.writeFileSync(path.join(root, rel), content);
  }
  return true;
}

// ---- running things

function envWithBin(root) {
  const bin = path.join(root, 'node_modules', '.bin');
  return { ...process.env, PATH: `${bin}${path.delimiter}${process.env.PATH || ''}` };
}

function onPath(env, program) {
  return spawnSync('sh', ['-c', `command -v ${program}`], { env, encoding: 'utf8' }).status === 0;
}

function sh(root, script, extra = []) {
  return spawnSync('sh', ['-c', `${script} "$@"`, 'tessaron', ...extra], {
    cwd: root,
    env: envWithBin(root),
    encoding: 'utf8',
    maxBuffer: 512 * 1024 * 1024,
  });
}

function ask(question, opts) {
  if (opts.yes) return Promise.resolve(true);
  if (!process.stdin.isTTY || !process.stdout.isTTY) return Promise.resolve(false);
  const rl = readline.createInterface({ input: process.stdin, output: process.stdout });
  return new Promise((done) =>
    rl.question(`${question} [Y/n] `, (answer) => {
      rl.close();
      done(!/^n/i.test(answer.trim()));
    }),
  );
}

function installCommand(ws, wanted) {
  const workspaces = ws.packages.length > 0;
  switch (ws.manager) {
    case 'pnpm':
      return ['pnpm', ['add', '-D', ...(workspaces ? ['-w'] : []), wanted]];
    case 'yarn': {
      const v = spawnSync('yarn', ['--version'], { cwd: ws.root, encoding: 'utf8' }).stdout || '';
      return ['yarn', ['add', '-D', ...(workspaces && v.startsWith('1.') ? ['-W'] : []), wanted]];
    }
    case 'bun':
      return ['bun', ['add', '-d', wanted]];
    default:
      return ['npm', ['install', '-D', '--no-audit', '--no-fund', wanted]];
  }
}

function ownVersion() {
  const pkg = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'package.json'), 'utf8'));
  return pkg.version && pkg.version !== '0.0.0' ? pkg.version : null;
}

// ---- the whole run

async function run(argv, out = process.stdout) {
  const opts = parseArgs(argv);
  const say = (text = '') => out.write(`${text}\n`);
  if (opts.error) {
    process.stderr.write(`create-tessaron: ${opts.error}\n${kUsage}`);
    return 2;
  }
  if (opts.help) {
    out.write(kUsage);
    return 0;
  }
  const root = path.resolve(opts.root);
  let plan;
  try {
    plan = p.decide(root);
  } catch (err) {
    process.stderr.write(`create-tessaron: ${err.message}\n`);
    return 2;
  }
  const { ws } = plan;
  say(`tessaron setup in ${root}${opts.dryRun ? ' (dry run: nothing is written)' : ''}`);
  say(`  package manager: ${ws.manager}`);
  for (const r of plan.reasons) say(`  ${r}`);
  if (plan.folders.length === 0) {
    say('No package with UI code found: nothing to check. (tessaron checks components, pages and views.)');
    return 0;
  }
  // tessaron itself.
  const rootDeps = { ...(ws.rootPkg.dependencies || {}), ...(ws.rootPkg.devDependencies || {}) };
  const version = ownVersion();
  const wanted = version ? `tessaron@${version}` : 'tessaron';
  if (opts.install && !rootDeps.tessaron) {
    const [cmd, args] = installCommand(ws, wanted);
    if (opts.dryRun) say(`would run: ${cmd} ${args.join(' ')}`);
    else if (await ask(`Install ${wanted} as a devDependency (${cmd} ${args.join(' ')})?`, opts)) {
      say(`running: ${cmd} ${args.join(' ')}`);
      const r = spawnSync(cmd, args, { cwd: root, stdio: ['ignore', 'inherit', 'inherit'] });
      if (r.status !== 0) {
        process.stderr.write(`create-tessaron: ${cmd} failed (status ${r.status}); the files above are written\n`);
        return 1;
      }
    } else say(`not installed: run ${cmd} ${args.join(' ')} yourself`);
  }

  // Folders whose configuration selects no file are left out (an API-only
  // package with a UI library among its dependencies).
  const env = envWithBin(root);
  if (!opts.dryRun && plan.folders.length > 1 && onPath(env, 'tessaron')) {
    const tmp = fs.mkdtempSync(path.join(require('os').tmpdir(), 'create-tessaron-'));
    plan.folders = plan.folders.filter((f, i) => {
      const config = path.join(tmp, `${i}.json`);
      fs.writeFileSync(config, JSON.stringify(f.config));
      const r = spawnSync('tessaron', ['--config', config, '.'], { cwd: path.join(root, f.rel), env, encoding: 'utf8', maxBuffer: 512 * 1024 * 1024 });
      let scanned = 1;
      try {
        scanned = JSON.parse(r.stdout).scanned;
      } catch {}
      if (scanned === 0) say(`  ${f.rel}: no presentation file under its configuration: not checked`);
      return scanned !== 0;
    });
    fs.rmSync(tmp, { recursive: true, force: true });
    if (plan.folders.length <= 1) plan.runner = null;
  }
  for (const f of plan.folders) {
    say(`${f.rel === '.' ? '.' : f.rel}/${p.kConfig}:`);
    for (const a of f.analyses) {
      const at = f.analyses.length > 1 || a.rel !== f.rel ? `${a.rel}: ` : '';
      if (a.presets.length === 0) say(`  ${at}no stack or data-layer preset fits: the built-in lists`);
      for (const x of a.presets) say(`  ${at}preset ${x.preset} (${x.why})`);
      for (const c of a.clientModules) say(`  ${at}client module ${c.module} (${c.why})`);
      for (const c of a.collisions) say(`  ${at}leaves out the data method ${c.method}: ${c.lib} (${c.why})`);
      if (a.ignored.length) say(`  ${at}exempts what .gitignore names: ${a.ignored.join(', ')}`);
    }
  }

  const log = [];
  const write = (change) => change && apply(root, change, opts, log);
  for (const f of plan.folders) write(ownFile(root, path.posix.join(f.rel, p.kConfig), `${JSON.stringify(f.config, null, 2)}\n`));
  write(ownFile(root, p.kPolicy, `${JSON.stringify({ type_imports: 'allow', server_code: 'exempt' }, null, 2)}\n`));

  // Per-package tasks for the team's task runner.
  if (plan.runner) {
    for (const f of plan.folders) {
      write(jsonEdit(root, path.posix.join(f.rel, 'package.json'), (pkg) => {
        pkg.scripts = pkg.scripts || {};
        return setMember(pkg.scripts, 'tessaron', p.packageScript(), opts.force);
      }));
    }
    const exts = ['js', 'jsx', 'ts', 'tsx', 'mjs', 'cjs', 'mts', 'cts'];
    if (plan.runner === 'turbo') {
      write(jsonEdit(root, 'turbo.json', (turbo) => {
        const key = turbo.pipeline && !turbo.tasks ? 'pipeline' : 'tasks';
        turbo[key] = turbo[key] || {};
        const task = { inputs: [p.kConfig, ...exts.map((e) => `**/*.${e}`)], outputs: [p.kReport] };
        return setMember(turbo[key], 'tessaron', task, opts.force);
      }));
    } else {
      write(jsonEdit(root, 'nx.json', (nx) => {
        nx.targetDefaults = nx.targetDefaults || {};
        const task = {
          cache: true,
          inputs: [`{projectRoot}/${p.kConfig}`, ...exts.map((e) => `{projectRoot}/**/*.${e}`)],
          outputs: [`{projectRoot}/${p.kReport}`],
        };
        return setMember(nx.targetDefaults, 'tessaron', task, opts.force);
      }));
    }
    write(textEdit(root, '.gitignore', (text) =>
      text.split(/\r?\n/).some((l) => l.trim() === p.kReport || l.trim() === `/${p.kReport}`)
        ? text
        : `${text}${text && !text.endsWith('\n') ? '\n' : ''}${p.kReport}\n`));
  }

  // The first findings, and the first baseline.
  const baselineFile = path.join(root, p.kBaseline);
  let baseline = fs.existsSync(baselineFile);
  let findings = null;
  if (!opts.dryRun && onPath(env, 'tessaron') && onPath(env, 'tessaron-gate')) {
    const check = sh(root, p.rootScript(plan, { baseline: false, direct: true }), ['--format', 'json']);
    try {
      findings = JSON.parse(check.stdout).violations;
    } catch {
      say(`The first run gave no report:\n${check.stderr}`);
    }
    if (findings) {
      const byRule = new Map();
      for (const v of findings) byRule.set(v.rule, (byRule.get(v.rule) || 0) + 1);
      say(`First run: ${findings.length} finding${findings.length === 1 ? '' : 's'} shown`);
      for (const [rule, n] of [...byRule].sort((a, b) => b[1] - a[1])) say(`  ${rule}: ${n}`);
      for (const v of findings.slice(0, 10)) say(`  ${v.file}:${v.line}:${v.col}: ${v.rule}: ${v.snippet}`);
      if (findings.length > 10) say(`  ... and ${findings.length - 10} more`);
      if (!baseline) {
        const agree = findings.length === 0 || (await ask(`Write a baseline of these ${findings.length} findings, so that only new ones fail?`, opts));
        if (agree) {
          const r = sh(root, p.rootScript(plan, { update: true, direct: true }));
          if (r.status === 0) {
            baseline = true;
            log.push({ rel: p.kBaseline, state: 'created', note: `${findings.length} findings` });
          } else say(`The baseline was not written:\n${r.stderr}`);
        } else say('No baseline written: every finding fails the gate until it is fixed or suppressed.');
      }
    }
  } else if (!opts.dryRun) {
    say('tessaron is not installed here: no first run (install it, then run npm run tessaron).');
  }

  // The scripts, then the hook and the workflow that run them.
  write(jsonEdit(root, 'package.json', (pkg) => {
    pkg.scripts = pkg.scripts || {};
    const a = setMember(pkg.scripts, 'tessaron', p.rootScript(plan, { baseline }), opts.force);
    const b = setMember(pkg.scripts, 'tessaron:baseline', p.rootScript(plan, { update: true }), opts.force);
    return a || b;
  }));
  const hooks = p.detectHooks(root, ws.rootPkg);
  const recipes = [];
  let hooked = false;
  if (hooks.lintStaged) {
    hooked = true;
    const cmd = `sh -c '${p.kHookCommand}' --`;
    const add = (cfg) => {
      const cur = cfg[p.kJsGlob];
      if (cur === undefined) cfg[p.kJsGlob] = cmd;
      else if (Array.isArray(cur) ? !cur.includes(cmd) : cur !== cmd) cfg[p.kJsGlob] = [].concat(cur, cmd);
      return false;
    };
    if (hooks.lintStagedFile === 'package.json') {
      write(jsonEdit(root, 'package.json', (pkg) => add(pkg['lint-staged'])));
    } else if (hooks.lintStagedFile === null || /^\.lintstagedrc(\.json)?$/.test(hooks.lintStagedFile)) {
      const rel = hooks.lintStagedFile || '.lintstagedrc.json';
      const change = jsonEdit(root, rel, add);
      if (change.content === null) recipes.push(`lint-staged (${rel}): "${p.kJsGlob}": "${cmd}"`);
      write(change);
    } else {
      recipes.push(`lint-staged (${hooks.lintStagedFile}): '${p.kJsGlob}': () => '${p.kHookCommand}'`);
    }
    if (hooks.husky && !fs.existsSync(path.join(root, '.husky', 'pre-commit'))) {
      write(ownFile(root, '.husky/pre-commit', 'npx lint-staged\n'));
    }
  } else if (hooks.husky) {
    hooked = true;
    write(textEdit(root, '.husky/pre-commit', (text) =>
      text.split(/\r?\n/).includes(p.kHookCommand) ? text : `${text}${text && !text.endsWith('\n') ? '\n' : ''}${p.kHookCommand}\n`));
  }
  if (hooks.lefthook) {
    hooked = true;
    const change = textEdit(root, hooks.lefthook, (text) => p.lefthookText(text));
    if (change.content === null) recipes.push(`lefthook (${hooks.lefthook}): pre-commit: commands: tessaron: run: ${p.kHookCommand}`);
    write(change);
  }
  if (hooks.preCommit) {
    hooked = true;
    const change = textEdit(root, hooks.preCommit, (text) => p.preCommitText(text));
    if (change.content === null) recipes.push(`pre-commit: a local hook with entry: ${p.kHookCommand}, pass_filenames: false`);
    write(change);
  }
  const workflows = path.join(root, '.github', 'workflows');
  if (fs.existsSync(workflows)) write(ownFile(root, '.github/workflows/tessaron.yml', p.ciWorkflow(ws.manager)));

  say('Files:');
  for (const l of log) say(`  ${l.rel}: ${l.state}${l.note ? ` (${l.note})` : ''}`);
  for (const r of recipes) say(`  add by hand: ${r}`);
  say('Next steps:');
  say('  npm run tessaron                       the check, as CI and the hook run it');
  say('  npm run tessaron -- --format html --output tessaron.html   every finding on one page');
  say('  npm run tessaron:baseline              accept the current findings (rewrites the baseline)');
  if (!hooked) say('  no hook tool found (husky, lint-staged, lefthook, pre-commit): see the hook recipes in the docs');
  say(`  commit ${plan.folders.map((f) => path.posix.join(f.rel, p.kConfig)).join(', ')}, ${p.kPolicy}${baseline ? `, ${p.kBaseline}` : ''} and package.json`);
  return 0;
}

module.exports = { parseArgs, run };
