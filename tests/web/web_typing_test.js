// Text entry in the web game, in headless Chromium against the real server, which sends its
// codes through a test mail server on 127.0.0.1: on a phone (touch screen, mobile page) a tap
// on a field opens the page's text box of the field's kind, and text arriving as a keyboard,
// a paste or an input method inserts it (no key events) registers, resets the password and
// logs in; on a TV the same is done with the remote's arrows and OK alone, through the game's
// screen keyboard. Leaves screenshots in --shots.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { startServer, GamePage, testArguments } = require("./WebGame.js");
const { SmtpServer } = require("./SmtpServer.js");

const args = testArguments();
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function startWithMail() {
  const smtp = await SmtpServer.start();
  const server = await startServer(Object.assign({}, args, {
    serverArgs: ["--mail-url", smtp.url, "--mail-from", "codes@crateline.test"],
  }));
  return { smtp, server };
}

async function waitForCode(smtp, page, address, word) {
  const end = Date.now() + 20000;
  for (;;) {
    const code = smtp.codeFor(address, word);
    if (code) return code;
    if (Date.now() > end) throw new Error(`no ${word} code for ${address}; state ${JSON.stringify(await page.state())}`);
    await pause(100);
  }
}

async function waitForGone(page, name, description) {
  const end = Date.now() + 20000;
  while ((await page.locate(name)) !== null) {
    if (Date.now() > end) throw new Error(`waited for ${description}; state ${JSON.stringify(await page.state())}`);
    await pause(100);
  }
}

async function shot(page, name) {
  if (!args.shots) return;
  fs.mkdirSync(args.shots, { recursive: true });
  await page.browser.screenshot(path.join(args.shots, name));
}

// What the page's text box is and holds.
function textBox(page) {
  return page.browser.evaluate(`(() => {
    const box = document.getElementById("crateline-text");
    return { focused: document.activeElement === box, type: box.type, inputMode: box.inputMode,
             autocomplete: box.getAttribute("autocomplete"), value: box.value };
  })()`);
}

test("on a phone, taps and inserted text register, reset the password and log in", async () => {
  const { smtp, server } = await startWithMail();
  const page = await GamePage.open(server.url + "/", { width: 390, height: 844, scale: 3, mobile: true });
  const account = "phone.player@example.com";
  try {
    await page.waitForEvent("first-frame");
    // Every key event the page sees from here on is counted: there must be none.
    await page.browser.evaluate("window.keyEvents = 0; window.addEventListener('keydown', () => ++window.keyEvents, true)");
    const logo = await page.browser.evaluate("(() => { const b = Module.canvas.getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; })()");
    await page.browser.tap(logo.x, logo.y);
    await page.waitForObject("ViewRegister");

    // A tap on a field gives the page's text box the focus, of the field's kind; the text it
    // gets goes into the field under the field's rules, and the box shows what was kept.
    const fill = async (screen, field, text, expectBox, kept = text) => {
      await page.tap(`${screen}/imgBackRect/${field}`);
      await page.waitForState((s) => s.field && s.field.name === field, `${field} focused`);
      const box = await textBox(page);
      assert.ok(box.focused, `the text box has the focus for ${field}`);
      for (const [key, value] of Object.entries(expectBox)) assert.strictEqual(box[key], value, `${field}: ${key}`);
      await page.browser.insertText(text);
      await page.waitForState((s) => s.field && s.field.length === [...kept].length &&
                                     (s.field.text === undefined || s.field.text === kept), `${field} holds ${kept}`);
      await page.browser.waitFor(`document.getElementById("crateline-text").value === ${JSON.stringify(kept)}`, 5,
                                 "document.getElementById('crateline-text').value");
    };
    const EMAIL = { type: "text", inputMode: "email", autocomplete: "username" };
    const NEW_PASSWORD = { type: "password", autocomplete: "new-password" };
    const CODE = { type: "text", inputMode: "numeric", autocomplete: "one-time-code" };

    // A paste with blanks and a plus sign: the address keeps what the check can pass.
    await fill("ViewRegister", "textAcc", " phone.player+x@example.com ", EMAIL, "phone.playerx@example.com");
    await page.tap("ViewRegister/imgBackRect/textAcc");
    await page.browser.evaluate("document.getElementById('crateline-text').select()");
    await page.browser.insertText(account);  // replaces the selection, as a paste does
    await page.waitForState((s) => s.field && s.field.text === account, "the address replaced");
    await page.tap("ViewRegister/imgBackRect/buttonCode");
    const code = await waitForCode(smtp, page, account, "registration");

    // The password through an input method: a composition, then its commit.
    await page.tap("ViewRegister/imgBackRect/textPass");
    await page.waitForState((s) => s.field && s.field.name === "textPass", "the password field focused");
    assert.deepStrictEqual(Object.assign({}, await textBox(page), { value: "" }),
                           Object.assign({ focused: true, inputMode: "text", value: "" }, NEW_PASSWORD));
    await page.browser.insertText("Sec");
    await page.browser.compose("re");
    await page.waitForState((s) => s.field && s.field.length === 5, "the composition shown in the field");
    await page.browser.insertText("ret9");
    await page.waitForState((s) => s.field && s.field.length === 7, "the committed password");
    await fill("ViewRegister", "textPassCor", "Secret9", NEW_PASSWORD);
    await fill("ViewRegister", "textCode", `${code.slice(0, 3)} ${code.slice(3)}x`, CODE, code);
    await shot(page, "typing-phone-register.png");
    await page.tap("ViewRegister/imgBackRect/buttonRegister");
    await waitForGone(page, "ViewRegister", "the registration done");

    // Forgotten password: a reset code by mail and a new password.
    await page.tap("buttonForgot");
    await page.waitForObject("ViewChangePassword");
    await fill("ViewChangePassword", "textAcc", account, EMAIL);
    await page.tap("ViewChangePassword/imgBackRect/buttonCode");
    const resetCode = await waitForCode(smtp, page, account, "reset");
    await fill("ViewChangePassword", "textPass", "N3wer!", NEW_PASSWORD);
    await fill("ViewChangePassword", "textPassCor", "N3wer!", NEW_PASSWORD);
    await fill("ViewChangePassword", "textCode", resetCode, CODE);
    await page.tap("ViewChangePassword/imgBackRect/buttonEnter");
    await waitForGone(page, "ViewChangePassword", "the reset done");

    // The login screen holds the account and the new password: log in.
    await page.tap("ViewLogin/imgBackRect/buttonLogin");
    await page.waitForState((s) => s.messages.some((m) => m.includes("login success")), "login success", 20);
    await waitForGone(page, "ViewLogin", "the login screen closed");
    assert.strictEqual((await textBox(page)).focused, false, "the text box lets go once no field is edited");
    assert.strictEqual(await page.browser.evaluate("window.keyEvents"), 0, "no key events on the way");
  } finally {
    await page.close();
    await server.stop();
    await smtp.stop();
  }
});

