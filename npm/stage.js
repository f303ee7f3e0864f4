#!/usr/bin/env node
'use strict';
// Lays out the npm packages of a release, ready for `npm pack`:
//   node npm/stage.js OUT VERSION PROGRAMS MAN_DIR PLATFORM=BIN_DIR...
// OUT/tessaron is the package users install: one launcher per program in
// bin/, the man pages, and an optional dependency on each platform package.
// OUT/PLATFORM (linux-x64, linux-arm64, win32-x64, darwin-arm64,
// darwin-x64) holds that platform's programs in bin/ (PROGRAM.exe on
// Windows) and the rules in share/doc/tessaron/rules.md, as an archive's
// PREFIX does; its `os` and `cpu` fields let npm and pnpm install only the
// matching one. Every package carries the MIT licence. No package has an
// install script.
// The steps, in order (main below): stageMain, then stagePlatform for each
// PLATFORM=BIN_DIR; a further package gets a stage* function of its own.

const fs = require('fs');
const path = require('path');

const kTargets = {
  'linux-x64': { os: 'linux', cpu: 'x64' },
  'linux-arm64': { os: 'linux', cpu: 'arm64' },
  'win32-x64': { os: 'win32', cpu: 'x64', suffix: '.exe' },
  'darwin-arm64': { os: 'darwin', cpu: 'arm64' },
  'darwin-x64': { os: 'darwin', cpu: 'x64' },
};

const kLicense = 'MIT';

function fail(message) {
  process.stderr.write(`stage.js: ${message}\n`);
  process.exit(2);
}

function readJson(file) {
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

function writeJson(file, value) {
  fs.writeFileSync(file, JSON.stringify(value, null, 2) + '\n');
}

function copy(from, to, mode) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
  fs.chmodSync(to, mode);
}

// OUT/create-tessaron: `npm init tessaron`, with the presets it picks from
// (presets/*.json of this repository) inside it, at the release's version.
function stageCreate(out, version, licenseFile) {
  const from = path.join(__dirname, 'create-tessaron');
  const dir = path.join(out, 'create-tessaron');
  const pkg = readJson(path.join(from, 'package.json'));
  pkg.version = version;
  for (const sub of ['bin', 'lib']) {
    for (const name of fs.readdirSync(path.join(from, sub)).sort()) {
      copy(path.join(from, sub, name), path.join(dir, sub, name), sub === 'bin' ? 0o755 : 0o644);
    }
  }
  const presets = path.join(path.dirname(__dirname), 'presets');
  for (const name of fs.readdirSync(presets).filter((n) => n.endsWith('.json')).sort()) {
    copy(path.join(presets, name), path.join(dir, 'presets', name), 0o644);
  }
  copy(path.join(from, 'README.md'), path.join(dir, 'README.md'), 0o644);
  if (fs.existsSync(licenseFile)) copy(licenseFile, path.join(dir, 'LICENSE'), 0o644);
  writeJson(path.join(dir, 'package.json'), pkg);
}

// The package users install: a launcher per program, the man pages, README
// and LICENSE; its optional dependencies are filled in by stagePlatform.
function stageMain(ctx) {
  const { out, version, programs, manDir, here, licenseFile } = ctx;
  const main = readJson(path.join(here, 'tessaron', 'package.json'));
  main.version = version;
  main.license = kLicense;
  main.bin = {};
  main.man = [];
  main.optionalDependencies = {};
  const mainDir = path.join(out, 'tessaron');
  copy(path.join(here, 'tessaron', 'lib', 'launch.js'), path.join(mainDir, 'lib', 'launch.js'), 0o644);
  for (const program of programs) {
    const launcher = path.join(mainDir, 'bin', program);
    fs.mkdirSync(path.dirname(launcher), { recursive: true });
    fs.writeFileSync(
      launcher,
      `#!/usr/bin/env node\n'use strict';\nrequire('../lib/launch.js').run('${program}');\n`,
    );
    fs.chmodSync(launcher, 0o755);
    main.bin[program] = `bin/${program}`;
    const page = path.join(manDir, `${program}.1`);
    if (fs.existsSync(page)) {
      copy(page, path.join(mainDir, 'man', `${program}.1`), 0o644);
      main.man.push(`man/${program}.1`);
    }
  }
  copy(path.join(here, 'tessaron', 'README.md'), path.join(mainDir, 'README.md'), 0o644);
  copy(licenseFile, path.join(mainDir, 'LICENSE'), 0o644);
  return { write: () => writeJson(path.join(mainDir, 'package.json'), main), package: main };
}

// One platform's package, named as an optional dependency of `tessaron`.
function stagePlatform(ctx, mainPackage, entry) {
  const { out, version, programs, here, licenseFile, rulesFile } = ctx;
  const at = entry.indexOf('=');
  const platform = at < 0 ? entry : entry.slice(0, at);
  const binDir = at < 0 ? '' : entry.slice(at + 1);
  const target = kTargets[platform];
  if (!target || !binDir) fail(`unknown platform or no folder: ${entry}`);
  const template = readJson(path.join(here, 'platform', 'package.json'));
  const name = `@tessaron/${platform}`;
  const pkg = { ...template, name, version, license: kLicense, os: [target.os], cpu: [target.cpu] };
  const dir = path.join(out, platform);
  const names = programs.map((program) => program + (target.suffix || ''));
  for (const file of names) {
    const from = path.join(binDir, file);
    if (!fs.existsSync(from)) fail(`no ${file} in ${binDir}`);
    copy(from, path.join(dir, 'bin', file), 0o755);
  }
  copy(rulesFile, path.join(dir, 'share', 'doc', 'tessaron', 'rules.md'), 0o644);
  fs.writeFileSync(
    path.join(dir, 'README.md'),
    `# ${name}\n\nThe ${platform} programs of tessaron ${version} (${names.join(', ')}), ` +
      'statically linked, and the rules they check (share/doc/tessaron/rules.md). ' +
      'Install the package `tessaron`, which runs them.\n',
  );
  fs.chmodSync(path.join(dir, 'README.md'), 0o644);
  copy(licenseFile, path.join(dir, 'LICENSE'), 0o644);
  writeJson(path.join(dir, 'package.json'), pkg);
  mainPackage.optionalDependencies[name] = version;
}

function main(argv) {
  if (argv.length < 5) fail('usage: stage.js OUT VERSION PROGRAMS MAN_DIR PLATFORM=BIN_DIR...');
  const [out, version, programList, manDir, ...platforms] = argv;
  const here = __dirname;
  const root = path.dirname(here);
  const ctx = {
    out,
    version,
    programs: programList.split(/\s+/).filter(Boolean),
    manDir,
    here,
    licenseFile: path.join(root, 'LICENSE'),
    rulesFile: path.join(root, 'docs', 'rules.md'),
  };
  for (const file of [ctx.licenseFile, ctx.rulesFile]) if (!fs.existsSync(file)) fail(`no ${file}`);
  fs.rmSync(out, { recursive: true, force: true });
  const staged = stageMain(ctx);
  for (const entry of platforms) stagePlatform(ctx, staged.package, entry);
  staged.write();
  stageCreate(out, version, ctx.licenseFile);
}

main(process.argv.slice(2));
