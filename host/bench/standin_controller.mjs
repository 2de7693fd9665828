// A minimal controller for the stand-in WebView2Loader.dll (tests/loader_standin/protocol.md),
// for the idle and memory benchmarks: it completes every creation, serves the page's files
// through the program's own resource handler, lets the page finish loading, and then sends the
// page's cancel, so that the program ends up waiting with its overlay hidden.
//
// node standin_controller.mjs PORT_FILE
// Writes the port it listens on to PORT_FILE; prints "ready" on standard output once the
// cancel has been sent, and "served <uri> <status> <bytes>" for every file it was given.

import net from 'node:net';
import fs from 'node:fs';

const [portFile] = process.argv.slice(2);
// The files the page loads; the program serves each from its compressed table when asked.
const pageFiles = ['overlay.js', 'glass.css', 'avatar-round.png'];

let nextScriptId = 1;
let nextRequest = 1;

function start(socket) {
  let buffer = '';
  let pageUri = null;
  let view = 1;
  let pendingResponses = 0;
  let cancelled = false;
  const send = (message) => socket.write(JSON.stringify(message) + '\n');

  const sendCancel = () => {
    if (cancelled || !pageUri) return;
    cancelled = true;
    send({ event: 'navigation_completed', view, success: true });
    // As the page's own Esc does: one command call, answered by the host.
    const call = { cmd: 'cancel_shutdown', callback: 1, error: 2, payload: {} };
    send({ event: 'web_message', view, source: pageUri, message: JSON.stringify(call) });
    console.log('ready');
  };

  const onOp = (op) => {
    if (op.id !== undefined && op.op !== 'execute_script') {
      const reply = { reply: op.id, hr: 0 };
      if (op.op === 'add_script') reply.script_id = `script-${nextScriptId++}`;
      send(reply);
    } else if (op.op === 'execute_script' && op.id !== undefined) {
      send({ reply: op.id, hr: 0, result: 'null' });
    }
    if (op.op === 'navigate') {
      pageUri = op.uri;
      view = op.view;
      send({ event: 'navigation_starting', view, request: nextRequest++, uri: pageUri, user_initiated: false });
    } else if (op.op === 'navigation_decision') {
      const base = pageUri.replace(/[^/]*$/, '');
      for (const uri of [pageUri, ...pageFiles.map((f) => base + f)]) {
        pendingResponses++;
        send({ event: 'resource_request', view, request: nextRequest++, uri, method: 'GET' });
      }
    } else if (op.op === 'set_visible') {
      console.log(`visible ${op.value}`);
    } else if (op.op === 'resource_response') {
      const bytes = op.body ? Buffer.from(op.body, 'base64').length : 0;
      console.log(`served ${op.request} ${op.none ? 'none' : op.status} ${bytes}`);
      if (--pendingResponses === 0) sendCancel();
    }
  };

  socket.setEncoding('utf8');
  socket.on('data', (chunk) => {
    buffer += chunk;
    let newline;
    while ((newline = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, newline);
      buffer = buffer.slice(newline + 1);
      if (line.trim()) onOp(JSON.parse(line));
    }
  });
  socket.on('error', () => {});
}

const server = net.createServer(start);
server.listen(0, '127.0.0.1', () => {
  fs.writeFileSync(portFile, String(server.address().port));
});
process.on('SIGTERM', () => process.exit(0));
