'use strict';
// The npm packages as npm/stage.js lays them out, installed into a
// node_modules by hand, with stand-in programs (shell scripts that print
// their arguments or sleep): which package and file the launcher picks on
// each platform (process.platform and process.arch overridden), what it
// spawns and which signals it takes there, arguments that are not UTF-8,
// SIGUSR1 and SIGKILL to the launcher; and the VS Code extension's choice
// of tessaron-lsp.
//   node --test tools/release/

const assert = require('node:assert');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');

const root = path.resolve(__dirname, '..', '..');
const programs = ['tessaron', 'tessaron-gate', 'tessaron-lsp'];
const platforms = [
  ['linux', 'x64'],
  ['linux', 'arm64'],
  ['win32', 'x64'],
  ['darwin', 'arm64'],
  ['darwin', 'x64'],
];
const posixHost = process.platform === 'linux' || process.platform === 'darwin';

// A stand-in program: prints each argument followed by a NUL byte, or with
// --sleep FILE writes its process id to FILE and sleeps.
const kStandIn = `#!/bin/sh
if [ "$1" = --sleep ]; then echo $$ >"$2.tmp"; mv "$2.tmp" "$2"; exec sleep 30; fi
printf '%s\\0' "$@"
`;

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'launcher-test-'));
process.on('exit', () => fs.rmSync(tmp, { recursive: true, force: true }));

function stage() {
  const man = path.join(tmp, 'man');
  fs.mkdirSync(man);
  const entries = [];
  for (const [platform, arch] of platforms) {
    const bin = path.join(tmp, 'bin', `${platform}-${arch}`);
    fs.mkdirSync(bin, { recursive: true });
    for (const program of programs) {
      const file = path.join(bin, platform === 'win32' ? `${program}.exe` : program);
      fs.writeFileSync(file, kStandIn, { mode: 0o755 });
    }
    entries.push(`${platform}-${arch}=${bin}`);
  }
  const out = path.join(tmp, 'staged');
  const staged = spawnSync(process.execPath, [path.join(root, 'npm', 'stage.js'), out, '9.8.7', programs.join(' '), man, ...entries], {
    encoding: 'utf8',
  });
  assert.strictEqual(staged.status, 0, staged.stderr);
  return out;
}

// A project whose node_modules holds tessaron and the named platform packages.
function project(name, staged, installed) {
  const dir = path.join(tmp, name);
  fs.cpSync(path.join(staged, 'tessaron'), path.join(dir, 'node_modules', 'tessaron'), { recursive: true });
  for (const platform of installed) {
    fs.cpSync(path.join(staged, platform), path.join(dir, 'node_modules', '@tessaron', platform), { recursive: true });
  }
  return dir;
}

const staged = stage();
const all = project('all', staged, platforms.map(([p, a]) => `${p}-${a}`));
const launchJs = path.join(all, 'node_modules', 'tessaron', 'lib', 'launch.js');

// Runs `body` in a Node whose process.platform and process.arch say
// platform and arch; prints what body returns, as JSON.
function as(platform, arch, body, launch = launchJs) {
  const script = `
    Object.defineProperty(process, 'platform', { value: ${JSON.stringify(platform)} });
    Object.defineProperty(process, 'arch', { value: ${JSON.stringify(arch)} });
    const launch = require(${JSON.stringify(launch)});
    process.stdout.write(JSON.stringify((${body})(launch)));`;
  const r = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stderr);
  return JSON.parse(r.stdout);
}

test('the staged packages: names, os and cpu, programs, rules, licence', () => {
  const main = JSON.parse(fs.readFileSync(path.join(staged, 'tessaron', 'package.json'), 'utf8'));
  assert.strictEqual(main.license, 'MIT');
  assert.deepStrictEqual(
    Object.keys(main.optionalDependencies).sort(),
    platforms.map(([p, a]) => `@tessaron/${p}-${a}`).sort(),
  );
  const license = fs.readFileSync(path.join(root, 'LICENSE'));
  const rules = fs.readFileSync(path.join(root, 'docs', 'rules.md'));
  assert.ok(fs.readFileSync(path.join(staged, 'tessaron', 'LICENSE')).equals(license));
  for (const [platform, arch] of platforms) {
    const dir = path.join(staged, `${platform}-${arch}`);
    const pkg = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
    assert.deepStrictEqual([pkg.name, pkg.os, pkg.cpu, pkg.license, pkg.version], [
      `@tessaron/${platform}-${arch}`, [platform], [arch], 'MIT', '9.8.7',
    ]);
    const suffix = platform === 'win32' ? '.exe' : '';
    assert.deepStrictEqual(fs.readdirSync(path.join(dir, 'bin')).sort(), programs.map((p) => p + suffix).sort());
    assert.ok(fs.readFileSync(path.join(dir, 'share', 'doc', 'tessaron', 'rules.md')).equals(rules), platform);
    assert.ok(fs.readFileSync(path.join(dir, 'LICENSE')).equals(license), platform);
  }
});

