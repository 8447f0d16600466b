// A returning player: after a visit as a visitor, the next visit opens the login screen (the
// stored visitor is there), not the registration screen of a fresh device; the passwords the
// page keeps for it are stored encrypted, never in clear; leaving the game goes back to the logo.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const { startServer, GamePage, testArguments } = require("./WebGame.js");

const args = testArguments();

async function intoTheGame(page) {
  await page.waitForEvent("first-frame");
  await page.browser.key("p", "KeyP", 80);
  await page.waitForState((s) => s.scene === "Game" && s.step === "Menu", "the game");
  await new Promise((resolve) => setTimeout(resolve, 500));
}

test("the next visit finds the stored visitor on the login screen", async () => {
  const server = await startServer(args);
  const page = await GamePage.open(server.url + "/");
  try {
    await intoTheGame(page);
    assert.ok(await page.locate("ViewRegister/imgBackRect/buttonLogin"), "a fresh device opens the registration screen");
    await page.tap("ViewRegister/imgBackRect/buttonLogin");
    await page.tap("buttonLoginVisitor");
    await page.tap("buttonVisitorClose");
    await page.waitForObject("buttonStart");
    await page.browser.waitFor("localStorage.getItem('crateline.secrets') !== null", 10, "Object.keys(localStorage)");
    const kept = await page.browser.evaluate("localStorage.getItem('crateline.secrets')");
    assert.ok(!/visitorPass|credentials|userPass/.test(kept), `kept encrypted: ${kept.slice(0, 80)}`);
    const saves = await page.saveCount();
    if (saves === 0) await page.waitForSaveAfter(0);

    await page.browser.reload();
    await intoTheGame(page);
    assert.strictEqual(await page.locate("ViewRegister/imgBackRect/buttonLogin"), null,
                       "no registration screen for a returning visitor");
    assert.ok(await page.locate("ViewLogin/imgBackRect/buttonLoginVisitor"), "the login screen");
    assert.strictEqual(await page.browser.evaluate("crateline.secrets"), "{}", "nothing left in the page in clear");

    // Leaving the game, which a page cannot close, goes back to the logo of a fresh start.
    await page.tap("ViewLogin/imgBackRect/buttonLoginVisitor");
    await page.tap("buttonExit");
    const reloaded = page.browser.nextLoad();
    await page.tap("ButtonYes");
    await reloaded;
    await page.waitForEvent("first-frame");
    assert.strictEqual((await page.state()).scene, "Logo");
  } finally {
    await page.close();
    await server.stop();
  }
});
