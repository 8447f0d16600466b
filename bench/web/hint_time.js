// Hint wall time in the web build: the game's own hint worker (crateline-hints.js) in Debian's
// headless Chromium, served by the real server on 127.0.0.1, answering the questions the game
// asks off its stored solutions (written by crateline_hint_bench --questions=FILE, with the
// web build's time limit), posted one after another from the game's page while the game runs.
// Prints, per kind of position, how many, the longest and the mean time from posting the
// question to the answer on the page, how many took over a second and how many answers were
// not the shortest or not found; and the longest gap between two of the page's frames while
// the worker searched.
// Usage: node bench/web/hint_time.js --server FILE --dist DIR --questions FILE
"use strict";

const fs = require("fs");
const { startServer, GamePage, testArguments } = require("../../tests/web/WebGame.js");

// The worker's answer line: "answer STATUS SHORTEST MOVES SOLUTION"; status 2 is a hint.
const READY = 2;

(async () => {
  const args = testArguments();
  const lines = fs.readFileSync(args.questions, "utf8").split("\n");
  const questions = [];
  for (let i = 0; i + 1 < lines.length; i += 2) {
    const [kind, level] = lines[i].split(" ");
    questions.push({ kind, level: Number(level), text: lines[i + 1].replace(/\|/g, "\n") });
  }
  const server = await startServer(args);
  const page = await GamePage.open(server.url + "/");
  try {
    await page.waitForEvent("first-frame", 120);
    // The page keeps the worker and a frame clock: every frame's gap since the one before.
    await page.browser.evaluate(`(() => {
      window.hintBench = { worker: new Worker("crateline-hints.js"), next: 1, waiting: new Map(), gaps: [] };
      hintBench.worker.onmessage = (event) => {
        const done = hintBench.waiting.get(event.data.callbackId);
        hintBench.waiting.delete(event.data.callbackId);
        done(new TextDecoder().decode(event.data.data));
      };
      hintBench.ask = (text) => new Promise((resolve) => {
        const id = hintBench.next++;
        const start = performance.now();
        hintBench.waiting.set(id, (answer) => resolve({ ms: performance.now() - start, answer }));
        hintBench.worker.postMessage({ funcName: "crateline_hint", callbackId: id, data: new TextEncoder().encode(text) });
      });
      let last = performance.now();
      const frame = (now) => {
        if (hintBench.measuring) hintBench.gaps.push(now - last);
        last = now;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
      return true;
    })()`);
    // The first answer includes the worker's start (the game opens its worker at the level start).
    const first = await page.browser.evaluate(`hintBench.ask(${JSON.stringify(questions[0].text)})`);
    await page.browser.evaluate("hintBench.measuring = true");
    const tally = new Map();
    for (const question of questions) {
      const { ms, answer } = await page.browser.evaluate(`hintBench.ask(${JSON.stringify(question.text)})`);
      const [, status, shortest] = answer.split(" ").map(Number);
      const t = tally.get(question.kind) || { count: 0, longest: 0, at: 0, total: 0, over: 0, notShortest: 0, notFound: 0 };
      t.count += 1;
      t.total += ms;
      if (ms > t.longest) [t.longest, t.at] = [ms, question.level];
      t.over += ms > 1000 ? 1 : 0;
      t.notShortest += status === READY && !shortest ? 1 : 0;
      t.notFound += status !== READY && status !== 3 ? 1 : 0;
      tally.set(question.kind, t);
    }
    const gaps = await page.browser.evaluate("hintBench.measuring = false, hintBench.gaps");
    console.log(`first answer, worker start included: ${Math.round(first.ms)} ms`);
    for (const [kind, t] of tally) {
      console.log(`${kind}: ${t.count} positions, longest ${Math.round(t.longest)} ms (level ${t.at}), ` +
                  `mean ${Math.round(t.total / t.count)} ms, over 1 s ${t.over}, not shortest ${t.notShortest}, ` +
                  `not found ${t.notFound}`);
    }
    const sorted = [...gaps].sort((a, b) => a - b);
    console.log(`page frames while searching: ${gaps.length}, longest gap ${Math.round(sorted[sorted.length - 1] || 0)} ms, ` +
                `99th percentile ${Math.round(sorted[Math.floor(sorted.length * 0.99)] || 0)} ms`);
  } finally {
    await page.close();
    await server.stop();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
