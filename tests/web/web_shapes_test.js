// The web game at four screen shapes: a phone held upright (390 x 844 CSS pixels at 3 device
// pixels each), a tablet held upright (768 x 1024 at 2), a TV (1920 x 1080) and an ultra-wide
// screen (2560 x 1080). The canvas's drawing buffer has the device's pixels, and the picture
// fills it: the bands of page colour around the game, measured in the canvas's own pixels on
// the logo, the login and the puzzle screen, are at most 3 % of the width and the height.
// Leaves browser screenshots in --shots.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { startServer, GamePage, testArguments } = require("./WebGame.js");

const args = testArguments();
const PAGE_COLOUR = [0x1d, 0x2b, 0x4a];

// Columns at the left and right and rows at the top and bottom of the canvas that are of one
// colour from end to end, the page's or black (bars as a window shows them), in the canvas's own
// pixels, and the colours of those bands.
const measureBands = `(() => {
  const canvas = Module.canvas, w = canvas.width, h = canvas.height;
  const pixels = canvas.getContext("2d").getImageData(0, 0, w, h).data;
  const colours = new Set();
  const same = (i, j) => Math.abs(pixels[i] - pixels[j]) <= 2 && Math.abs(pixels[i + 1] - pixels[j + 1]) <= 2 &&
                         Math.abs(pixels[i + 2] - pixels[j + 2]) <= 2;
  const bar = (i) => (pixels[i] < 3 && pixels[i + 1] < 3 && pixels[i + 2] < 3) ||
                     (Math.abs(pixels[i] - ${PAGE_COLOUR[0]}) <= 2 && Math.abs(pixels[i + 1] - ${PAGE_COLOUR[1]}) <= 2 &&
                      Math.abs(pixels[i + 2] - ${PAGE_COLOUR[2]}) <= 2);
  const line = (x0, y0, dx, dy, n) => {
    const first = 4 * (y0 * w + x0);
    if (!bar(first)) return false;
    for (let k = 1; k < n; ++k) if (!same(first, 4 * ((y0 + k * dy) * w + x0 + k * dx))) return false;
    colours.add([pixels[first], pixels[first + 1], pixels[first + 2]].join(","));
    return true;
  };
  let left = 0, right = 0, top = 0, bottom = 0;
  while (left < w && line(left, 0, 0, 1, h)) ++left;
  while (right < w - left && line(w - 1 - right, 0, 0, 1, h)) ++right;
  while (top < h && line(0, top, 1, 0, w)) ++top;
  while (bottom < h - top && line(0, h - 1 - bottom, 1, 0, w)) ++bottom;
  return { width: w, height: h, left, right, top, bottom, colours: [...colours] };
})()`;

const SHAPES = [
  { name: "phone", width: 390, height: 844, scale: 3, mobile: true },
  { name: "tablet", width: 768, height: 1024, scale: 2, mobile: true },
  { name: "tv", width: 1920, height: 1080, scale: 1 },
  { name: "wide", width: 2560, height: 1080, scale: 1 },
];

for (const shape of SHAPES) {
  test(`${shape.name} ${shape.width} x ${shape.height} at ${shape.scale}: a buffer of device pixels, filled`, async () => {
    const server = await startServer(args);
    const page = await GamePage.open(server.url + "/", shape);
    const shots = args.shots ? path.join(args.shots, "shapes") : null;
    if (shots) fs.mkdirSync(shots, { recursive: true });
    try {
      await page.waitForEvent("first-frame");
      const buffer = await page.browser.evaluate(
        "({ width: Module.canvas.width, height: Module.canvas.height, css: Module.canvas.getBoundingClientRect().toJSON() })");
      assert.strictEqual(buffer.css.width, shape.width);
      assert.strictEqual(buffer.css.height, shape.height);
      assert.strictEqual(buffer.width, shape.width * shape.scale, "the buffer has the device's pixels across");
      assert.strictEqual(buffer.height, shape.height * shape.scale, "and down");

      const screens = [];
      const look = async (name) => {
        // A frame is drawn once the picture stands; the bands are read from the canvas itself.
        await new Promise((resolve) => setTimeout(resolve, 600));
        const bands = await page.browser.evaluate(measureBands);
        screens.push({ name, bands });
        if (shots) await page.browser.screenshot(path.join(shots, `${shape.name}-${name}.png`));
        for (const side of ["left", "right"]) {
          assert.ok(bands[side] <= 0.03 * bands.width, `${name}: the ${side} band is ${bands[side]} of ${bands.width} pixels`);
        }
        for (const side of ["top", "bottom"]) {
          assert.ok(bands[side] <= 0.03 * bands.height, `${name}: the ${side} band is ${bands[side]} of ${bands.height} pixels`);
        }
        for (const colour of bands.colours) assert.strictEqual(colour, PAGE_COLOUR.join(","), `${name}: bands of the page's colour: ${JSON.stringify(bands)}`);
      };
      await look("logo");
      const middle = { x: shape.width / 2, y: shape.height / 2 };
      await page.browser.tap(middle.x, middle.y);
      await page.waitForState((s) => s.scene === "Game" && s.step === "Menu", "the game");
      await look("register");
      await page.openLevelOneAsVisitor();
      await look("puzzle");
      console.log(`${shape.name}: ${JSON.stringify(screens)}`);
    } finally {
      await page.close();
      await server.stop();
    }
  });
}
