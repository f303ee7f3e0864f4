#!/usr/bin/env node
'use strict';
// Lays out the npm packages of a release, ready for `npm pack`:
//   node npm/stage.js OUT VERSION PROGRAMS MAN_DIR PLATFORM=BIN_DIR...
// OUT/tessaron is the package users install: one launcher per program in
// bin/, the man pages, and an optional dependency on each platform package.
// OUT/PLATFORM (linux-x64, linux-arm64) holds that platform's programs, and
// its `os` and `cpu` fields let npm and pnpm install only the matching one.
// No package has an install script.

const fs = require('fs');
const path = require('path');

const kTargets = {
  'linux-x64': { os: 'linux', cpu: 'x64' },
  'linux-arm64': { os: 'linux', cpu: 'arm64' },
};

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

function main(argv) {
  if (argv.length < 5) fail('usage: stage.js OUT VERSION PROGRAMS MAN_DIR PLATFORM=BIN_DIR...');
  const [out, version, programList, manDir, ...platforms] = argv;
  const programs = programList.split(/\s+/).filter(Boolean);
  const here = __dirname;
  const root = path.dirname(here);
  const licenseFile = path.join(root, 'LICENSE');
  const hasLicense = fs.existsSync(licenseFile);
  const license = hasLicense ? 'SEE LICENSE IN LICENSE' : 'UNLICENSED';
  const readme = path.join(here, 'tessaron', 'README.md');
  fs.rmSync(out, { recursive: true, force: true });

  const main = readJson(path.join(here, 'tessaron', 'package.json'));
  main.version = version;
  main.license = license;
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
  copy(readme, path.join(mainDir, 'README.md'), 0o644);
  if (hasLicense) copy(licenseFile, path.join(mainDir, 'LICENSE'), 0o644);

  const template = readJson(path.join(here, 'platform', 'package.json'));
  for (const entry of platforms) {
    const [platform, binDir] = entry.split('=');
    const target = kTargets[platform];
    if (!target || !binDir) fail(`unknown platform or no folder: ${entry}`);
    const name = `@tessaron/${platform}`;
    const pkg = { ...template, name, version, license, os: [target.os], cpu: [target.cpu] };
    const dir = path.join(out, platform);
    for (const program of programs) {
      const file = path.join(binDir, program);
      if (!fs.existsSync(file)) fail(`no ${program} in ${binDir}`);
      copy(file, path.join(dir, 'bin', program), 0o755);
    }
    fs.writeFileSync(
      path.join(dir, 'README.md'),
      `# ${name}\n\nThe ${platform} programs of tessaron ${version} (${programs.join(', ')}), ` +
        'statically linked. Install the package `tessaron`, which runs them.\n',
    );
    fs.chmodSync(path.join(dir, 'README.md'), 0o644);
    if (hasLicense) copy(licenseFile, path.join(dir, 'LICENSE'), 0o644);
    writeJson(path.join(dir, 'package.json'), pkg);
    main.optionalDependencies[name] = version;
  }
  writeJson(path.join(mainDir, 'package.json'), main);
  stageCreate(out, version, licenseFile);
}

main(process.argv.slice(2));
