// The loader's end of the wire, played in Node: what the stand-in WebView2Loader.dll sends
// for the engine's calls, and the engine's answers to the bridge's events. It lets the
// bridge be tested without Wine; it serves its pages from a table.
import net from "node:net";
import { once } from "node:events";
import { LineChannel } from "./line_channel.mjs";

export class FakeLoader {
  // files: { "/path": { status?, type, headers?, body } } (headers: more lines after the
  // type); cancel(uri) and cancelFrame(uri) say which navigations of the page and of its
  // frames to refuse.
  constructor({ files = {}, cancel = () => false, cancelFrame = () => false } = {}) {
    this.files = files;
    this.cancel = cancel;
    this.cancelFrame = cancelFrame;
    this.events = [];
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
  }

  async connect(port) {
    const socket = net.connect(port, "127.0.0.1");
    await once(socket, "connect");
    this.channel = new LineChannel(socket);
    this.channel.on("message", (message) => this.onMessage(message));
    this.closed = once(this.channel, "close");
    this.send({ op: "hello", view: 0, pid: process.pid, exe: "C:\\fake\\quenloft.exe" });
  }

  send(message) {
    this.channel.send(message);
  }

  call(op, fields = {}) {
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.pending.set(id, resolve);
      this.send({ op, id, ...fields });
    });
  }

  onMessage(message) {
    if ("reply" in message) {
      this.pending.get(message.reply)?.(message);
      this.pending.delete(message.reply);
      return;
    }
    this.events.push(message);
    if (message.event === "resource_request") {
      const { pathname } = new URL(message.uri);
      const file = this.files[pathname];
      this.send(
        file
          ? {
              op: "resource_response",
              request: message.request,
              status: file.status ?? 200,
              reason: "OK",
              headers: [`Content-Type: ${file.type}`, ...(file.headers ?? [])].join("\r\n"),
              body: Buffer.from(file.body).toString("base64"),
            }
          : { op: "resource_response", request: message.request, status: 404, reason: "Not Found", headers: "", body: "" },
      );
    } else if (message.event === "navigation_starting") {
      this.send({ op: "navigation_decision", request: message.request, cancel: Boolean(this.cancel(message.uri)) });
    } else if (message.event === "frame_navigation_starting") {
      this.send({ op: "navigation_decision", request: message.request, cancel: Boolean(this.cancelFrame(message.uri)) });
    }
    for (const listener of this.listeners) listener(message);
  }

  // The next event that satisfies `predicate`, or one already received.
  event(predicate, timeout = 20000) {
    const seen = this.events.find(predicate);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners.delete(listener);
        reject(new Error("timed out waiting for an event"));
      }, timeout);
      const listener = (message) => {
        if (!predicate(message)) return;
        clearTimeout(timer);
        this.listeners.delete(listener);
        resolve(message);
      };
      this.listeners.add(listener);
    });
  }

  close() {
    this.channel.close();
  }
}
