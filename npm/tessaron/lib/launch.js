'use strict';
// Runs the prebuilt program of this platform's package (an optional
// dependency of `tessaron`, installed by npm or pnpm only where its `os` and
// `cpu` match) with this process's arguments and standard streams, and ends
// as the program ended: with its exit status, or killed by the same signal.

const { spawn } = require('child_process');
const os = require('os');
const path = require('path');

// process.platform and process.arch -> the package that holds the programs.
const kPackages = {
  'linux x64': '@tessaron/linux-x64',
  'linux arm64': '@tessaron/linux-arm64',
};

// Signals that a terminal, a CI runner or a process manager sends to end or
// steer a program: each goes on to the program. (SIGUSR1 is Node's own.)
const kForwarded = ['SIGINT', 'SIGTERM', 'SIGHUP', 'SIGQUIT', 'SIGUSR2', 'SIGWINCH'];

// Status when no program can be run, as a shell's for a missing command.
const kNoProgram = 127;

function sourceBuildHint() {
  return (
    'To build from source (CMake >= 3.25 and a C++20 compiler: g++ 12 or clang 14):\n' +
    '  git clone <the tessaron repository> && cd tessaron\n' +
    '  cmake -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j2\n' +
    '  cmake --install build    (or put build/ on PATH)\n'
  );
}

function locate(program) {
  const platform = `${process.platform}-${process.arch}`;
  const name = kPackages[`${process.platform} ${process.arch}`];
  if (!name) {
    return {
      error:
        `${program}: no prebuilt ${program} for this platform (${platform}); ` +
        `the npm packages hold programs for ${Object.keys(kPackages)
          .map((k) => k.replace(' ', '-'))
          .join(' and ')}.\n` + sourceBuildHint(),
    };
  }
  let dir;
  try {
    dir = path.dirname(require.resolve(`${name}/package.json`));
  } catch {
    return {
      error:
        `${program}: the package ${name} that holds ${program} for this platform (${platform}) ` +
        'is not installed. It is an optional dependency of tessaron: install without ' +
        '--omit=optional / --no-optional, or remove node_modules and the lock file\'s ' +
        'stale entry and install again.\n' + sourceBuildHint(),
    };
  }
  return { file: path.join(dir, 'bin', program) };
}

function run(program) {
  const found = locate(program);
  if (found.error) {
    process.stderr.write(found.error);
    process.exit(kNoProgram);
  }
  const child = spawn(found.file, process.argv.slice(2), { stdio: 'inherit' });
  const forward = (signal) => {
    if (child.exitCode === null && child.signalCode === null) child.kill(signal);
  };
  for (const signal of kForwarded) process.on(signal, forward);
  child.on('error', (err) => {
    process.stderr.write(`${program}: cannot run ${found.file}: ${err.message}\n`);
    process.exit(kNoProgram);
  });
  child.on('exit', (code, signal) => {
    for (const s of kForwarded) process.removeListener(s, forward);
    if (signal) {
      // End the same way, so that a shell or a supervisor sees the signal;
      // one that Node ignores (SIGPIPE) ends it with the shell's status.
      process.kill(process.pid, signal);
      setImmediate(() => process.exit(128 + (os.constants.signals[signal] || 0)));
      return;
    }
    process.exit(code);
  });
}

module.exports = { run };
