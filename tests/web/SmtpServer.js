// A small SMTP server on 127.0.0.1 (any free port) for the browser tests: the game server
// sends its registration and reset codes through it, and a test reads them from the messages
// it kept. No TLS and no login: the game server talks plain SMTP only to this machine.
"use strict";

const net = require("net");

class SmtpServer {
  static async start() {
    const smtp = new SmtpServer();
    await new Promise((resolve) => smtp.server.listen(0, "127.0.0.1", resolve));
    smtp.url = `smtp://127.0.0.1:${smtp.server.address().port}`;
    return smtp;
  }

  constructor() {
    this.messages = [];  // { to: [addresses], data: headers and body }
    this.server = net.createServer((socket) => this.converse(socket));
  }

  converse(socket) {
    let buffer = "";
    let message = null;
    let inData = false;
    const reply = (line) => socket.write(line + "\r\n");
    reply("220 127.0.0.1 test mail");
    socket.on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      let end;
      while ((end = buffer.indexOf("\r\n")) >= 0) {
        const line = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        if (inData) {
          if (line === ".") {
            inData = false;
            this.messages.push(message);
            reply("250 kept");
          } else {
            message.data += (line.startsWith("..") ? line.slice(1) : line) + "\n";
          }
          continue;
        }
        const verb = line.slice(0, 4).toUpperCase();
        if (verb === "EHLO" || verb === "HELO") reply("250 127.0.0.1");
        else if (verb === "MAIL") {
          message = { to: [], data: "" };
          reply("250 sender ok");
        } else if (verb === "RCPT") {
          const found = /<([^>]*)>/.exec(line);
          if (message && found) message.to.push(found[1]);
          reply("250 recipient ok");
        } else if (verb === "DATA") {
          inData = true;
          reply("354 go on");
        } else if (verb === "RSET" || verb === "NOOP") reply("250 ok");
        else if (verb === "QUIT") {
          reply("221 bye");
          socket.end();
        } else reply("502 not here");
      }
    });
    socket.on("error", () => {});
  }

  // The six-digit code of the newest message to `address` whose text contains `word`
  // ("regist" or "reset"), or null.
  codeFor(address, word) {
    for (let i = this.messages.length - 1; i >= 0; --i) {
      const m = this.messages[i];
      if (!m.to.includes(address) || !m.data.toLowerCase().includes(word)) continue;
      const body = m.data.slice(m.data.indexOf("\n\n") + 2);
      const code = /\b(\d{6})\b/.exec(body);
      if (code) return code[1];
    }
    return null;
  }

  async stop() {
    await new Promise((resolve) => this.server.close(resolve));
  }
}

module.exports = { SmtpServer };
