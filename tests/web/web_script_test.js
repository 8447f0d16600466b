// The game's scripted-run language inside the page (?script=FILE) of the real web build on
// the real server: the script enters as a visitor and wins level 1; a failing line is
// reported with its number.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { startServer, GamePage, testArguments } = require("./WebGame.js");

const args = testArguments();

// Level 1 from a fresh start; the desktop test plays the same file.
const LEVEL_ONE = fs.readFileSync(path.join(__dirname, "..", "scripts", "level1.txt"), "utf8");

test("a scripted run in the page reaches the menu as a visitor and wins level 1", async () => {
  const server = await startServer({ ...args, extraFiles: { "level1.txt": LEVEL_ONE,
                                                            "wrong.txt": LEVEL_ONE + "expect-gold 300\n" } });
  try {
    const page = await GamePage.open(server.url + "/?script=level1.txt");
    try {
      await page.browser.waitFor("crateline.events.some((e) => e.what.startsWith('script-'))", 90,
                                 "JSON.stringify(crateline.events)");
      const outcome = await page.browser.evaluate("crateline.events.find((e) => e.what.startsWith('script-'))");
      assert.deepStrictEqual([outcome.what, outcome.detail], ["script-passed", ""]);
      const state = await page.state();
      assert.strictEqual(state.step, "Win");
      assert.strictEqual(state.gold, 200);
    } finally {
      await page.close();
    }

    const failing = await GamePage.open(server.url + "/?script=wrong.txt");
    try {
      await failing.browser.waitFor("crateline.events.some((e) => e.what.startsWith('script-'))", 90,
                                    "JSON.stringify(crateline.events)");
      const outcome = await failing.browser.evaluate("crateline.events.find((e) => e.what.startsWith('script-'))");
      assert.deepStrictEqual([outcome.what, outcome.detail],
                             ["script-failed", "line 22: expected 300 gold, the balance is 200"]);
    } finally {
      await failing.close();
    }
  } finally {
    await server.stop();
  }
});