test('each platform picks its own package and program name', () => {
  for (const [platform, arch] of platforms) {
    const got = as(platform, arch, '(l) => l.locate("tessaron-lsp")');
    const name = `@tessaron/${platform}-${arch}`;
    const file = path.join(all, 'node_modules', name, 'bin', platform === 'win32' ? 'tessaron-lsp.exe' : 'tessaron-lsp');
    assert.deepStrictEqual(got, { name, file }, `${platform} ${arch}`);
    assert.ok(fs.existsSync(got.file));
  }
});

test('a platform without a package, and a package not installed, say so', () => {
  for (const [platform, arch] of [['win32', 'arm64'], ['freebsd', 'x64'], ['linux', 'ia32']]) {
    const { error } = as(platform, arch, '(l) => l.locate("tessaron")');
    assert.match(error, new RegExp(`^tessaron: no prebuilt tessaron for this platform \\(${platform}-${arch}\\); ` +
      'the npm packages hold programs for linux-x64, linux-arm64, win32-x64, darwin-arm64 and darwin-x64\\.\n'));
    assert.match(error, /cmake -B build/);
  }
  const onlyLinux = project('only-linux', staged, ['linux-x64']);
  const launch = path.join(onlyLinux, 'node_modules', 'tessaron', 'lib', 'launch.js');
  const { error } = as('darwin', 'arm64', '(l) => l.locate("tessaron")', launch);
  assert.match(error, /^tessaron: the package @tessaron\/darwin-arm64 that holds tessaron for this platform \(darwin-arm64\) is not installed/);
});

// What run() spawns and which signal listeners it keeps, with
// child_process.spawn recorded (and still run: the stand-ins are scripts).
function runAs(platform, arch, args) {
  const script = `
    Object.defineProperty(process, 'platform', { value: ${JSON.stringify(platform)} });
    Object.defineProperty(process, 'arch', { value: ${JSON.stringify(arch)} });
    const cp = require('child_process');
    const real = cp.spawn;
    const calls = [];
    cp.spawn = (command, args, options) => { calls.push([command, args.length]); return real(command, args, options); };
    const exit = process.exit;
    process.exit = (code) => {
      const signals = ['SIGINT', 'SIGTERM', 'SIGUSR1'].filter((s) => process.listenerCount(s) > 0);
      require('fs').writeSync(3, JSON.stringify({ code, calls, signals }));
      exit(code);
    };
    process.argv.splice(1, 0, 'launcher');
    require(${JSON.stringify(launchJs)}).run('tessaron');`;
  const r = spawnSync(process.execPath, ['-e', script, ...args], { stdio: ['ignore', 'pipe', 'pipe', 'pipe'] });
  return { ...JSON.parse(r.output[3].toString()), stdout: r.stdout, stderr: r.stderr.toString() };
}

test('what the launcher spawns and which signals it takes, per system', { skip: !posixHost }, () => {
  const win = runAs('win32', 'x64', ['a', 'b']);
  const program = path.join(all, 'node_modules', '@tessaron', 'win32-x64', 'bin', 'tessaron.exe');
  assert.deepStrictEqual([win.code, win.calls, win.signals], [0, [[program, 2]], []]);
  assert.strictEqual(win.stdout.toString(), 'a\0b\0');
  for (const [platform, arch] of [['linux', 'x64'], ['darwin', 'arm64']]) {
    const got = runAs(platform, arch, ['a']);
    const file = path.join(all, 'node_modules', '@tessaron', `${platform}-${arch}`, 'bin', 'tessaron');
    // The program, and the watcher that ends it if the launcher is killed.
    assert.deepStrictEqual([got.code, got.calls, got.signals], [0, [[file, 1], ['/bin/sh', 4]], ['SIGINT', 'SIGTERM', 'SIGUSR1']]);
  }
});

test('an argument that is not UTF-8 reaches the program as its bytes (Linux)', { skip: process.platform !== 'linux' }, () => {
  const launcher = path.join(all, 'node_modules', 'tessaron', 'bin', 'tessaron');
  // The shell makes the bytes: Node.js itself cannot put them in an argument.
  const r = spawnSync('/bin/sh', ['-c', 'exec "$0" "$(printf "bad\\377name")" "$(printf "a\\nb\\300")" "%s\\\\x" "" "plain"', launcher]);
  assert.strictEqual(r.stderr.toString(), '');
  assert.strictEqual(r.status, 0);
  assert.ok(r.stdout.equals(Buffer.from('bad\xffname\0a\nb\xc0\0%s\\x\0\0plain\0', 'latin1')), JSON.stringify(r.stdout.toString('latin1')));
});

