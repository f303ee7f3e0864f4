'use strict';
// Runs the prebuilt program of this platform's package (an optional
// dependency of `tessaron`, installed by npm or pnpm only where its `os` and
// `cpu` match) with this process's arguments and standard streams, and ends
// as the program ended: with its exit status, or killed by the same signal.

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// process.platform and process.arch -> the package that holds the programs.
const kPackages = {
  'linux x64': '@tessaron/linux-x64',
  'linux arm64': '@tessaron/linux-arm64',
  'win32 x64': '@tessaron/win32-x64',
  'darwin arm64': '@tessaron/darwin-arm64',
  'darwin x64': '@tessaron/darwin-x64',
};

// Signals that a terminal, a CI runner or a process manager sends to end or
// steer a program: each goes on to the program. SIGUSR1 is among them so
// that Node.js does not take it as the request to open its inspector. None
// on Windows: there Node's kill() terminates the program rather than
// signalling it, and the console's Ctrl-C reaches the program by itself.
const kForwarded = ['SIGINT', 'SIGTERM', 'SIGHUP', 'SIGQUIT', 'SIGUSR1', 'SIGUSR2', 'SIGWINCH'];

// Status when no program can be run, as a shell's for a missing command.
const kNoProgram = 127;

// Runs "$1" with the other arguments, each given as octal escapes of its
// bytes (\ooo) and decoded by printf: the way to hand the program bytes that
// are not UTF-8, which Node.js cannot put in an argument. The arguments are
// data only: printf turns escapes into bytes, nothing is evaluated.
const kRawArguments =
  'p=$1; shift; for a do shift; a=$(printf "$a"; echo x); set -- "$@" "${a%x}"; done; exec "$p" "$@"';

// Kills the program ("$1") when the launcher is gone without a word (SIGKILL,
// a crash): the launcher holds the write end of this shell's standard input
// and never writes, so the read ends only when the launcher's end closes. A
// launcher that ends normally kills this watcher first.
const kWatcher = 'trap "" INT TERM HUP QUIT USR1 USR2 WINCH; read _; kill -KILL "$1" 2>/dev/null';

function platformName(platform, arch) {
  return `${platform}-${arch}`;
}

function sourceBuildHint() {
  return (
    'To build from source (CMake >= 3.25 and a C++20 compiler: g++ 12 or clang 14):\n' +
    '  git clone <the tessaron repository> && cd tessaron\n' +
    '  cmake -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j2\n' +
    '  cmake --install build    (or put build/ on PATH)\n'
  );
}

// The program's file for this process's platform: { name, file } with the
// package's name, or { error } with the message for a platform without one.
// `resolve` finds a package's package.json (require.resolve by default).
function locate(program, platform = process.platform, arch = process.arch, resolve = require.resolve) {
  const here = platformName(platform, arch);
  const name = kPackages[`${platform} ${arch}`];
  if (!name) {
    const all = Object.keys(kPackages).map((k) => k.replace(' ', '-'));
    return {
      error:
        `${program}: no prebuilt ${program} for this platform (${here}); ` +
        `the npm packages hold programs for ${all.slice(0, -1).join(', ')} and ${all[all.length - 1]}.\n` +
        sourceBuildHint(),
    };
  }
  let dir;
  try {
    dir = path.dirname(resolve(`${name}/package.json`));
  } catch {
    return {
      error:
        `${program}: the package ${name} that holds ${program} for this platform (${here}) ` +
        'is not installed. It is an optional dependency of tessaron: install without ' +
        '--omit=optional / --no-optional, or remove node_modules and the lock file\'s ' +
        'stale entry and install again.\n' + sourceBuildHint(),
    };
  }
  const file = path.join(dir, 'bin', platform === 'win32' ? `${program}.exe` : program);
  return { name, file };
}

