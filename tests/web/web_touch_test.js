// The web game in headless Chromium against the real server: a player on a phone enters as a
// visitor and wins level 1 with touches only; sound runs after the first touch; a reload
// keeps the gold. Leaves a browser screenshot of the puzzle screen in --shots.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { startServer, GamePage, testArguments } = require("./WebGame.js");

const args = testArguments();

test("touches alone enter as a visitor, win level 1, and the gold outlives a reload", async () => {
  const server = await startServer(args);
  const page = await GamePage.open(server.url + "/");
  try {
    await page.waitForEvent("first-frame");
    const logo = await page.browser.evaluate("(() => { const b = Module.canvas.getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; })()");
    await page.browser.tap(logo.x, logo.y);
    await page.waitForState((s) => s.scene === "Game" && s.step === "Menu", "the menu");
    assert.strictEqual(await page.browser.evaluate("Module.SDL2.audioContext.state"), "running",
                       "sound starts with the first touch");
    assert.strictEqual((await page.state()).gold, 0);

    await page.openLevelOneAsVisitor();
    for (const button of ["buttonRight", "buttonUp", "buttonDown"]) await page.tap(button);
    if (args.shots) {
      fs.mkdirSync(args.shots, { recursive: true });
      await page.browser.screenshot(path.join(args.shots, "puzzle-touch.png"));
    }
    const savesBefore = await page.saveCount();
    await page.tap("buttonLeft");
    const won = await page.waitForState((s) => s.step === "Win", "the win screen");
    assert.strictEqual(won.gold, 200);

    await page.waitForSaveAfter(savesBefore);
    await page.browser.reload();
    await page.waitForEvent("first-frame");
    await page.browser.tap(logo.x, logo.y);
    const back = await page.waitForState((s) => s.scene === "Game", "the game after the reload");
    assert.strictEqual(back.gold, 200, "the gold won before the reload");
  } finally {
    await page.close();
    await server.stop();
  }
});
