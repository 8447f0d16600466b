// The web game in headless Chromium against the real server, as on a TV: only the remote's
// keys (arrows, Enter, Back as TV browsers name it) enter as a visitor and win level 1; a
// reload keeps the gold.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const { startServer, GamePage, testArguments } = require("./WebGame.js");

const args = testArguments();

const ENTER = ["Enter", "Enter", 13];
const UP = ["ArrowUp", "ArrowUp", 38];
const LEFT = ["ArrowLeft", "ArrowLeft", 37];
const TV_BACK = ["GoBack", "", 461];  // webOS's remote; the page turns it into Escape

test("a TV remote's keys enter as a visitor, win level 1, and the gold outlives a reload", async () => {
  const server = await startServer(args);
  const page = await GamePage.open(server.url + "/");
  const press = async (key, seconds = 0.4) => {
    await page.browser.key(...key);
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  };
  try {
    await page.waitForEvent("first-frame");
    await page.browser.evaluate("Module.canvas.focus()");
    await press(ENTER);
    await page.waitForState((s) => s.scene === "Game" && s.step === "Menu", "the menu");
    await page.waitForObject("ViewRegister");
    await press(TV_BACK, 0.8);
    assert.strictEqual(await page.locate("ViewRegister"), null, "Back closes the registration screen");
    await press(UP);
    await press(ENTER, 0.8);
    assert.notStrictEqual(await page.locate("transVisitorPanel"), null, "the visitor panel is open");
    await press(ENTER, 0.8);
    assert.strictEqual(await page.locate("ViewLogin"), null, "the login screen is closed");
    await press(ENTER, 0.8);
    await page.waitForState((s) => s.step === "SelectLevel", "the level selection");
    await press(ENTER, 0.8);
    await page.waitForState((s) => s.step === "Game", "the puzzle screen");
    const savesBefore = await page.saveCount();
    await press(LEFT);
    const won = await page.waitForState((s) => s.step === "Win", "the win screen");
    assert.strictEqual(won.gold, 200);

    await page.waitForSaveAfter(savesBefore);
    await page.browser.reload();
    await page.waitForEvent("first-frame");
    await page.browser.evaluate("Module.canvas.focus()");
    await press(ENTER);
    const back = await page.waitForState((s) => s.scene === "Game", "the game after the reload");
    assert.strictEqual(back.gold, 200, "the gold won before the reload");
  } finally {
    await page.close();
    await server.stop();
  }
});