// The arguments as the launcher was given them. Node.js decodes each as
// UTF-8, replacing bytes that are not UTF-8 with U+FFFD; on Linux the bytes
// themselves are in /proc/self/cmdline, whose last entries are the
// arguments. Returns { args, raw }: raw is a Buffer per argument when one of
// them is not UTF-8 and the bytes could be read, else null.
function argumentBytes(args, platform = process.platform, cmdline = '/proc/self/cmdline') {
  if (platform !== 'linux' || !args.some((a) => a.includes('\uFFFD'))) return { args, raw: null };
  let entries;
  try {
    const bytes = fs.readFileSync(cmdline);
    entries = [];
    let start = 0;
    for (let i = 0; i < bytes.length; i++) {
      if (bytes[i] === 0) {
        entries.push(bytes.subarray(start, i));
        start = i + 1;
      }
    }
  } catch {
    return { args, raw: null };
  }
  if (entries.length < args.length) return { args, raw: null };
  const raw = entries.slice(entries.length - args.length);
  // Each entry must be the argument Node.js made of it, or these are not
  // the arguments (a changed process title, say): then the strings it is.
  if (raw.some((bytes, i) => bytes.toString('utf8') !== args[i])) return { args, raw: null };
  const lossy = raw.some((bytes, i) => !bytes.equals(Buffer.from(args[i], 'utf8')));
  return { args, raw: lossy ? raw : null };
}

function octalEscapes(bytes) {
  let text = '';
  for (const byte of bytes) text += '\\' + byte.toString(8).padStart(3, '0');
  return text;
}

// The note for an argument that holds U+FFFD after all: where it stood for
// bytes that are not UTF-8 (Windows' unpaired UTF-16 surrogates, a name that
// is not UTF-8 on macOS, or any such argument through npx or npm exec, which
// decode it before the launcher runs), the program cannot see the original.
function replacementNote(program, file) {
  return (
    `${program}: note: an argument holds U+FFFD (the replacement character); if it stood for ` +
    'bytes that are not UTF-8, Node.js replaced them before this launcher ran, and the program ' +
    `sees U+FFFD in their place. To pass such an argument, run the program directly: ${file}\n`
  );
}

// The command that runs `file` with `args`: { command, args }.
function commandLine(file, args, raw) {
  if (!raw) return { command: file, args };
  return { command: '/bin/sh', args: ['-c', kRawArguments, 'sh', file, ...raw.map(octalEscapes)] };
}

function run(program) {
  const windows = process.platform === 'win32';
  const forward = (signal) => {
    if (child && child.exitCode === null && child.signalCode === null) child.kill(signal);
  };
  // Listening before anything else keeps SIGUSR1 from opening the inspector.
  let child = null;
  if (!windows) for (const signal of kForwarded) process.on(signal, forward);
  const found = locate(program);
  if (found.error) {
    process.stderr.write(found.error);
    process.exit(kNoProgram);
  }
  const given = argumentBytes(process.argv.slice(2));
  if (!given.raw && given.args.some((a) => a.includes('\uFFFD'))) {
    process.stderr.write(replacementNote(program, found.file));
  }
  const line = commandLine(found.file, given.args, given.raw);
  child = spawn(line.command, line.args, { stdio: 'inherit' });
  let watcher = null;
  if (!windows && child.pid !== undefined) {
    watcher = spawn('/bin/sh', ['-c', kWatcher, 'sh', String(child.pid)], {
      stdio: ['pipe', 'ignore', 'ignore'],
    });
    // Without a watcher (no /bin/sh) the program runs all the same.
    watcher.on('error', () => {});
    watcher.unref();
    if (watcher.stdin) watcher.stdin.on('error', () => {});
  }
  const stopWatcher = () => {
    // SIGKILL before this process's end closes the pipe: the watcher then
    // never runs its kill, whose process id may be another's by then.
    if (watcher && watcher.exitCode === null && watcher.signalCode === null) watcher.kill('SIGKILL');
  };
  child.on('error', (err) => {
    stopWatcher();
    process.stderr.write(`${program}: cannot run ${found.file}: ${err.message}\n`);
    process.exit(kNoProgram);
  });
  child.on('exit', (code, signal) => {
    stopWatcher();
    if (signal && !windows) {
      const number = os.constants.signals[signal] || 0;
      // End the same way, so that a shell or a supervisor sees the signal;
      // one that Node ignores (SIGPIPE) or keeps for itself (SIGUSR1) ends
      // it with the shell's status.
      for (const s of kForwarded) process.removeListener(s, forward);
      if (signal !== 'SIGUSR1') process.kill(process.pid, signal);
      setImmediate(() => process.exit(128 + number));
      return;
    }
    process.exit(code === null ? 1 : code);
  });
}

module.exports = { run, locate, argumentBytes, commandLine, kPackages };
