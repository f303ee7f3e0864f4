'use strict';
// An editor's session with a language server, in the URIs of a Windows
// editor: initialize with the workspace folder ROOT_URI, open DOC_URI with
// the text of FILE, and print what the server published for it (the URI
// it named, then the diagnostics), the pull answer, and the exit status.
// Gives up after 30 s.
//   node lsp-session.js ROOT_URI DOC_URI FILE COMMAND [ARG...]
const { spawn } = require('child_process');
const path = require('path');
const wire = require(path.join(__dirname, '../release/lsp-wire.js'));
const fs = require('fs');

const [rootUri, docUri, file, command, ...args] = process.argv.slice(2);
const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
const timer = setTimeout(() => {
  console.log('no answer within 30 s');
  child.kill('SIGKILL');
  process.exit(1);
}, 30000);

const send = (message) => wire.send(child, message);

function shown(diagnostics) {
  return diagnostics.map((d) => `${d.range.start.line}:${d.range.start.character} ${d.code} ${d.message}`).join('\n');
}

let published = false;
wire.onMessages(child, (message) => {
  if (message.id === 1) {
    send({ method: 'initialized', params: {} });
    send({
      method: 'textDocument/didOpen',
      params: { textDocument: { uri: docUri, languageId: 'typescriptreact', version: 1, text: fs.readFileSync(file, 'utf8') } },
    });
  } else if (message.method === 'textDocument/publishDiagnostics' && message.params.uri === docUri && !published) {
    published = true;
    console.log(`published for ${message.params.uri === docUri ? 'the document' : message.params.uri}:`);
    console.log(shown(message.params.diagnostics));
    send({ id: 2, method: 'textDocument/diagnostic', params: { textDocument: { uri: docUri } } });
  } else if (message.id === 2) {
    console.log('pulled:');
    console.log(shown((message.result && message.result.items) || []));
    send({ id: 3, method: 'shutdown' });
  } else if (message.id === 3) {
    send({ method: 'exit' });
  }
});
child.on('exit', (code) => {
  clearTimeout(timer);
  console.log(`exit ${code}`);
});

send({
  id: 1,
  method: 'initialize',
  params: { processId: null, rootUri, workspaceFolders: [{ uri: rootUri, name: 'app' }], capabilities: {} },
});
