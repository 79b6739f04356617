// Headless Chromium with WebGL2 on SwiftShader, and the page-side handles the game's page offers tests:
// the tap-to-play overlay, `window.tiltscape` (frames shown, the report, button rectangles), device motion.
'use strict';
const {chromium} = require('playwright-core');

const VIEWPORTS = {
  phone: {viewport: {width: 390, height: 844}, deviceScaleFactor: 2, hasTouch: true, isMobile: true},
  desktop: {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1, hasTouch: false, isMobile: false},
};

// WebGL through ANGLE on SwiftShader, the CPU renderer. Debian's Chromium no longer knows `--use-gl=swiftshader`:
// with it the GPU process fails to start several times over, and a context made meanwhile is lost.
function launch(executablePath = process.env.CHROMIUM || '/usr/bin/chromium') {
  return chromium.launch({
    executablePath,
    headless: true,
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
}

// Polls `probe` (async, returns a value or a falsy one) until it gives a truthy value, or fails after
// `seconds` with what was expected and what `seen` says about the last state.
async function waitFor(expected, probe, {seconds = 30, seen = async () => ''} = {}) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > until) throw new Error(`expected ${expected} within ${seconds} s; saw ${await seen()}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// One page of the game in its own browser context (its own storage), at one of VIEWPORTS.
class GamePage {
  static async open(browser, kind, origin) {
    const context = await browser.newContext(VIEWPORTS[kind]);
    const page = await context.newPage();
    return new GamePage(kind, context, page, origin);
  }

  constructor(kind, context, page, origin) {
    this.kind = kind;
    this.touch = VIEWPORTS[kind].hasTouch;
    this.context = context;
    this.page = page;
    this.origin = origin;
    this.console = [];
    this.errors = [];
    page.on('console', (m) => this.console.push(m.text()));
    page.on('pageerror', (e) => this.errors.push(String(e)));
  }

  // Loads the page with these command-line arguments, one `arg` query parameter each.
  async load(args = []) {
    const query = args.map((a) => `arg=${encodeURIComponent(a)}`).join('&');
    this.console = [];
    await this.page.goto(`${this.origin}/tiltscape.html${query ? '?' + query : ''}`);
  }

  async waitForOverlay() {
    await this.page.waitForSelector('#tap-to-play', {state: 'visible', timeout: 60000}).catch(() => {
      throw new Error(
        `expected the "tap-to-play" overlay within 60 s of loading the page (${this.kind}); ` +
          `console: ${this.console.slice(-5).join(' | ') || 'nothing'}`,
      );
    });
  }

  framesShown() {
    return this.page.evaluate(() => (window.tiltscape ? window.tiltscape.framesShown : -1));
  }

  // The report as an object; null before the game has started.
  async report() {
    const text = await this.page.evaluate(() => window.tiltscape.report());
    return JSON.parse(text);
  }

  // Shorthand of the report for failure messages.
  async seen() {
    const r = (await this.report().catch((e) => ({error: String(e)}))) || {scene: 'none: the game has not started'};
    return JSON.stringify({
      scene: r.scene,
      time: r.time,
      screen: r.screen,
      ball: r.ball && r.ball.position,
      game: r.game,
      errors: r.errors,
      pageErrors: this.errors,
    });
  }

  button(name) {
    return this.page.evaluate((n) => window.tiltscape.button(n), name);
  }

  // A tap where a finger (phone) or the mouse (desktop) would press, in CSS pixels.
  async tapAt(x, y) {
    if (this.touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  async tapOverlay() {
    if (this.touch) await this.page.tap('#tap-to-play');
    else await this.page.click('#tap-to-play');
  }

  // Waits until the named button is shown, then taps its centre.
  async tapButton(name, seconds = 30) {
    const rect = await waitFor(`the button "${name}" on screen`, () => this.button(name), {
      seconds,
      seen: () => this.seen(),
    });
    await this.tapAt(rect.x + rect.w / 2, rect.y + rect.h / 2);
    return rect;
  }

  // Taps the named button once a second until `probe` gives a truthy value (returned): for buttons that show
  // before they take taps, as a menu's do while they fade in.
  async tapButtonUntil(name, expected, probe, seconds = 30) {
    return waitFor(
      expected,
      async () => {
        const rect = await this.button(name);
        if (rect) await this.tapAt(rect.x + rect.w / 2, rect.y + rect.h / 2);
        const until = Date.now() + 1000;
        for (let value; Date.now() < until; await new Promise((r) => setTimeout(r, 100)))
          if ((value = await probe())) return value;
        return null;
      },
      {seconds, seen: () => this.seen()},
    );
  }

  // From now on the page receives `devicemotion` at 60 Hz, as a phone sends it, with this
  // accelerationIncludingGravity in m/s² (W3C axes and sign); later calls change the reading.
  async feedMotion(acceleration) {
    await this.page.evaluate((a) => {
      window.__motionReading = a;
      if (window.__motionTimer) return;
      window.__motionTimer = setInterval(() => {
        window.dispatchEvent(
          new DeviceMotionEvent('devicemotion', {accelerationIncludingGravity: window.__motionReading, interval: 16}),
        );
      }, 16);
    }, acceleration);
  }

  async screenshot(file) {
    return this.page.screenshot(file ? {path: file} : {});
  }

  close() {
    return this.context.close();
  }
}

module.exports = {VIEWPORTS, launch, waitFor, GamePage};
