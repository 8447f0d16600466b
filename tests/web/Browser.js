// Debian's headless Chromium driven over the DevTools protocol on a pipe (file descriptors 3
// and 4): no driver program, no network port, no npm package.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

class Browser {
  // Starts Chromium with a fresh profile; `chromium` is its path (default /usr/bin/chromium),
  // `scale` the device's pixels per CSS pixel (default 1), `mobile` a phone's or a tablet's
  // page with a touch screen.
  static async launch(options = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "crateline-chromium-"));
    const args = [
      "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--remote-debugging-pipe", "--mute-audio",
      "--autoplay-policy=user-gesture-required", `--user-data-dir=${profile}`,
      `--window-size=${options.width || 1280},${options.height || 720}`,
    ];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    const child = spawn(options.chromium || "/usr/bin/chromium", args.concat(["about:blank"]), {
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
      detached: true,  // its own process group: close() ends Chromium's helper processes too
    });
    const browser = new Browser(child, profile);
    child.stderr.on("data", (chunk) => { browser.stderr += chunk; });
    await browser.attachToPage();
    await browser.send("Emulation.setDeviceMetricsOverride", {
      width: options.width || 1280, height: options.height || 720, deviceScaleFactor: options.scale || 1,
      mobile: !!options.mobile,
    });
    if (options.mobile) await browser.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = "";
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.sessionId = undefined;
    this.buffer = Buffer.alloc(0);
    this.exited = new Promise((resolve) => child.on("exit", resolve));
    child.on("exit", () => {
      for (const { reject } of this.pending.values()) reject(new Error("Chromium exited:\n" + this.stderr.slice(-2000)));
      this.pending.clear();
    });
    child.stdio[4].on("data", (chunk) => this.receive(chunk));
  }

  receive(chunk) {
    this.buffer = Buffer.concat([this.buffer, chunk]);
    let end;
    while ((end = this.buffer.indexOf(0)) >= 0) {
      const message = JSON.parse(this.buffer.subarray(0, end).toString("utf8"));
      this.buffer = this.buffer.subarray(end + 1);
      if (message.id && this.pending.has(message.id)) {
        const { resolve, reject, method } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message);
      }
    }
  }

  // One DevTools command; to the page unless `toBrowser`.
  send(method, params = {}, toBrowser = false) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (!toBrowser && this.sessionId) message.sessionId = this.sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  async attachToPage() {
    const { targetInfos } = await this.send("Target.getTargets", {}, true);
    const page = targetInfos.find((t) => t.type === "page");
    const { sessionId } = await this.send("Target.attachToTarget", { targetId: page.targetId, flatten: true }, true);
    this.sessionId = sessionId;
    await this.send("Page.enable");
    await this.send("Runtime.enable");
    this.console = [];
    this.listeners.push((message) => {
      if (message.method === "Runtime.consoleAPICalled") {
        this.console.push(message.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(" "));
      } else if (message.method === "Runtime.exceptionThrown") {
        this.console.push("exception: " + JSON.stringify(message.params.exceptionDetails).slice(0, 3000));
      }
    });
  }

  // Resolves with the page's value of `expression` (awaited if it is a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send("Runtime.evaluate", {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text} ${JSON.stringify(exceptionDetails.exception || "")}`);
    return result.value;
  }

  // Polls `expression` until it is truthy; rejects after `seconds` with what `describe` says.
  async waitFor(expression, seconds, describe) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > end) {
        const detail = describe ? await this.evaluate(describe) : "";
        throw new Error(`waited ${seconds} s for ${expression}: ${detail}\nconsole:\n${this.console.slice(-30).join("\n")}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  // Resolves when the page's next load event comes.
  nextLoad() {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method === "Page.loadEventFired") {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve();
        }
      };
      this.listeners.push(listener);
    });
  }

  async navigate(url) {
    const loaded = this.nextLoad();
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async reload() {
    const loaded = this.nextLoad();
    await this.send("Page.reload", { ignoreCache: false });
    await loaded;
  }

  // A real touch: one finger down and up at (x, y) in CSS pixels of the viewport.
  async tap(x, y) {
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await new Promise((resolve) => setTimeout(resolve, 60));
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  // A one-finger swipe from (x0, y0) to (x1, y1) in a few moves.
  async swipe(x0, y0, x1, y1) {
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x0, y: y0, id: 1 }] });
    const steps = 6;
    for (let i = 1; i <= steps; ++i) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      const x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
      await this.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y, id: 1 }] });
    }
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  // A key press as a keyboard or a TV remote sends it: `key` and `code` as the DOM names them.
  async key(key, code, keyCode) {
    const base = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
    await this.send("Input.dispatchKeyEvent", Object.assign({ type: "rawKeyDown" }, base));
    await new Promise((resolve) => setTimeout(resolve, 40));
    await this.send("Input.dispatchKeyEvent", Object.assign({ type: "keyUp" }, base));
    await new Promise((resolve) => setTimeout(resolve, 40));
  }

  // Text as a phone's keyboard, a paste or an input method puts it into the focused element:
  // an input event with the text, and no key events.
  async insertText(text) {
    await this.send("Input.insertText", { text });
  }

  // An input method's composition in progress in the focused element (Input.insertText then
  // commits it).
  async compose(text) {
    await this.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close", {}, true), new Promise((r) => setTimeout(r, 3000))]);
    } catch (error) {
      // Chromium may be gone already.
    }
    if (this.child.exitCode === null) this.child.kill("SIGKILL");
    await this.exited;
    try {
      process.kill(-this.child.pid, "SIGKILL");
    } catch (error) {
      // The group has ended already.
    }
    // Chromium's helper processes may still be writing there for a moment.
    fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

module.exports = { Browser };
