#!/usr/bin/env node
// Page load to the first frame of the web build on localhost, in headless Chromium at the phone viewport: each
// run is a first visit (a fresh browser context: empty cache and storage), served gzip-compressed by ./web's
// own server. One uncounted visit first starts the browser's GPU process, as a browser in use has it running.
// The overlay is tapped the moment it shows. Prints one JSON line per run, times in seconds from
// the navigation's start: `ready` (the "tap-to-play" overlay shown: everything loaded), `tap`, `firstFrame`
// (window.tiltscape.framesShown > 0), and `transferred` (bytes over the network, headers included).
//
//   node bench/web-first-frame.js BUILD_WEB_DIR RUNS
'use strict';
const path = require('path');
const {serve} = require('../tests/web/serve');
const {launch, GamePage} = require('../tests/web/browser');

// Runs in the page before its own scripts: notes when the overlay shows, when it is pressed and when the
// first frame has been shown, polling every few milliseconds (the game's frames are tens of ms apart).
function watchStartUp() {
  const marks = (window.__startUp = {});
  document.addEventListener(
    'pointerdown',
    () => {
      if (!marks.tap) marks.tap = performance.now();
    },
    true,
  );
  const poll = setInterval(() => {
    const overlay = document.getElementById('tap-to-play');
    if (!marks.ready && overlay && overlay.checkVisibility()) marks.ready = performance.now();
    if (window.tiltscape && window.tiltscape.framesShown > 0) {
      marks.firstFrame = performance.now();
      clearInterval(poll);
    }
  }, 2);
}

async function run(browser, origin) {
  const game = await GamePage.open(browser, 'phone', origin);
  try {
    await game.page.addInitScript(watchStartUp);
    await game.load();
    await game.waitForOverlay();
    await game.tapOverlay();
    await game.page.waitForFunction(() => window.__startUp.firstFrame, null, {timeout: 60000});
    return await game.page.evaluate(() => {
      const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
      const s = (ms) => Math.round(ms) / 1000;
      const m = window.__startUp;
      return {
        ready: s(m.ready),
        tap: s(m.tap),
        firstFrame: s(m.firstFrame),
        transferred: entries.reduce((sum, e) => sum + e.transferSize, 0),
      };
    });
  } finally {
    await game.close();
  }
}

async function main() {
  const [dir, runs = '5'] = process.argv.slice(2);
  if (!dir) throw new Error('usage: web-first-frame.js BUILD_WEB_DIR [RUNS]');
  const server = await serve(dir);
  const browser = await launch();
  try {
    await run(browser, server.origin);
    for (let i = 0; i < Number(runs); ++i) console.log(JSON.stringify(await run(browser, server.origin)));
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => {
  console.error(`web-first-frame: ${e.message}`);
  process.exit(1);
});
