// One JSON object per line over a socket: the framing the stand-in loader speaks. Shared by
// the bridge and by the tests' own fake of the loader, so both read and write it one way.
import { EventEmitter } from "node:events";

export class LineChannel extends EventEmitter {
  constructor(socket) {
    super();
    this.socket = socket;
    this.closed = false;
    let pending = "";
    socket.setEncoding("utf8");
    socket.on("data", (chunk) => {
      pending += chunk;
      let end;
      while ((end = pending.indexOf("\n")) >= 0) {
        const line = pending.slice(0, end).replace(/\r$/, "");
        pending = pending.slice(end + 1);
        if (line.trim() === "") continue;
        let message;
        try {
          message = JSON.parse(line);
        } catch {
          this.emit("garbage", line);
          continue;
        }
        this.emit("message", message);
      }
    });
    const finish = () => {
      if (this.closed) return;
      this.closed = true;
      this.emit("close");
    };
    socket.on("close", finish);
    socket.on("end", () => socket.end());
    socket.on("error", finish);
  }

  // JSON.stringify never writes a raw newline, so a message is always exactly one line.
  send(message) {
    if (this.closed || this.socket.destroyed) return false;
    this.socket.write(`${JSON.stringify(message)}\n`);
    return true;
  }

  close() {
    if (!this.socket.destroyed) this.socket.end();
  }
}
