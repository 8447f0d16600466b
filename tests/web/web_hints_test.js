// Help on the board in the web game, where a hint off the stored solution is searched in a
// worker beside the browser's frames: on a phone-sized page with twice as many device pixels
// as CSS pixels, taps walk the player and push boxes through level 2 along the catalogue's
// solution, the player walks aside, and the hints (key H and the hint button, 50 gold each),
// the first one searched, make the last pushes and win it, each the next push of a shortest
// solution; on level 3 a push into a dead corner is reported and marked. Leaves a browser
// screenshot of a hint being looked for in --shots.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { startServer, GamePage, testArguments } = require("./WebGame.js");

const args = testArguments();

const HINT_PRICE = 50;
const HINT_SEARCH = "Looking for a hint...";
const NOT_SHORTEST = "This hint leads to a solution, not the shortest one";
const DEAD_END = "No way to finish from here: undo or restart";
const NO_PUSH_PATH = "The box cannot be pushed there";
const H = ["h", "KeyH", 72];
const STEP = { u: [-1, 0], d: [1, 0], l: [0, -1], r: [0, 1] };

// The grid of catalogue level `number` (16 lines; line 0 at the top, row 0 at the left) and
// its solution, which has the fewest moves.
function catalogueLevel(number) {
  const text = fs.readFileSync(path.join(__dirname, "../../puzzle/levels/levels.txt"), "utf8").split("\n");
  const start = text.indexOf(`Level ${number}`);
  const grid = text.slice(start + 1, start + 17);
  const solution = /^Solution: (\S+)$/.exec(text[start + 17])[1];
  const cells = (chars) => grid.flatMap((line, l) => [...line].flatMap((c, r) => chars.includes(c) ? [[l, r]] : []));
  return { solution, grid, player: cells("@+")[0], boxes: cells("$*"), targets: cells(".*+") };
}

// The cells the player can walk to among the boxes, with their distance.
function reachable(level, player, boxes) {
  const free = (l, r) => "-.@+$*".includes((level.grid[l] || "")[r] || " ") && !boxes.some((b) => same(b, [l, r]));
  const distance = new Map([[String(player), 0]]);
  const queue = [player];
  while (queue.length) {
    const [l, r] = queue.shift();
    for (const [dl, dr] of Object.values(STEP)) {
      const next = [l + dl, r + dr];
      if (free(...next) && !distance.has(String(next))) {
        distance.set(String(next), distance.get(String([l, r])) + 1);
        queue.push(next);
      }
    }
  }
  return distance;
}

// A solution cut into walks (lower-case runs) and straight pushes of one box (runs of one
// capital), with the player's and the boxes' cells and the step count after each.
function pieces(level, moves) {
  let player = level.player, boxes = level.boxes.map((cell) => cell.slice()), steps = 0;
  return (moves.match(/[udlr]+|U+|D+|L+|R+/g) || []).map((run) => {
    const push = run === run.toUpperCase();
    const [dl, dr] = STEP[run[0].toLowerCase()];
    let box = null;
    for (const letter of run) {
      const [ml, mr] = STEP[letter.toLowerCase()];
      player = [player[0] + ml, player[1] + mr];
      if (push) {
        box = box || boxes.find(([l, r]) => l === player[0] && r === player[1]);
        box[0] += dl;
        box[1] += dr;
      }
    }
    steps += run.length;
    const from = push ? [box[0] - dl * run.length, box[1] - dr * run.length] : null;
    return { push, from, to: push ? box.slice() : player, player, boxes: sorted(boxes), steps };
  });
}

const sorted = (cells) => cells.map((cell) => cell.slice()).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

