// WebKitGTK for browser_test.js: Debian's WebKitWebDriver driving its MiniBrowser, through
// WebDriver's HTTP protocol (WebKit has no BiDi), shaped as the part of a puppeteer Page
// that the steps every engine plays use (browser_test.js's tour), so that the same steps
// play the page in every engine. The driver needs
// an X display (DISPLAY; web_window_test.sh starts an Xvfb). The driver gives no console
// and no page errors: the test's server puts `watchPage` into the page it serves, and
// `problems()` reads what it kept.
'use strict';
const {execFileSync, spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');

const DRIVER = '/usr/bin/WebKitWebDriver';
// Debian's WebKitGTK 4.1 puts its MiniBrowser here (dpkg -L libwebkit2gtk-4.1-0).
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const COMMAND_MS = 60000;  // a command the driver has not answered in this long has hung
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// In the page, before its own script: its uncaught errors and rejections, its console's
// errors and the game's own warnings ("quibbet: ..."), kept across reloads in
// sessionStorage.problems. Put into <head> by the test's server, as the text of a script.
function watchPage() {
  const keep = text => {
    try {
      sessionStorage.problems = JSON.stringify([...JSON.parse(sessionStorage.problems || '[]'), text]);
    } catch { /* storage refused: nothing to keep it in */ }
  };
  addEventListener('error', event => keep(`page error: ${event.message}`));
  addEventListener('unhandledrejection', event => keep(`page error: ${event.reason}`));
  for (const level of ['error', 'warn', 'log']) {
    const said = console[level];
    console[level] = (...words) => {
      const text = words.join(' ');
      if (level === 'error' || text.startsWith('quibbet: ')) keep(`console: ${text}`);
      said.apply(console, words);
    };
  }
}

// A port nobody listens on, from the system.
const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer().once('error', reject);
  probe.listen(0, '127.0.0.1', () => {
    const {port} = probe.address();
    probe.close(() => resolve(port));
  });
});

class WebKitPage {
  // A driver and its browser, a window of `width` x `height`.
  static async launch({width, height}) {
    const port = await freePort();
    // In a process group of its own, with the browser it starts: close() ends them all.
    const driver = spawn(DRIVER, [`--port=${port}`], {stdio: ['ignore', 'ignore', 'pipe'], detached: true});
    const page = new WebKitPage(`http://127.0.0.1:${port}`, driver);
    driver.stderr.on('data', data => { page.said = (page.said + data).slice(-3000); });
    const exited = new Promise(resolve => driver.once('exit', code => resolve(code)));
    // Ready once it answers.
    for (let tries = 0; ; ++tries) {
      const up = await Promise.race([page.call('GET', '/status').then(status => status.ready, () => false),
                                     exited.then(code => { throw new Error(`WebKitWebDriver exited (${code}): ${page.said}`); })]);
      if (up) break;
      if (tries >= 200) throw new Error(`WebKitWebDriver did not answer on port ${port}: ${page.said}`);
      await sleep(50);
    }
    // Drawn without the GPU: on a machine without one, WebKitGTK 2.50's GPU drawing (Skia on
    // Mesa's llvmpipe: compositing layers in a thread of their own, and 2D canvases on the
    // page's thread) crashed the web process, in either thread, one run in three or four of
    // this test on a quiet machine. Without it the web process draws the whole page itself.
    const session = await page.call('POST', '/session', {capabilities: {alwaysMatch: {'webkitgtk:browserOptions': {
      binary: MINIBROWSER, args: ['--automation', '--features=-AcceleratedCompositing', '--enable-2d-canvas-acceleration=false']}}}});
    page.session = `/session/${session.sessionId}`;
    page.version = `${session.capabilities.browserName} ${session.capabilities.browserVersion}`;
    await page.command('POST', '/window/rect', {width, height});
    return page;
  }

  constructor(base, driver) {
    this.base = base;
    this.driver = driver;
    this.said = '';  // the last of what the driver and the browser wrote to stderr
    this.mouse = {
      move: (x, y, {steps = 1} = {}) => this.pointer(...Array.from({length: steps}, (_, i) => {
        const [fromX, fromY] = this.at, k = (i + 1) / steps;
        return {type: 'pointerMove', origin: 'viewport', x: Math.round(fromX + (x - fromX) * k),
                y: Math.round(fromY + (y - fromY) * k), duration: 0};
      })).then(() => { this.at = [x, y]; }),
      down: () => this.pointer({type: 'pointerDown', button: 0}),
      up: () => this.pointer({type: 'pointerUp', button: 0}),
      click: async (x, y) => {
        await this.mouse.move(x, y);
        await this.pointer({type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0});
      },
    };
    this.at = [0, 0];
  }

  async call(method, url, body) {
    const response = await fetch(this.base + url, {method, headers: {'Content-Type': 'application/json'},
                                                    body: body && JSON.stringify(body), signal: AbortSignal.timeout(COMMAND_MS)})
      .catch(error => { throw new Error(`WebDriver ${method} ${url}: ${error.message}\n  the driver and the browser said: ${this.said}`); });
    const {value} = await response.json();
    if (value && value.error) {
      throw new Error(`WebDriver ${method} ${url}: ${value.error}: ${value.message}\n  the driver and the browser said: ${this.said}`);
    }
    return value;
  }

  command(method, url, body) { return this.call(method, this.session + url, body); }

  pointer(...actions) {
    return this.command('POST', '/actions', {actions: [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'},
                                                          actions}]});
  }

  goto(url) { return this.command('POST', '/url', {url}); }
  reload() { return this.command('POST', '/refresh', {}); }

  // fn(...args) in the page, awaited; its result as JSON gives it.
  async evaluate(fn, ...args) {
    const result = await this.command('POST', '/execute/async', {args, script: `
      const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
        .then(value => done({value: value === undefined ? null : value}), error => done({error: String(error && error.stack || error)}));`});
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(`(selector, ...args) => (${fn})(document.querySelector(selector), ...args)`, selector, ...args);
  }

  async click(selector) {
    const [x, y] = await this.$eval(selector, e => {
      const r = e.getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
    await this.mouse.click(x, y);
  }

  // Until fn(...args) is true in the page, looking every 50 ms.
  async waitForFunction(fn, {timeout = 30000} = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return;
      if (Date.now() > until) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
      await sleep(50);
    }
  }

  // The X display's, as a player sees the window: the driver's own never answers while the
  // page is drawn without compositing layers (see launch).
  screenshot({path}) {
    execFileSync('import', ['-window', 'root', path]);
  }

  problems() {
    return this.evaluate(() => JSON.parse(sessionStorage.problems || '[]'));
  }

  async close() {
    await this.command('DELETE', '').catch(() => {});
    try {
      process.kill(-this.driver.pid);
    } catch { /* gone already */ }
  }
}

module.exports = {WebKitPage, watchPage};
