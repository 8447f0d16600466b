// The web game's transfer size and the time from navigation to its first frame, in Debian's
// headless Chromium against the real server on 127.0.0.1: cold (fresh profile: nothing
// cached) and warm (the same profile again: browser cache and service worker), RUNS of each.
// Usage: node bench/web/load_time.js --server FILE --dist DIR [--runs N]
"use strict";

const { startServer, GamePage, testArguments } = require("../../tests/web/WebGame.js");

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function firstFrameAt(page) {
  await page.waitForEvent("first-frame", 120);
  return page.browser.evaluate("crateline.events.find((e) => e.what === 'first-frame').at");
}

// Bytes that came over the network for this load (encoded: what the wire carried).
async function transferred(page) {
  return page.browser.evaluate(`performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
    .reduce((sum, entry) => sum + (entry.transferSize || 0), 0)`);
}

(async () => {
  const args = testArguments();
  const runs = Number(args.runs || 5);
  const server = await startServer(args);
  const cold = [], warm = [], bytes = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const page = await GamePage.open(server.url + "/");
      try {
        cold.push(await firstFrameAt(page));
        bytes.push(await transferred(page));
        await page.browser.evaluate("navigator.serviceWorker.ready.then(() => true)");
        await page.browser.reload();
        warm.push(await firstFrameAt(page));
      } finally {
        await page.close();
      }
    }
  } finally {
    await server.stop();
  }
  const ms = (list) => list.map((v) => Math.round(v)).join(" ");
  console.log(`cold load: transferred ${(median(bytes) / 1e6).toFixed(3)} MB (as the server sends it: brotli to a browser that takes it), first frame after ${Math.round(median(cold))} ms (median of ${runs}: ${ms(cold)})`);
  console.log(`warm load: first frame after ${Math.round(median(warm))} ms (median of ${runs}: ${ms(warm)})`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
