// What the web game's tests share: the real crateline-server on 127.0.0.1 serving a copy of
// the built game, Debian's headless Chromium on it, and the page's own view of the game
// (crateline_locate, crateline_locate_cell, crateline_state) to find buttons and board cells
// and to read the step, the gold, the messages shown and the board.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser } = require("./Browser.js");

// Starts the server with the web game of `dist` (copied with `extraFiles`, name -> text, so
// that a test's script sits beside the page) and a fresh data folder; `serverArgs` go to the
// server's command line too.
async function startServer({ server, dist, extraFiles = {}, serverArgs = [] }) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "crateline-web-test-"));
  const root = path.join(folder, "dist");
  fs.cpSync(dist, root, { recursive: true });
  for (const [name, text] of Object.entries(extraFiles)) fs.writeFileSync(path.join(root, name), text);
  const child = spawn(server, ["--address", "127.0.0.1", "--port", "0", "--data-dir", path.join(folder, "data"),
                               "--web-root", root, "--password-cost", "minimum", "--log-destination", "stderr"].concat(serverArgs),
                      { stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the server did not start:\n" + log)), 20000);
    child.stderr.on("data", (chunk) => {
      log += chunk;
      const found = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(log);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.on("exit", (code) => reject(new Error(`the server exited with ${code}:\n${log}`)));
  });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  return {
    url,
    log: () => log,
    // May be called again (a test that stops the server early still stops it in `finally`).
    async stop() {
      if (child.exitCode === null) child.kill("SIGTERM");
      await exited;
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The game in a page: a browser tab on the server's URL.
class GamePage {
  constructor(browser) {
    this.browser = browser;
  }

  static async open(url, options = {}) {
    const page = new GamePage(await Browser.launch(options));
    await page.browser.navigate(url);
    return page;
  }

  async waitForEvent(what, seconds = 60) {
    return this.browser.waitFor(`crateline.events.some((e) => e.what === ${JSON.stringify(what)})`, seconds,
                                "JSON.stringify(crateline.events)");
  }

  // Saves handed to the browser's storage so far (each commit of the save data is one).
  async saveCount() {
    return this.browser.evaluate("crateline.events.filter((e) => e.what === 'saved').length");
  }

  async waitForSaveAfter(count, seconds = 20) {
    return this.browser.waitFor(`crateline.events.filter((e) => e.what === "saved").length > ${count}`, seconds,
                                "JSON.stringify(crateline.events)");
  }

  async state() {
    return JSON.parse(await this.browser.evaluate("Module.ccall('crateline_state', 'string', [], [])"));
  }

  // Where the active object `name` is on the page (CSS pixels), or null.
  async locate(name) {
    return this.pagePoint(`Module.ccall("crateline_locate", "string", ["string"], [${JSON.stringify(name)}])`);
  }

  // Where the centre of the board cell at `line`, `row` is on the page, or null.
  async locateCell(line, row) {
    return this.pagePoint(`Module.ccall("crateline_locate_cell", "string", ["number", "number"], [${line}, ${row}])`);
  }

  // A touch on the centre of a board cell, where the board is drawn now.
  async tapCell(line, row) {
    const at = await this.locateCell(line, row);
    if (!at) throw new Error(`no board to tap; state ${JSON.stringify(await this.state())}`);
    await this.browser.tap(at.x, at.y);
  }

  // The page's point of a canvas element pixel "x y" that `expression` gives.
  async pagePoint(expression) {
    return this.browser.evaluate(`(() => {
      const at = ${expression};
      if (!at) return null;
      const [x, y] = at.split(" ").map(Number);
      const canvas = Module.canvas, box = canvas.getBoundingClientRect();
      return { x: box.left + x * box.width / canvas.width, y: box.top + y * box.height / canvas.height };
    })()`);
  }

  async waitForObject(name, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    while ((await this.locate(name)) === null) {
      if (Date.now() > end) throw new Error(`waited ${seconds} s for ${name}; state ${JSON.stringify(await this.state())}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  // Waits until `name` is shown and has stopped moving (panels slide in), then touches it.
  async tap(name, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    let last = null;
    for (;;) {
      const at = await this.locate(name);
      if (at && last && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5) {
        await this.browser.tap(at.x, at.y);
        return;
      }
      last = at;
      if (Date.now() > end) throw new Error(`no active object ${name} to tap; state ${JSON.stringify(await this.state())}`);
      await new Promise((resolve) => setTimeout(resolve, 150));
    }
  }

  // From the menu by touches: enters as a visitor and opens level 1.
  async openLevelOneAsVisitor() {
    await this.tap("ViewRegister/imgBackRect/buttonLogin");
    await this.tap("buttonLoginVisitor");
    await this.tap("buttonVisitorClose");
    await this.tap("buttonStart");
    await this.waitForState((s) => s.step === "SelectLevel", "the level selection");
    await this.tap("buttonLevel1");
    await this.waitForState((s) => s.step === "Game", "the puzzle screen");
  }

  async waitForState(check, description, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const state = await this.state();
      if (check(state)) return state;
      if (Date.now() > end) {
        throw new Error(`waited ${seconds} s for ${description}; state ${JSON.stringify(state)}\n` +
                        this.browser.console.slice(-20).join("\n"));
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  async close() {
    await this.browser.close();
  }
}

// Paths from the command line: --server FILE --dist DIR [--shots DIR].
function testArguments() {
  const args = {};
  for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
  for (const needed of ["server", "dist"]) {
    if (!args[needed]) throw new Error(`usage: node ${path.basename(process.argv[1])} --server FILE --dist DIR [--shots DIR]`);
  }
  return args;
}

module.exports = { startServer, GamePage, testArguments };