test('argument bytes: only from /proc on Linux, only when they are the arguments', () => {
  const cmdline = path.join(tmp, 'cmdline');
  fs.writeFileSync(cmdline, Buffer.from('node\0/x/bin/tessaron\0ok\0bad\xffname\0', 'latin1'));
  const args = ['ok', 'bad\uFFFDname'];
  const launch = require(launchJs);
  const got = launch.argumentBytes(args, 'linux', cmdline);
  assert.deepStrictEqual(got.raw.map((b) => b.toString('latin1')), ['ok', 'bad\xffname']);
  assert.strictEqual(launch.argumentBytes(args, 'darwin', cmdline).raw, null);
  assert.strictEqual(launch.argumentBytes(['ok', 'other\uFFFD'], 'linux', cmdline).raw, null);
  assert.strictEqual(launch.argumentBytes(['ok', 'fine'], 'linux', '/nonexistent').raw, null);
  fs.writeFileSync(cmdline, Buffer.from('node\0x\0real\xef\xbf\xbd\0', 'latin1'));
  assert.strictEqual(launch.argumentBytes(['real\uFFFD'], 'linux', cmdline).raw, null);
});

test('where the bytes cannot be had, the launcher says so and runs the program', { skip: !posixHost }, () => {
  const got = runAs('darwin', 'x64', ['bad\uFFFDname']);
  assert.strictEqual(got.code, 0);
  assert.strictEqual(got.stdout.toString(), 'bad\uFFFDname\0');
  assert.match(got.stderr, /^tessaron: note: an argument holds U\+FFFD .*Node\.js replaced them .*run the program directly: .*darwin-x64\/bin\/tessaron\n$/);
});

// Starts the launcher on a sleeping stand-in; resolves to { launcher,
// program } once the program runs.
async function sleeping(name) {
  const pidFile = path.join(tmp, `${name}.pid`);
  const launcher = spawn(path.join(all, 'node_modules', 'tessaron', 'bin', 'tessaron'), ['--sleep', pidFile], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  launcher.stderr.on('data', (chunk) => (stderr += chunk));
  const ended = new Promise((done) => launcher.on('exit', (code, signal) => done({ code, signal, stderr })));
  for (let i = 0; i < 200 && !fs.existsSync(pidFile); i++) await new Promise((r) => setTimeout(r, 25));
  return { launcher, program: Number(fs.readFileSync(pidFile, 'utf8')), ended };
}

function alive(pid) {
  try {
    process.kill(pid, 0);
  } catch {
    return false;
  }
  // A zombie nobody has reaped yet has ended too.
  try {
    return !/^\d+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return true;
  }
}

async function gone(pid) {
  for (let i = 0; i < 200 && alive(pid); i++) await new Promise((r) => setTimeout(r, 25));
  return !alive(pid);
}

test('SIGUSR1 goes to the program and opens no inspector', { skip: !posixHost }, async () => {
  const { launcher, program, ended } = await sleeping('usr1');
  launcher.kill('SIGUSR1');
  const end = await ended;
  assert.deepStrictEqual([end.code, end.signal, end.stderr], [128 + os.constants.signals.SIGUSR1, null, '']);
  assert.ok(await gone(program), 'the program still runs');
});

test('SIGKILL to the launcher ends the program', { skip: !posixHost }, async () => {
  const { launcher, program, ended } = await sleeping('kill');
  launcher.kill('SIGKILL');
  assert.strictEqual((await ended).signal, 'SIGKILL');
  assert.ok(await gone(program), `program ${program} still runs after the launcher was killed`);
});

test('SIGTERM ends the program and the launcher by the same signal', { skip: !posixHost }, async () => {
  const { launcher, program, ended } = await sleeping('term');
  launcher.kill('SIGTERM');
  assert.strictEqual((await ended).signal, 'SIGTERM');
  assert.ok(await gone(program));
});

test('the VS Code extension starts the tessaron-lsp of the workspace platform package', () => {
  const { serverCommand } = require(path.join(root, 'editors', 'vscode', 'server.js'));
  const elsewhere = path.join(tmp, 'no-packages');
  for (const [platform, arch] of platforms) {
    const exe = platform === 'win32' ? 'tessaron-lsp.exe' : 'tessaron-lsp';
    const want = path.join(all, 'node_modules', '@tessaron', `${platform}-${arch}`, 'bin', exe);
    assert.strictEqual(serverCommand('', [elsewhere, all], platform, arch), want);
    assert.strictEqual(serverCommand('', [elsewhere], platform, arch), exe);
    assert.strictEqual(serverCommand('/opt/lsp', [all], platform, arch), '/opt/lsp');
  }
  assert.strictEqual(serverCommand('', [all], 'freebsd', 'x64'), 'tessaron-lsp');
});
