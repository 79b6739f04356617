#!/usr/bin/env node
// The web build in a real browser: headless Chromium (WebGL2 on SwiftShader) opens the built page at a phone's
// viewport (390x844 CSS pixels at 2x, touch) and at a desktop's, and plays it through its page interface:
// the title draws after the tap on the overlay; a level draws and its ball rolls forward under device motion
// tipped forward; a tap on the pause button opens the pause menu; a reload finds the progress saved at the
// level's start (Continue on the title goes on with it); and at the desktop's size, with no device motion, the
// keyboard tilts, and arguments the game refuses start nothing. Screenshots of the title, the level and the pause
// menu go into --shots.
//
//   node tests/web/browser-test.js [--build DIR] [--shots DIR] [--only phone|desktop]
//
// --build defaults to $BUILD_WEB or build-web/ at the repository's root; --shots to DIR/screenshots.
// $CHROMIUM names the browser (default /usr/bin/chromium). Exit status 1 when any check failed.
'use strict';
const fs = require('fs');
const path = require('path');
const {serve} = require('./serve');
const {colourSpread} = require('./png');
const {VIEWPORTS, launch, waitFor, GamePage} = require('./browser');

const G = 9.80665;
const TIP = (25 * Math.PI) / 180;
// accelerationIncludingGravity (W3C: m/s², a resting device reads +g out of its face) of a phone lying flat
// face up, and of one tipped 25 degrees with its top edge down: that rolls the ball forward, to +z.
const FLAT = {x: 0, y: 0, z: G};
const TIPPED_FORWARD = {x: 0, y: -G * Math.sin(TIP), z: G * Math.cos(TIP)};
const LEVEL = 'Workout'; // level 1: a checkpoint level, so starting it saves lives, score and level
const SAVED_LEVEL_KEY = 'gyrolundo_lastlevelind';

