'use strict';
// The protocol's framing over a child's standard streams, for the dev
// tools that talk to tessaron-lsp: send() writes one message with its
// Content-Length header; onMessages() calls back with each message read,
// and ends the process with status 1 on a header without Content-Length.

function send(child, message) {
  const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }));
  child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
  child.stdin.write(body);
}

function onMessages(child, handle) {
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
      handle(message);
    }
  });
}

module.exports = { send, onMessages };
