'use strict';
// Starts a language server (the command line given), says initialize,
// initialized, shutdown and exit over standard input, and prints what came
// back: one line per response, then the exit status. Gives up after 20 s.
//   node lsp-probe.js COMMAND [ARG...]
const { spawn } = require('child_process');

const child = spawn(process.argv[2], process.argv.slice(3), { stdio: ['pipe', 'pipe', 'inherit'] });
const timer = setTimeout(() => {
  console.log('no answer within 20 s');
  child.kill('SIGKILL');
  process.exit(1);
}, 20000);

function send(message) {
  const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }));
  child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
  child.stdin.write(body);
}

let buffer = Buffer.alloc(0);
child.stdout.on('data', (chunk) => {
  buffer = Buffer.concat([buffer, chunk]);
  for (;;) {
    const end = buffer.indexOf('\r\n\r\n');
    if (end < 0) return;
    const match = /Content-Length: *(\d+)/i.exec(buffer.subarray(0, end).toString());
    if (!match) {
      console.log('bad header: ' + JSON.stringify(buffer.subarray(0, end).toString()));
      process.exit(1);
    }
    const length = Number(match[1]);
    if (buffer.length < end + 4 + length) return;
    const message = JSON.parse(buffer.subarray(end + 4, end + 4 + length).toString());
    buffer = buffer.subarray(end + 4 + length);
    if (message.id === 1) {
      const caps = message.result && message.result.capabilities;
      console.log(`initialize: ${caps ? 'capabilities ' + Object.keys(caps).sort().join(',') : JSON.stringify(message)}`);
      send({ method: 'initialized', params: {} });
      send({ id: 2, method: 'shutdown' });
    } else if (message.id === 2) {
      console.log(`shutdown: ${JSON.stringify(message.result === undefined ? message : message.result)}`);
      send({ method: 'exit' });
    }
  }
});
child.on('exit', (code, signal) => {
  clearTimeout(timer);
  console.log(`exit: ${signal || code}`);
});

send({
  id: 1,
  method: 'initialize',
  params: { processId: process.pid, rootUri: 'file://' + process.cwd(), capabilities: {} },
});