const KEYS = {
  up: ["ArrowUp", "ArrowUp", 38], down: ["ArrowDown", "ArrowDown", 40], left: ["ArrowLeft", "ArrowLeft", 37],
  right: ["ArrowRight", "ArrowRight", 39], ok: ["Enter", "Enter", 13],
};

test("on a TV, the remote's arrows and OK alone register, reset the password and log in", async () => {
  const { smtp, server } = await startWithMail();
  const page = await GamePage.open(server.url + "/", { width: 1920, height: 1080 });
  const account = "tv@ex.io";
  const press = async (name, ms = 120) => {
    await page.browser.key(...KEYS[name]);
    await pause(ms);
  };
  // Walks the screen keyboard's focus to the key by where the keys are drawn, then OK; each
  // press waits for the game to show its effect, not for a fixed time.
  const places = new Map();
  const placeOf = async (name) => {
    if (!places.has(name)) places.set(name, await page.locate(name));
    return places.get(name);
  };
  const look = (s) => JSON.stringify([s.keyboard, s.field && s.field.length]);
  const pressKey = async (name) => {
    for (let n = 0; n < 30; ++n) {
      const state = await page.state();
      assert.ok(state.keyboard, `the screen keyboard is open; state ${JSON.stringify(state)}`);
      const before = look(state);
      if (state.keyboard.focus === name) {
        await page.browser.key(...KEYS.ok);
        await page.waitForState((s) => look(s) !== before, `the key ${name} pressed`);
        return;
      }
      const from = await placeOf(state.keyboard.focus), to = await placeOf(name);
      const arrow = Math.abs(to.y - from.y) > 10 ? (to.y < from.y ? "up" : "down") : (to.x < from.x ? "left" : "right");
      await page.browser.key(...KEYS[arrow]);
      await page.waitForState((s) => look(s) !== before, `the focus moved ${arrow}`);
    }
    throw new Error(`the key ${name} was not reached`);
  };
  const remoteType = async (text, shotName) => {
    await page.waitForState((s) => s.keyboard, "the screen keyboard open");
    for (const c of text) {
      const upper = c >= "A" && c <= "Z";
      if (upper !== (await page.state()).keyboard.upper) await pressKey("keyShift");
      await pressKey("key_" + c.toLowerCase());
    }
    if (shotName) await shot(page, shotName);
    await pressKey("keyDone");
    await page.waitForState((s) => !s.keyboard, "the screen keyboard closed");
  };
  const fieldIs = (name) => page.waitForState((s) => s.field && s.field.name === name, `${name} focused`);
  try {
    await page.waitForEvent("first-frame");
    await page.browser.evaluate("Module.canvas.focus()");
    await press("ok", 400);
    await page.waitForObject("ViewRegister");
    await fieldIs("textAcc");
    await press("ok");  // OK on a field: the screen keyboard
    await remoteType(account, "typing-tv-keyboard.png");
    await fieldIs("textPass");
    await press("ok");
    await remoteType("Tv5pw");
    await press("ok");
    await remoteType("Tv5pw");
    await fieldIs("textCode");
    await press("down");  // the code button
    await press("ok");
    const code = await waitForCode(smtp, page, account, "registration");
    await press("up");
    await fieldIs("textCode");
    await press("ok");
    await remoteType(code);
    await press("down");  // from the code button past the hint button to register
    await press("down");
    await press("ok");
    await waitForGone(page, "ViewRegister", "the registration done");
    assert.strictEqual((await textBox(page)).focused, false, "the remote never focused the page's text box");

    // Down from the address to "Forgot password": the code field, its button, remember, forgot.
    await fieldIs("textAcc");
    for (let k = 0; k < 5; ++k) await press("down");
    await press("ok");
    await page.waitForObject("ViewChangePassword");
    await fieldIs("textAcc");
    await press("ok");
    await remoteType(account);
    await press("ok");
    await remoteType("N3wTv");
    await press("ok");
    await remoteType("N3wTv");
    await press("down");
    await press("ok");
    const resetCode = await waitForCode(smtp, page, account, "reset");
    await press("up");
    await press("ok");
    await remoteType(resetCode);
    await press("down");
    await press("down");
    await press("ok");
    await waitForGone(page, "ViewChangePassword", "the reset done");
    // Back on the login screen with the new password filled in, the focus where it was.
    await press("down");
    await press("ok");
    await page.waitForState((s) => s.messages.some((m) => m.includes("login success")), "login success", 20);
  } finally {
    await page.close();
    await server.stop();
    await smtp.stop();
  }
});