function parseOptions(argv) {
  const root = path.resolve(__dirname, '../..');
  const options = {build: process.env.BUILD_WEB || path.join(root, 'build-web'), shots: null, only: null};
  for (let i = 0; i < argv.length; ++i) {
    const value = argv[i + 1];
    if (argv[i] === '--build' && value) options.build = argv[++i];
    else if (argv[i] === '--shots' && value) options.shots = argv[++i];
    else if (argv[i] === '--only' && VIEWPORTS[value]) options.only = argv[++i];
    else throw new Error(`unknown or incomplete option '${argv[i]}' (see the head of ${path.basename(__filename)})`);
  }
  options.shots = options.shots || path.join(options.build, 'screenshots');
  return options;
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Saves the frame and fails unless it is a picture: many colours, none of them covering most of the screen
// (a canvas that was never drawn, or only cleared, is one colour).
async function expectPicture(game, file, what) {
  const png = await game.screenshot(file);
  const spread = colourSpread(png);
  check(
    spread.colours >= 16 && spread.commonestShare <= 0.9,
    `expected ${what} to draw a picture, saw ${spread.colours} colours with the commonest on ` +
      `${(spread.commonestShare * 100).toFixed(1)}% of the ${spread.width}x${spread.height} frame (${file})`,
  );
}

// The game's canvas (the largest one) covers the whole viewport.
async function expectCanvasFillsViewport(game) {
  const {viewport, canvas} = await game.page.evaluate(() => {
    const all = [...document.querySelectorAll('canvas')].map((c) => c.getBoundingClientRect());
    const largest = all.sort((a, b) => b.width * b.height - a.width * a.height)[0];
    return {
      viewport: [innerWidth, innerHeight],
      canvas: largest && [largest.x, largest.y, largest.width, largest.height],
    };
  });
  check(
    canvas &&
      Math.abs(canvas[0]) <= 1 &&
      Math.abs(canvas[1]) <= 1 &&
      Math.abs(canvas[2] - viewport[0]) <= 1 &&
      Math.abs(canvas[3] - viewport[1]) <= 1,
    `expected the game's canvas to cover the ${viewport.join('x')} viewport, ` +
      `saw ${canvas ? canvas.join(', ') : 'no canvas'} (x, y, w, h)`,
  );
}

async function ballPosition(game) {
  const r = (await game.report()) || {};
  check(
    r.ball && Array.isArray(r.ball.position),
    `expected a ball in the report of ${r.scene}, saw ${JSON.stringify(r.ball)}`,
  );
  return r.ball.position;
}

// The title after a fresh load: nothing runs before the tap, then frames, the log line and the menu.
async function title(game, shot) {
  await game.load();
  await game.waitForOverlay();
  await sleep(500);
  check(
    (await game.framesShown()) === 0,
    `expected no frame before the tap on "tap-to-play", saw ${await game.framesShown()}`,
  );
  const caption = await game.page.textContent('#tap-to-play');
  check(/tap to play/i.test(caption), `expected the overlay to say "Tap to play", saw "${caption.trim()}"`);
  await game.tapOverlay();
  await waitFor('a frame shown after the tap on "tap-to-play"', async () => (await game.framesShown()) > 0, {
    seen: () => game.seen(),
  });
  check(!(await game.page.isVisible('#tap-to-play')), 'expected the "tap-to-play" overlay hidden after the tap');
  await waitFor(
    '"display: first frame shown" in the console',
    async () => game.console.some((l) => l.includes('display: first frame shown')),
    {seconds: 5, seen: async () => game.console.slice(-5).join(' | ')},
  );
  await waitFor('the title menu (its button "BtnNewGame")', () => game.button('BtnNewGame'), {seen: () => game.seen()});
  const r = await game.report();
  check(r.scene === 'StartScreen', `expected the page without arguments to open on StartScreen, saw ${r.scene}`);
  await expectCanvasFillsViewport(game);
  await sleep(1500); // the menu fades in
  await expectPicture(game, shot('title'), 'the title');
}

// Waits for the ball to roll 3 units forward (+z) from `from`, and not sideways.
async function expectRollForward(game, from, cause) {
  const rolled = await waitFor(
    `the ball to roll forward (+z) by 3 units on ${cause}`,
    async () => {
      const p = await ballPosition(game);
      return p[2] - from[2] > 3 ? p : null;
    },
    {seconds: 5, seen: async () => `ball at ${await ballPosition(game)}, from ${from}`},
  );
  const sideways = Math.abs(rolled[0] - from[0]);
  check(
    sideways < 0.5,
    `expected the ball to roll straight forward on ${cause}, ` +
      `saw it go ${sideways.toFixed(2)} sideways (${from} to ${rolled})`,
  );
}

// Starts the level from the page's arguments and waits until its ball has been in play for a second.
async function startLevel(game, beforeTap = async () => {}) {
  await game.load(['--scene', LEVEL]);
  await game.waitForOverlay();
  await beforeTap();
  await game.tapOverlay();
  await waitFor(
    `${LEVEL} running with its ball`,
    async () => {
      const r = await game.report();
      return r && r.scene === LEVEL && r.ball && r.time > 1;
    },
    {seconds: 60, seen: () => game.seen()},
  );
}

// A level started from the page's arguments: still while the phone lies flat, rolling forward when it tips.
async function levelInPlay(game, shot) {
  await startLevel(game, () => game.feedMotion(FLAT)); // play calibrates the pose held when it begins
  const rest = await ballPosition(game);
  await sleep(1000);
  const still = await ballPosition(game);
  const drift = Math.hypot(still[0] - rest[0], still[2] - rest[2]);
  check(
    drift < 0.1,
    `expected the ball to lie still while the phone lies flat, ` +
      `saw it move ${drift.toFixed(3)} from ${rest} to ${still}`,
  );

  await game.feedMotion(TIPPED_FORWARD);
  await expectRollForward(game, still, "tipping the phone's top edge down");
  await game.feedMotion(FLAT);
  const r = await game.report();
  check(r.game.km > 0, `expected the distance rolled (game.km) to grow, saw ${r.game.km}`);
  await expectPicture(game, shot('level'), `${LEVEL} in play`);
  return r;
}

// Without device motion (a desktop browser) the keyboard tilts: holding the up arrow tips the top edge down.
// Chromium without a sensor still sends one `devicemotion` event, with null readings: that is no motion.
async function keyboardTilt(game) {
  await startLevel(game);
  const still = await ballPosition(game);
  await game.page.keyboard.down('ArrowUp');
  try {
    await expectRollForward(game, still, 'holding the up arrow with no device motion');
  } finally {
    await game.page.keyboard.up('ArrowUp');
  }
}

// Arguments in the page's address go through the game's own command line: what it refuses starts nothing, and
// the console names it.
async function refusedArguments(game) {
  const cases = [
    {args: ['--no-such-option'], named: '--no-such-option'},
    {args: ['--scene', 'NoSuchScene'], named: 'NoSuchScene'},
  ];
  for (const {args, named} of cases) {
    await game.load(args);
    await game.waitForOverlay();
    await game.tapOverlay();
    await waitFor(
      `a console line naming '${named}' for the page's arguments ${args.join(' ')}`,
      async () => game.console.some((l) => l.includes(named)),
      {seconds: 10, seen: async () => game.console.slice(-3).join(' | ')},
    );
    await sleep(500);
    check(
      (await game.framesShown()) === 0,
      `expected no frame for the refused arguments ${args.join(' ')}, saw ${await game.framesShown()}`,
    );
  }
}

// The pause button, tapped where it is shown, opens the pause menu and stops the ball. The button takes taps
// once the level's name has gone and its clock runs.
async function pauseMenu(game, shot) {
  await waitFor(
    `${LEVEL}'s clock to run (game.timeElapsed > 0)`,
    async () => (await game.report()).game.timeElapsed > 0,
    {seen: () => game.seen()},
  );
  const rect = await game.tapButton('BtnPause');
  await waitFor(
    `the pause menu after a tap at the centre of BtnPause ${JSON.stringify(rect)}: ` +
      `screen "pause" and its button "PauseMenu/BtnResume"`,
    async () => (await game.report()).screen === 'pause' && (await game.button('PauseMenu/BtnResume')),
    {seconds: 10, seen: () => game.seen()},
  );
  for (const name of ['PauseMenu/BtnRestart', 'PauseMenu/BtnCalibrate', 'PauseMenu/BtnStartScreen'])
    check(await game.button(name), `expected the pause menu's button "${name}" on screen`);
  await sleep(1000); // the menu fades in
  const before = await ballPosition(game);
  await sleep(500);
  const after = await ballPosition(game);
  check(
    Math.hypot(after[0] - before[0], after[2] - before[2]) < 1e-3,
    `expected the ball to stand still while paused, saw it go from ${before} to ${after}`,
  );
  await expectPicture(game, shot('pause'), 'the pause menu');
}

// A reload of the page (without arguments) finds the progress the level saved at its start: the stored
// settings hold it, and Continue on the title goes on with that level, those lives and that score.
async function savedProgress(game, saved) {
  await game.load();
  await game.waitForOverlay();
  await game.tapOverlay();
  const {settings = {}} = await waitFor('the game started after the tap', () => game.report(), {
    seen: () => game.seen(),
  });
  check(
    settings[SAVED_LEVEL_KEY] === saved[SAVED_LEVEL_KEY],
    `expected the reloaded page to find the saved level ${SAVED_LEVEL_KEY}=${saved[SAVED_LEVEL_KEY]} ` +
      `in its settings, saw ${JSON.stringify(settings)}`,
  );
  const r = await game.tapButtonUntil('BtnContinue', `Continue on the title to go on with ${LEVEL}`, async () => {
    const r = await game.report();
    return r.scene === LEVEL ? r : null;
  });
  check(
    r.game.lives === saved.gyrolundo_lives && r.game.score === saved.gyrolundo_score,
    `expected the continued game to have the saved ${saved.gyrolundo_lives} lives and ${saved.gyrolundo_score} points, saw ` +
      `${r.game.lives} and ${r.game.score}`,
  );
}

async function playThrough(browser, origin, kind, shots) {
  const game = await GamePage.open(browser, kind, origin);
  const shot = (what) => path.join(shots, `${kind}-${what}.png`);
  let saved = null; // the stored settings once the level has started
  const steps = [
    ['title', () => title(game, shot)],
    [
      'level',
      async () => {
        saved = (await levelInPlay(game, shot)).settings;
      },
    ],
    ['pause', () => pauseMenu(game, shot)],
    ['reload', () => savedProgress(game, saved)],
  ];
  if (!game.touch)
    steps.push(['keyboard', () => keyboardTilt(game)], ['refused arguments', () => refusedArguments(game)]);
  try {
    for (const [name, step] of steps) {
      await step();
      check(game.errors.length === 0, `expected no uncaught error on the page, saw ${game.errors.join(' | ')}`);
      console.log(`ok   ${kind}: ${name}`);
    }
    return true;
  } catch (e) {
    console.log(`FAIL ${kind}: ${e.message}`);
    await game.screenshot(shot('failure')).catch(() => {});
    console.log(
      `     the page at the failure: ${shot('failure')}; its last log lines:\n` +
        `       ${game.console.slice(-10).join('\n       ')}`,
    );
    return false;
  } finally {
    await game.close();
  }
}

async function main() {
  const options = parseOptions(process.argv.slice(2));
  const page = path.join(options.build, 'tiltscape.html');
  if (!fs.existsSync(page)) throw new Error(`${page} does not exist: build the web page first (./web --no-serve)`);
  fs.mkdirSync(options.shots, {recursive: true});
  const server = await serve(options.build);
  const browser = await launch();
  let passed = true;
  try {
    for (const kind of Object.keys(VIEWPORTS)) {
      if (!options.only || options.only === kind)
        passed = (await playThrough(browser, server.origin, kind, options.shots)) && passed;
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(passed ? `web test passed; screenshots in ${options.shots}` : 'web test FAILED');
  process.exit(passed ? 0 : 1);
}

main().catch((e) => {
  console.error(`web test: ${e.message}`);
  process.exit(1);
});