test("taps walk and push, hints finish a level in the fewest moves, a dead end is shown", async () => {
  const server = await startServer(args);
  const page = await GamePage.open(server.url + "/", { width: 932, height: 430, scale: 2 });
  const board = (check, description, seconds = 30) =>
    page.waitForState((s) => s.board && check(s.board, s), description, seconds);
  try {
    await page.waitForEvent("first-frame");
    await page.browser.evaluate("Module.canvas.focus()");
    await page.browser.key("Enter", "Enter", 13);
    await page.waitForState((s) => s.scene === "Game" && s.step === "Menu", "the menu");
    // The frame fills the canvas: the canvas shrunk to 4 x 4 pixels has no blank pixel (SDL's
    // software frame once filled only the top-left quarter of a canvas of device pixels).
    const blank = await page.browser.evaluate(`(() => {
      const small = document.createElement("canvas");
      small.width = small.height = 4;
      const context = small.getContext("2d");
      context.drawImage(Module.canvas, 0, 0, 4, 4);
      return Array.from(context.getImageData(0, 0, 4, 4).data).filter((v, i) => i % 4 === 3 && v < 255).length;
    })()`);
    assert.strictEqual(blank, 0, "pixels of the canvas the game's frame leaves blank");
    await page.openLevelOneAsVisitor();
    await page.tap("buttonLeft");  // level 1's guide allows this push alone
    await page.waitForState((s) => s.step === "Win" && s.gold === 200, "level 1 won");
    await page.tap("buttonNext");

    // Level 2 by taps: a tap on a cell walks there, a tap on a box chooses it, a tap on a
    // cell then pushes it there; the solution's walks are shortest, so the steps match. No
    // box stays marked: the dead-end check after each push finds none on the solution.
    const two = catalogueLevel(2);
    const lastFourPushes = two.solution.search(/([udlr]*[UDLR]){4}[udlr]*$/);
    const tapped = two.solution.slice(0, lastFourPushes);
    await board((b) => b.level === 2 && b.steps === 0 && same(b.player, two.player) && same(b.boxes, sorted(two.boxes)),
                "level 2 as the catalogue has it");
    for (const piece of pieces(two, tapped)) {
      if (piece.push) {
        await page.tapCell(...piece.from);
        await board((b) => b.marked.some((cell) => same(cell, piece.from)), `the box at ${piece.from} chosen`);
      }
      await page.tapCell(...piece.to);
      await board((b) => !b.walking && b.steps === piece.steps && same(b.player, piece.player) &&
                         same(b.boxes, piece.boxes) && b.marked.length === 0,
                  `${piece.push ? "the box pushed" : "the player walked"} to ${piece.to} in ${piece.steps} steps`);
    }
    const beforeHints = await page.state();
    assert.strictEqual(beforeHints.gold, 200);

    // Aside: the farthest cell the player can walk to that the solution's next walk does not
    // pass, so that no stored solution passes through the position and the hint is searched.
    const [next] = pieces({ ...two, player: beforeHints.board.player, boxes: beforeHints.board.boxes },
                          two.solution.slice(lastFourPushes).match(/^[udlr]*/)[0] || "");
    const onNextWalk = [];
    for (let cell = beforeHints.board.player, i = 0; next && i < next.steps; ++i) {
      const [dl, dr] = STEP[two.solution[lastFourPushes + i]];
      cell = [cell[0] + dl, cell[1] + dr];
      onNextWalk.push(String(cell));
    }
    const distances = reachable(two, beforeHints.board.player, beforeHints.board.boxes);
    const [aside, walk] = [...distances].filter(([cell]) => !onNextWalk.includes(cell))
      .sort((a, b) => b[1] - a[1])[0];
    await page.tapCell(...aside.split(",").map(Number));
    let last = (await board((b) => !b.walking && b.steps === beforeHints.board.steps + walk,
                            `the player walked aside to ${aside}`)).board;

    // Hints, by the key and by the button in turn, until the level is won: each walks to one
    // push for 50 gold and is the next push of a shortest solution.
    let hints = 0;
    const solved = (b) => two.targets.every((target) => b.boxes.some((box) => same(box, target)));
    while (!solved(last) && hints < 10) {
      ++hints;
      if (hints % 2) await page.browser.key(...H);
      else await page.tap("buttonHint");
      if (hints === 1) {
        await page.waitForState((s) => s.messages.includes(HINT_SEARCH), "the hint being looked for in the worker");
        if (args.shots) {
          fs.mkdirSync(args.shots, { recursive: true });
          await page.browser.screenshot(path.join(args.shots, "puzzle-hint.png"));
        }
      }
      const pushed = (b) => b.boxes.filter((cell) => !last.boxes.some((before) => same(cell, before))).length === 1;
      const state = await page.waitForState((s) => s.gold === 200 - HINT_PRICE * hints + (s.step === "Win" ? 200 : 0) &&
                                             s.board && !s.board.walking && s.board.steps > last.steps &&
                                             pushed(s.board),
                                      `hint ${hints}: one push for ${HINT_PRICE} gold`);
      assert.ok(!state.messages.includes(NOT_SHORTEST), `hint ${hints} is the next push of a shortest solution`);
      last = state.board;
    }
    const won = await page.waitForState((s) => s.step === "Win", "level 2 won by the last hint");
    assert.ok(won.board.steps <= two.solution.length + 2 * walk, "the hints walked back instead of going round");
    assert.strictEqual(won.gold, 200 - hints * HINT_PRICE + 200, "the hints paid, 200 gold for the first win");
    await page.tap("buttonNext");

    // Level 3: a box cannot go where no push brings it; pushed into a corner it is a dead end,
    // marked and reported, and a hint there says so for nothing; a restart clears it.
    //      4    ####          the player at 8,8; the box left of it (8,7) pushed left lands
    //      5    #--##         in the dead corner 8,6; no push brings a box to the corner 5,5
    //      6    #---####
    //      7    ##--$--#
    //      8     #-$@#-#
    //      9     ##-..-#
    const three = catalogueLevel(3);
    const [box, corner, unreachable] = [[8, 7], [8, 6], [5, 5]];
    await board((b) => b.level === 3 && b.steps === 0 && same(b.player, three.player) &&
                       same(b.boxes, sorted(three.boxes)), "level 3 as the catalogue has it");
    await page.tapCell(...box);
    await board((b) => same(b.marked, [box]), "the box chosen");
    await page.tapCell(...unreachable);
    await page.waitForState((s) => s.messages.includes(NO_PUSH_PATH), "no way for the box there");
    assert.strictEqual((await page.state()).board.steps, 0, "nothing moved");
    await page.tapCell(...corner);
    const dead = await board((b, s) => s.messages.includes(DEAD_END) && b.steps === 1 && same(b.marked, [corner]),
                             "the dead corner reported and its box marked");
    assert.deepStrictEqual(dead.board.player, box);
    await page.waitForState((s) => !s.messages.includes(DEAD_END), "the message line gone");
    await page.browser.key(...H);
    await page.waitForState((s) => s.messages.includes(DEAD_END), "the hint's answer: a dead end");
    const free = await page.state();
    assert.strictEqual(free.gold, 200, "a dead end's hint costs nothing");
    assert.deepStrictEqual([free.board.steps, free.board.marked], [1, [corner]]);
    await page.tap("buttonAgain");
    await board((b) => b.steps === 0 && b.marked.length === 0 && same(b.player, three.player), "the restarted level");
  } finally {
    await page.close();
    await server.stop();
  }
});
