'use strict';
// Starts a language server (the command line given), says initialize,
// initialized, shutdown and exit over standard input, and prints what came
// back: one line per response, then the exit status. Gives up after 20 s.
//   node lsp-probe.js COMMAND [ARG...]
const { spawn } = require('child_process');
const path = require('path');
const wire = require(path.join(__dirname, './lsp-wire.js'));

const child = spawn(process.argv[2], process.argv.slice(3), { stdio: ['pipe', 'pipe', 'inherit'] });
const timer = setTimeout(() => {
  console.log('no answer within 20 s');
  child.kill('SIGKILL');
  process.exit(1);
}, 20000);

const send = (message) => wire.send(child, message);

wire.onMessages(child, (message) => {
  if (message.id === 1) {
    const caps = message.result && message.result.capabilities;
    console.log(`initialize: ${caps ? 'capabilities ' + Object.keys(caps).sort().join(',') : JSON.stringify(message)}`);
    send({ method: 'initialized', params: {} });
    send({ id: 2, method: 'shutdown' });
  } else if (message.id === 2) {
    console.log(`shutdown: ${JSON.stringify(message.result === undefined ? message : message.result)}`);
    send({ method: 'exit' });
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
