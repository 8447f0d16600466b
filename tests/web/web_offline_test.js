// Offline play: after a first visit the service worker holds the game, so with the server
// gone a reload still starts it and a visitor reaches the menu; the game's server requests
// fail as "Server connection failed" instead of the page failing.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const { startServer, GamePage, testArguments } = require("./WebGame.js");

const args = testArguments();

test("after one visit the game starts again with the server gone, and its requests say they cannot reach it", async () => {
  const server = await startServer(args);
  const page = await GamePage.open(server.url + "/");
  try {
    await page.waitForEvent("first-frame");
    const cached = await page.browser.evaluate(`navigator.serviceWorker.ready
      .then(() => caches.open("crateline-v1")).then((cache) => cache.keys()).then((keys) => keys.length)`);
    assert.ok(cached >= 9, `the offline copy holds ${cached} files`);
    await server.stop();

    await page.browser.reload();
    await page.waitForEvent("first-frame");
    await page.browser.evaluate("Module.canvas.focus()");
    await page.browser.key("Enter", "Enter", 13);
    const state = await page.waitForState((s) => s.scene === "Game" && s.step === "Menu", "the menu, offline");
    assert.strictEqual(state.gold, 0);

    // A request that cannot reach the server says so: the code for a registration.
    await page.tap("ViewRegister/imgBackRect/textAcc");
    for (const c of "offline@crateline.test") {
      await page.browser.send("Input.dispatchKeyEvent", { type: "keyDown", text: c, key: c, unmodifiedText: c });
      await page.browser.send("Input.dispatchKeyEvent", { type: "keyUp", key: c });
    }
    await page.tap("ViewRegister/imgBackRect/buttonCode");
    await page.waitForState((s) => s.messages.some((m) => m.includes("Server connection failed")),
                            "the connection-failure message");
  } finally {
    await page.close();
    await server.stop();
  }
});
