// Plays the web build the way a player does, in the three engines players have: Debian's
// headless chromium, firefox-esr (headless, over WebDriver BiDi) and WebKitGTK (its
// MiniBrowser through WebKitWebDriver, on the X display in DISPLAY). It looks at the page's
// pixels and uses the mouse and the keyboard, and serves the site itself, on 127.0.0.1
// only. In every engine: the title card; after a click, the field, the legend and the HUD;
// the clock against wall time; hits on targets found on screen, one of them heard; the
// pictures and sounds reaching the program byte for byte; a reload with the network off
// that plays; and no page error, nor a warning from the game (a sound that cannot play,
// say). Firefox also plays without a sound device. Chromium goes on: a hidden tab stands
// still, holding Z ends the round on the end card with the final score, "play again" starts
// a new one, a page that cannot start says why; then the phone, the installable app,
// offline updates, the best score and mute. Screenshots go to SHOTS.
//
// usage: node browser_test.js SITE ART SHOTS [ENGINE...]
//   ART: the game's tool/ folder; ENGINEs: chromium, firefox, webkit (all three by default)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const {WebKitPage, watchPage} = require('./webdriver.js');
const {CELL, HOLE_X, HOLE_Y, AIM_X, AIM_Y, POINTS, BOMB, FILES, PLAY_TEXT} = require('./expected.js');

const [site, art, shots, ...chosen] = process.argv.slice(2);
const SCREEN = {width: 1920, height: 1080};  // Chromium's
const WINDOW = {width: 1280, height: 800};  // Firefox's and WebKit's
// The clock may run at most 2 % fast. It counts frames, so on a machine too busy to draw
// every frame it runs slow, which is bench/web.sh's to measure: here it must only keep
// more than four fifths of real time (a clock at half or double the rate fails).
const CLOCK_SECONDS = 15, CLOCK_FAST = 0.02, CLOCK_SLOWEST = 0.8;
const CHROMIUM = '/usr/bin/chromium', FIREFOX = '/usr/bin/firefox-esr';

const KEY = 0xff00ff;
const TIME_LEFT = /残り(\d+)秒(\d+)/, SCORE = /現在(-?\d+)点/;

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const sha256 = bytes => require('node:crypto').createHash('sha256').update(bytes).digest('hex');
const log = text => console.log(`browser_test: ${text}`);

// An uncompressed 24-bit BMP as 0xRRGGBB pixels, top row first.
function loadBmp(file) {
  const d = fs.readFileSync(file);
  assert.equal(d.toString('latin1', 0, 2), 'BM', `${file} is not a BMP`);
  assert.equal(d.readUInt16LE(28), 24, `${file} is not 24-bit`);
  const offset = d.readUInt32LE(10), width = d.readInt32LE(18), rows = d.readInt32LE(22);
  const height = Math.abs(rows), stride = (width * 3 + 3) & ~3;
  const pixels = new Uint32Array(width * height);
  for (let y = 0; y < height; ++y) {
    const row = offset + stride * (rows > 0 ? height - 1 - y : y);
    for (let x = 0; x < width; ++x)
      pixels[y * width + x] = d[row + 3 * x + 2] << 16 | d[row + 3 * x + 1] << 8 | d[row + 3 * x];
  }
  return {width, height, at: (x, y) => pixels[y * width + x]};
}

// The opaque pixels of a piece of art, every `step` pixels.
function template(image, sx, sy, w, h, step) {
  const points = [];
  for (let y = 0; y < h; y += step)
    for (let x = 0; x < w; x += step) {
      const colour = image.at(sx + x, sy + y);
      if (colour !== KEY) points.push({x, y, colour});
    }
  return points;
}

// Fraction of the template's points that the frame shows at (ox, oy).
function match(frame, points, ox, oy) {
  let same = 0;
  for (const p of points) same += frame.at(ox + p.x, oy + p.y) === p.colour;
  return same / points.length;
}

// The pixels of one of the page's 800 x 600 canvases, as 0xRRGGBB.
async function canvasFrame(page, id) {
  const data = await page.evaluate(id => {
    const c = document.getElementById(id);
    return Array.from(new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer));
  }, id);
  // ImageData is R, G, B, A bytes: little-endian words 0xAABBGGRR.
  const pixels = Uint32Array.from(data, v => (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff));
  return {at: (x, y) => pixels[y * 800 + x]};
}

const holeSheet = loadBmp(path.join(art, FILES.holes));
const kindFrames = POINTS.map((_, k) => template(holeSheet, CELL * k, 0, CELL, CELL, 2));
const legend = template(loadBmp(path.join(art, FILES.legend)), 0, 0, 110, 150, 1);
const background = loadBmp(path.join(art, FILES.background));

// What stands in each hole: the best-matching cell of the hole sheet, or -1 when none fits.
function holes(frame) {
  return HOLE_X.map((x, i) => {
    const scores = kindFrames.map(points => match(frame, points, x, HOLE_Y[i]));
    const best = scores.indexOf(Math.max(...scores));
    return scores[best] > 0.75 ? best : -1;
  });
}

// Serves a site: `served.root`, which may change between requests. Under /broken/ the
// same site without its data file; with `served.offline` every connection is cut, as with
// the network off; `served.failing` names a file answered with a server error; with
// `served.watched` the page carries webdriver.js's watchPage, first in its <head>. Every
// path asked for goes to `served.asked`.
function serve(served) {
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.webp': 'image/webp', '.flac': 'audio/flac', '.txt': 'text/plain; charset=utf-8'};
  served.asked = [];
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    served.asked.push(name);
    if (served.offline) {
      request.socket.destroy();
      return;
    }
    const broken = name.startsWith('/broken/');
    if (broken) name = name.slice('/broken'.length);
    const root = served.root, file = path.join(root, path.normalize(name));
    if (name === served.failing) {
      response.writeHead(500).end('failing on purpose');
      return;
    }
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        (broken && name === '/quibbet.data')) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    if (served.watched && name === '/index.html')
      response.end(fs.readFileSync(file, 'utf8').replace('<head>', `<head>\n<script>(${watchPage})();</script>`));
    else fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Stops a server of serve()'s, and the connections a browser keeps open to it.
function stop(server) {
  server.closeAllConnections();
  server.close();
}

async function main() {
  fs.mkdirSync(shots, {recursive: true});
  const engines = {chromium, firefox, webkit};
  for (const name of chosen) assert.ok(name in engines, `no engine ${name}: ${Object.keys(engines).join(', ')}`);
  for (const [name, play] of Object.entries(engines)) if (!chosen.length || chosen.includes(name)) await play();
}

async function chromium() {
  const server = await serve({root: path.resolve(site)});
  const profile = fs.mkdtempSync('/tmp/quibbet-chromium-');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, defaultViewport: null,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', `--window-size=${SCREEN.width},${SCREEN.height}`,
           `--user-data-dir=${profile}`],
  });
  log(`chromium: ${await browser.version()}`);
  try {
    await run(browser, `http://127.0.0.1:${server.address().port}/`);
    await app(browser);
  } finally {
    await browser.close();
    stop(server);
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// Firefox's sound goes to cubeb's stand-in for a device: a machine running the test may
// have none. Without it, Firefox never lets an audio context run.
async function firefox() {
  const launch = sound => puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: FIREFOX, headless: true,
    defaultViewport: WINDOW, extraPrefsFirefox: sound ? {'media.cubeb.force_mock_context': true} : {}});
  const browser = await launch(true);
  log(`firefox: ${await browser.version()}`);
  try {
    const page = await browser.newPage();
    await tour(page, 'firefox', watch(page));
  } finally {
    await browser.close();
  }
  const silent = await launch(false);
  try {
    await noSound(await silent.newPage());
  } finally {
    await silent.close();
  }
}

async function webkit() {
  const page = await WebKitPage.launch(WINDOW);
  log(`webkit: ${page.version}`);
  try {
    await tour(page, 'webkit', () => page.problems(), {watched: true});
  } finally {
    await page.close();
  }
}

// What went wrong in a puppeteer page from now on: its errors, its console's, and the
// game's own warnings. Everything the game loads ships with the page, and the click starts
// the sound, so a picture or sound that cannot load or play is a fault.
function watch(page, said = []) {
  const problems = [];
  page.on('pageerror', error => problems.push(`page error: ${error.message}`));
  page.on('console', message => {
    said.push(message.text());
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
    if (message.text().startsWith('quibbet: ')) problems.push(`the game said: ${message.text()}`);
  });
  return () => problems;
}

async function run(browser, url) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  // A real screen's size: SDL puts its "window" in the middle of it, which must not move the
  // pointer (a headless browser's default screen is as small as the canvas and hides that).
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: SCREEN.width, height: SCREEN.height, deviceScaleFactor: 1, mobile: false,
    screenWidth: SCREEN.width, screenHeight: SCREEN.height});
  const said = [], problems = watch(page, said);
  try {
    await page.goto(url);
    assert.equal(await page.evaluate(() => screen.width), SCREEN.width);
    await firstRound(page, 'chromium');
    await play(browser, page, url);
    assert.deepEqual(problems(), []);
  } catch (error) {
    const where = await page.evaluate(() => `${document.body.dataset.state}: ${document.getElementById('message').textContent}`);
    log(`the page was ${where}; its console said:\n  ${said.join('\n  ')}`);
    throw error;
  }
}

// What every engine plays, on a site served to it alone: the first round, a hit that is
// heard, the pictures and sounds as the program reads them, and a reload with the network
// off, which plays from the offline copy.
async function tour(page, engine, problems, options = {}) {
  const served = {root: path.resolve(site), ...options};
  const server = await serve(served);
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await firstRound(page, engine);
    assert.ok(await hitHeard(page) > 0.05, `${engine}: a hit is heard`);
    await programReadsArt(page);
    log(`${engine}: a hit is heard; the program reads the art as tool/ holds it`);
    const hit = await playsOffline(page, served);
    log(`${engine}: offline, a round starts and a hit on kind ${hit.kind} scores`);
    assert.deepEqual(await problems(), [], `${engine}: the page reports no errors`);
    log(`${engine}: passed`);
  } finally {
    stop(server);
  }
}

// The page's first round, from navigation: the title card, a click on it, the field and
// the HUD, the clock against wall time, and two hits.
async function firstRound(page, engine) {
  // The title card: the game's background, still, and the line asking for a click.
  await stateIs(page, 'title');
  assert.equal(await page.$eval('#message', e => e.textContent), 'click to play');
  const title = await canvasFrame(page, 'picture');
  let same = 0;
  for (let y = 0; y < 600; y += 7) for (let x = 0; x < 800; x += 7) same += title.at(x, y) === background.at(x, y);
  assert.ok(same / (Math.ceil(800 / 7) * Math.ceil(600 / 7)) > 0.99, 'the title card shows the background');
  await page.screenshot({path: path.join(shots, `${engine}-title.png`)});
  log(`${engine}: title card`);
  // The offline copy is fetched meanwhile; the clock below is measured without that work.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});

  // The first click starts the round (once the program is in: the page may still be
  // fetching it): the card goes, the field shows with no system cursor.
  await clickAt(page, 400, 300);
  await stateIs(page, 'playing');
  assert.equal(await page.$eval('#card', e => getComputedStyle(e).display), 'none');
  await page.waitForFunction(play => new RegExp(play).test(window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())),
                             {timeout: 10000}, PLAY_TEXT.source);
  assert.equal(await page.$eval('#canvas', e => getComputedStyle(e).cursor), 'none');
  const field = await canvasFrame(page, 'canvas');
  assert.ok(holes(field).every(kind => kind >= 0), `every hole shows a cell of the hole sheet: ${holes(field)}`);
  assert.ok(match(field, legend, 0, 0) > 0.97, 'the legend shows at the top left');
  const hud = await shownTexts(page);
  assert.match(hud, TIME_LEFT);
  assert.match(hud, /^現在0点$/m);
  let white = 0;
  for (let y = 5; y < 42; ++y) for (let x = 580; x < 680; ++x) white += field.at(x, y) === 0xffffff;
  assert.ok(white > 100, `the HUD's text is drawn (${white} white pixels)`);
  await page.screenshot({path: path.join(shots, `${engine}-play.png`)});
  log(`${engine}: field, legend and HUD`);

  // The clock runs at real time.
  const reading = () => page.evaluate(() => [
      window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts()), performance.now()]);
  const [t0, w0] = await reading();
  await sleep(CLOCK_SECONDS * 1000);
  const [t1, w1] = await reading();
  const game = timeLeft(t0) - timeLeft(t1), wall = (w1 - w0) / 1000;
  log(`${engine}: clock: ${game.toFixed(2)} s of game time in ${wall.toFixed(2)} s`);
  assert.ok(game <= (1 + CLOCK_FAST) * wall && game > CLOCK_SLOWEST * wall, `the clock keeps real time: ${game} s in ${wall} s`);

  // A click on a target found on screen scores its kind's points, twice. (That it empties
  // the hole is the rules test's: here another slot may put a target up there again a frame later.)
  for (let hits = 0; hits < 2; ++hits) {
    const hit = await hitATarget(page, (x, y) => clickAt(page, x, y));
    log(`${engine}: hit kind ${hit.kind}: score ${hit.score}`);
  }
}

// No sound device (Firefox without cubeb's stand-in never lets an audio context run): once
// the round is under way the sound button shows the sound off, and the game plays on.
async function noSound(page) {
  const problems = watch(page);
  const server = await serve({root: path.resolve(site)});
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await startRound(page);
    assert.equal(await page.evaluate(() => window.quibbet.SDL2.audioContext.state), 'suspended', 'no device: no sound');
    await page.waitForFunction(() => document.getElementById('mute').getAttribute('aria-pressed') === 'true', {timeout: 10000})
      .catch(() => assert.fail('no sound device: the sound button shows the sound off'));
    assert.equal(await page.$eval('#mute', e => e.title), 'No sound in this browser (M)');
    const hit = await hitATarget(page, (x, y) => clickAt(page, x, y));
    await page.screenshot({path: path.join(shots, 'firefox-no-sound.png')});
    assert.deepEqual(problems(), [], 'no sound device: the page reports no errors');
    log(`firefox, no sound device: the sound button shows it off; a hit on kind ${hit.kind} scores`);
  } finally {
    stop(server);
  }
}

// Chromium's first round goes on: a hidden tab, the end card, "play again"; then pages
// that cannot start.
async function play(browser, page, url) {
  const texts = () => shownTexts(page);
  const score = t => { const m = SCORE.exec(t); return m && Number(m[1]); };

  // A hidden tab stands still, and goes on when it comes back.
  // The game hears of it at its next event check: wait for the page to be hidden and then
  // for the clock to stop, rather than for a guessed while.
  const clockNow = async () => timeLeft(await texts());
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: 5000});
  let hidden0 = await clockNow();
  for (let looks = 0; ; ++looks) {
    await sleep(200);
    const now = await clockNow();
    if (now === hidden0) break;
    assert.ok(looks < 25, 'the clock stops once the tab is hidden');
    hidden0 = now;
  }
  await sleep(3000);
  const hidden1 = await clockNow();
  assert.equal(hidden1, hidden0, 'the clock stands still while the tab is hidden');
  const shown = performance.now();  // before: the game may go on as soon as the tab shows
  await page.bringToFront();
  await other.close();
  let goneOn;
  for (let looks = 0; (goneOn = await clockNow()) === hidden1; ++looks) {
    assert.ok(looks < 50, 'the clock goes on once the tab shows again');
    await sleep(100);
  }
  const wentOn = performance.now();
  await sleep(2000);
  const back = await clockNow(), now = performance.now();
  const since = (now - shown) / 1000, running = (now - wentOn) / 1000;
  // Once it went on it keeps going (at more than half the real rate: a busy machine may slow
  // the frames, not stop them), and the hidden time did not count.
  assert.ok(goneOn - back > running / 2 && hidden1 - back < since + 0.1,
            `the clock goes on: ${hidden1} -> ${goneOn} -> ${back} in ${since} s, ${running} s since it went on`);
  log('a hidden tab pauses the round');

  // Holding Z ends the program (exit code 0): the end card with the final score.
  const last = score(await texts());
  await endRound(page);
  assert.equal(await page.$eval('#score', e => e.textContent), `Final score: ${last}`);
  assert.ok(await page.$eval('#again', e => e.offsetParent !== null), '"play again" shows');
  const dimmed = await canvasFrame(page, 'picture');
  assert.ok(holes(dimmed).every(kind => kind < 0) && dimmed.at(400, 300) !== 0, 'the last frame shows, dimmed');
  await page.screenshot({path: path.join(shots, 'end.png')});
  log(`end card: final score ${last}`);

  // "play again" starts a fresh round.
  const button = await page.$eval('#again', e => { const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
  await page.mouse.click(button[0], button[1]);
  await stateIs(page, 'playing', 10000);
  await page.waitForFunction(() => /現在0点/.test(
      window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())), {timeout: 10000});
  log('"play again" starts a new round');

  // A page that cannot start says why in plain words.
  const cases = [
    {what: 'no WebAssembly', path: '', before: () => { delete window.WebAssembly; }, says: /it has no WebAssembly/},
    {what: 'the data missing', path: 'broken/', before: () => {}, says: /could not be loaded .*Reload the page/},
  ];
  for (const c of cases) {
    const failing = await browser.newPage();
    await failing.evaluateOnNewDocument(c.before);
    await failing.goto(url + c.path);
    await failing.waitForFunction(() => document.body.dataset.state === 'failed', {timeout: 20000});
    assert.match(await failing.$eval('#message', e => e.textContent), c.says, c.what);
    if (c.path) await failing.screenshot({path: path.join(shots, 'failed.png')});
    await failing.close();
  }
  log('a page that cannot start says so');
}

// ------------------------------------------------------------------ the app around the game
// A phone held both ways and driven by touch alone; the installable app; playing offline
// and updating to a new build; the best score, with and without storage; mute. Each part
// has a browser context of its own (fresh storage, caches and service workers).

const PHONE = {width: 412, height: 915, deviceScaleFactor: 2.625};
const pointerSheet = loadBmp(path.join(art, FILES.pointer));
const pointerHeld = template(pointerSheet, 26, 0, 26, 26, 1);  // drawn at (x - 2, y - 15)

async function app(browser) {
  const served = {root: path.resolve(site)};
  const server = await serve(served);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const scratch = fs.mkdtempSync('/tmp/quibbet-sites-');
  try {
    await inContext(browser, 'held back', page => heldBack(page, url));
    await inContext(browser, 'phone', page => phone(page, url));
    // Chromium installs nothing from an incognito context: this one takes the browser's own.
    await inContext(browser, 'offline', page => offlineAndUpdates(page, url, served, scratch), browser.defaultBrowserContext());
    await inContext(browser, 'best score', page => bestScore(page, url));
    await inContext(browser, 'storage', page => noStorage(page, url));
    await inContext(browser, 'mute', page => mute(page, url));
  } finally {
    stop(server);
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

// Runs a part in a fresh browser context; its page must show no errors.
async function inContext(browser, what, part, shared = null) {
  const context = shared || await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = watch(page);
  try {
    await part(page);
  } catch (error) {
    await page.screenshot({path: path.join(shots, `failed-${what.replace(/ /g, '-')}.png`)}).catch(() => {});
    throw error;
  } finally {
    await (shared ? page.close() : context.close());
  }
  assert.deepEqual(problems(), [], `${what}: the page reports no errors`);
  log(`${what}: passed`);
}

const stateIs = (page, want, ms = 30000) =>
  page.waitForFunction(w => document.body.dataset.state === w, {timeout: ms}, want);
const shownTexts = page => page.evaluate(() => window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts()));
const scoreOf = texts => Number(SCORE.exec(texts)[1]);
const timeLeft = texts => { const m = TIME_LEFT.exec(texts); return m && Number(m[1]) + Number(m[2]) / 100; };

// From the title card into the lead-in of a round, with a click or the given tap: at once,
// or once the program is in (the page may still be fetching it).
async function startRound(page, tap) {
  await stateIs(page, 'title');
  if (tap) await tap(400, 300);
  else await page.click('#card');
  await stateIs(page, 'playing');
}

// Holding Z ends the round on the end card.
async function endRound(page) {
  await page.keyboard.down('z');
  await stateIs(page, 'ended', 5000);
  await page.keyboard.up('z');
}

// Where a game pixel is on the page.
async function gameToPage(page) {
  const r = await page.$eval('#canvas', e => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.width]; });
  return (x, y) => [r[0] + x * r[2] / 800, r[1] + y * r[2] / 800];
}

// How long hitATarget looks, in the board's clock (game time: a busy machine runs it slow,
// so looks counted in wall time would see less of the game). Early in a round one target
// is up at a time, for a second and a half, a moment apart; one in seven is a bomb, and a
// hit hole stays empty until its target's time is out. So a field with nothing to hit for
// five seconds is ordinary play (a hit, then two bombs); for twelve it takes six bombs in a
// row, one hunt in a hundred thousand.
const HUNT_SECONDS = 12;
// A press scores within a few frames; this much of the board's clock after its release, a
// press that scored nothing found no target up.
const HIT_SHOWS_SECONDS = 0.2;
// The board's clock standing still this long (wall time) while a target is looked for: the
// game has stopped.
const STALL_MS = 5000;

// Hits a target found on screen with press(x, y) (game pixels); returns the kind hit and
// the score it made. A target may go down by itself meanwhile: try until one is hit.
async function hitATarget(page, press) {
  await page.waitForFunction(play => new RegExp(play).test(window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())),
                             {timeout: 10000}, PLAY_TEXT.source);
  await page.evaluate(kinds => { window.testKinds = kinds; }, kindFrames);
  // One frame: what stands in each hole (the best-matching cell of the hole sheet, or -1
  // when none fits), and the board's texts.
  const look = () => page.evaluate((holeX, holeY) => {
      const data = new Uint32Array(document.getElementById('canvas').getContext('2d').getImageData(0, 0, 800, 600).data.buffer);
      const at = (x, y) => { const v = data[y * 800 + x]; return (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff); };
      const seen = holeX.map((x, i) => {
        const scores = window.testKinds.map(points => {
          let same = 0;
          for (const p of points) same += at(x + p.x, holeY[i] + p.y) === p.colour;
          return same / points.length;
        });
        const best = scores.indexOf(Math.max(...scores));
        return scores[best] > 0.75 ? best : -1;
      });
      return {seen, board: window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())};
    }, HOLE_X, HOLE_Y);
  // The board's clock, which must go on.
  let last = null, moved = Date.now();
  const clock = board => {
    const left = timeLeft(board);
    if (left !== last) [last, moved] = [left, Date.now()];
    assert.ok(Date.now() - moved < STALL_MS, `the board's clock goes on while a target is looked for: ${board}`);
    return left;
  };

  let from = null;
  for (let looks = 1; ; ++looks) {
    const {seen, board} = await look();
    const left = clock(board);
    from ??= left;
    if (from - left > HUNT_SECONDS || left === 0) {
      const [state, hidden] = await page.evaluate(() => [document.body.dataset.state, document.hidden]);
      assert.fail(`no target could be hit in ${(from - left).toFixed(2)} s of the board's clock, ${looks} looks ` +
                  `(the last look: ${seen}; the page ${state}${hidden ? ', hidden' : ''}; its board: ${board})`);
    }
    const hole = seen.findIndex(kind => kind > 0 && kind !== BOMB);
    if (hole < 0) {
      await sleep(50);
      continue;
    }
    const before = scoreOf(board);
    await press(HOLE_X[hole] + AIM_X, HOLE_Y[hole] + AIM_Y);
    let now = await shownTexts(page);
    const released = clock(now);
    while (scoreOf(now) === before && clock(now) > released - HIT_SHOWS_SECONDS) {
      await sleep(20);
      now = await shownTexts(page);
    }
    const after = scoreOf(now);
    if (after === before) {  // it had gone down already, or the press was lost
      assert.notEqual((await look()).seen[hole], seen[hole], `a press on kind ${seen[hole]} in hole ${hole}, still up, scores`);
      continue;
    }
    assert.equal(after - before, POINTS[seen[hole]], `a hit on kind ${seen[hole]} in hole ${hole} scores its points`);
    // A held button scores once: the game takes the next press only after a frame has seen
    // the button up. The release was sent before the hit showed, but on a busy machine the
    // hit's frame may be the last one yet: let one more frame pass, or a press that follows
    // at once counts as the same one held.
    const scored = clock(now);
    while (clock(await shownTexts(page)) === scored) await sleep(20);
    log(`a target hit after ${looks} looks in ${(from - left).toFixed(2)} s of the board's clock`);
    return {kind: seen[hole], score: after};
  }
}

// A click: move, then press for a moment.
async function clickAt(page, x, y) {
  const toPage = await gameToPage(page);
  await page.mouse.move(...toPage(x, y), {steps: 2});
  await page.mouse.down();
  await sleep(80);
  await page.mouse.up();
}

// ---------------------------------------------------------------- the title card first

// The title card comes before the program: with the game's code and data held back it shows
// whole, the background, the legend's pictures and the board's words in the game's font; a
// click then says it is loading, and the round starts once they come. The pictures the
// page hands the program are the game's own files, byte for byte.
async function heldBack(page, url) {
  const held = [], code = /\/quibbet\.(js|wasm|data)$/;
  await page.setRequestInterception(true);
  page.on('request', request => {
    if (code.test(new URL(request.url()).pathname)) held.push(request);
    else request.continue();
  });
  await page.goto(url, {waitUntil: 'domcontentloaded'});  // the load event waits for the files held back
  await stateIs(page, 'title');
  const card = await page.evaluate(() => {
    const pixels = id => {
      const c = document.getElementById(id), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      return {width: c.width, words: Array.from(new Uint32Array(d.buffer))};
    };
    return {picture: pixels('picture'), legend: pixels('legend'), words: document.getElementById('title').innerText,
            font: [...document.fonts].some(face => face.family === 'QuibbetBoard' && face.status === 'loaded')};
  });
  // ImageData is R, G, B, A bytes: little-endian words 0xAABBGGRR.
  const shows = ({width, words}, points) => points.filter(p => {
    const v = words[p.y * width + p.x];
    return ((v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff)) === p.colour;
  }).length / points.length;
  assert.ok(shows(card.picture, template(background, 0, 0, 800, 600, 7)) > 0.99, 'the card shows the background');
  assert.ok(shows(card.legend, template(loadBmp(path.join(art, FILES.legend)), 0, 0, 81, 150, 1)) > 0.97,
            'the card shows the legend\'s pictures');
  assert.match(card.words, /Quibbet[^]*Hit what pops up[^]*残り59秒30[^]*現在12点/);
  assert.ok(card.font, 'the board\'s words are in the game\'s font');
  assert.equal(await page.$eval('#message', e => e.textContent), 'click to play');
  await page.click('#card');
  await stateIs(page, 'starting');
  assert.equal(await page.$eval('#message', e => e.textContent), 'Loading…');
  for (let tries = 0; held.length < 3; ++tries) {
    assert.ok(tries < 200, `the page asks for the program's files: ${held.map(r => r.url())}`);
    await sleep(50);
  }
  for (const request of held) await request.continue();
  await stateIs(page, 'playing');
  await page.waitForFunction(play => new RegExp(play).test(window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())),
                             {timeout: 10000}, PLAY_TEXT.source);
  await programReadsArt(page);
  await endRound(page);
}

// Every picture and sound, decoded by the browser from the site's WebP and FLAC, byte for
// byte as tool/ holds it, in the running round's program.
async function programReadsArt(page) {
  const names = fs.readdirSync(art).filter(name => /\.(bmp|wav)$/.test(name));
  assert.ok(names.includes(FILES.holes) && names.some(name => name.endsWith('.wav')), `the art in ${art}: ${names}`);
  const handed = await page.evaluate(names => Promise.all(names.map(async name => {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', window.quibbet.FS.readFile(`/tool/${name}`)));
    return Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
  })), names);
  names.forEach((name, i) => assert.equal(handed[i], sha256(fs.readFileSync(path.join(art, name))),
                                          `the program reads ${name} as tool/ holds it`));
}

// ---------------------------------------------------------------- a phone, by touch alone

async function phone(page, url) {
  const cdp = await page.createCDPSession();
  const hold = async portrait => {
    const [width, height] = portrait ? [PHONE.width, PHONE.height] : [PHONE.height, PHONE.width];
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      width, height, screenWidth: width, screenHeight: height, deviceScaleFactor: PHONE.deviceScaleFactor, mobile: true,
      screenOrientation: portrait ? {type: 'portraitPrimary', angle: 0} : {type: 'landscapePrimary', angle: 90}});
  };
  await hold(true);
  await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  // A tap at game pixel (x, y), as long as a finger's (about 50 ms) or shorter.
  const tap = async (x, y, ms = 50) => {
    const [px, py] = (await gameToPage(page))(x, y);
    await touch('touchStart', [{x: px, y: py}]);
    if (ms) await sleep(ms);
    await touch('touchEnd', []);
  };
  await page.evaluateOnNewDocument(() => {
    window.mouseEvents = 0;  // made up by the browser after touches on the game, if nothing stops them
    for (const type of ['mousedown', 'mouseup', 'mousemove'])
      addEventListener(type, event => { if (event.target.id === 'canvas') ++window.mouseEvents; }, true);
  });

  // The game fills the largest 4:3 box of the screen, with nothing to scroll.
  await page.evaluateOnNewDocument(() => {
    window.testFit = () => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const fitting = Math.min(innerWidth, innerHeight * 4 / 3);
      return {fitted: Math.abs(r.width / r.height - 4 / 3) < 0.01 && r.left > -0.5 && r.top > -0.5 &&
                  r.right < innerWidth + 0.5 && r.bottom < innerHeight + 0.5 && r.width >= 0.9 * fitting,
              box: [r.left, r.top, r.width, r.height], inner: [innerWidth, innerHeight]};
    };
  });
  const fits = async how => {
    await page.waitForFunction(() => window.testFit().fitted, {timeout: 5000}).catch(() => {});
    const m = await page.evaluate(() => {
      scrollTo(0, 300);
      return {...window.testFit(), scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight,
                                            scrollX + scrollY]};
    });
    assert.ok(m.fitted, `${how}: the game's box ${m.box} fits ${m.inner} at 90 % or more, 4:3`);
    assert.deepEqual(m.scroll, [m.inner[0], m.inner[1], 0], `${how}: the page does not scroll`);
    log(`${how}: the game shows at ${m.box[2].toFixed(0)} x ${m.box[3].toFixed(0)} on ${m.inner.join(' x ')}`);
  };

  await page.goto(url);
  await stateIs(page, 'title');
  assert.equal(await page.evaluate(() => innerWidth), PHONE.width, 'the page is laid out for the phone\'s width');
  assert.equal(await page.$eval('#message', e => e.textContent), 'tap to play');
  await fits('portrait');
  // Upright, the game is a band: the hint to turn the phone shows above it, and only then.
  const hint = () => page.evaluate(() => {
    const hint = document.getElementById('turn').getBoundingClientRect();
    return hint.height > 0 && hint.bottom <= document.getElementById('canvas').getBoundingClientRect().top + 0.5;
  });
  assert.ok(await hint(), 'upright: the hint to turn the phone shows above the game');
  await page.screenshot({path: path.join(shots, 'phone-title.png')});

  // Screens of all kinds: device pixels per game pixel, and whether drawn crisp.
  const screens = [
    {what: 'a 4:3 monitor', width: 1600, height: 1200, ratio: 1, scale: 2, crisp: true},
    {what: 'a high-density laptop', width: 900, height: 600, ratio: 2, scale: 2, crisp: true},
    {what: 'a little more than twice', width: 1700, height: 1250, ratio: 1, scale: 2, crisp: true},
    {what: 'a full-HD monitor', width: 1920, height: 1080, ratio: 1, scale: 1.8, crisp: false},
    {what: 'a dense phone', width: 732, height: 412, ratio: 3.5, scale: 2.4033, crisp: false},
    {what: 'a 4K monitor at 150 %', width: 2560, height: 1440, ratio: 1.5, scale: 3.6, crisp: true},
  ];
  for (const screen of screens) {
    await cdp.send('Emulation.setDeviceMetricsOverride', {width: screen.width, height: screen.height,
        deviceScaleFactor: screen.ratio, mobile: false});
    const shown = await page.waitForFunction(want => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const scale = r.width * devicePixelRatio / 800;
      return Math.abs(scale - want) < 0.01 &&
          {scale, crisp: getComputedStyle(document.getElementById('canvas')).imageRendering === 'pixelated'};
    }, {timeout: 5000}, screen.scale).then(handle => handle.jsonValue()).catch(() => null);
    assert.ok(shown, `${screen.what}: ${screen.scale} device pixels to a game pixel`);
    assert.equal(shown.crisp, screen.crisp, `${screen.what}: drawn ${screen.crisp ? 'crisp' : 'smooth'}`);
  }
  await hold(true);
  await fits('portrait again');
  log('screens of every kind get the sharpest fit');

  // The page may be zoomed, as someone who needs it larger expects: its viewport does not
  // forbid it, and a pinch on the band above the game enlarges it. On the game's box (here
  // the title card, whose tap starts the round) every touch is play, and nothing zooms.
  const viewport = await page.$eval('meta[name=viewport]', e => e.content);
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/, `the viewport allows zoom: ${viewport}`);
  const zoom = () => page.evaluate(() => ({scale: visualViewport.scale, at: [visualViewport.pageLeft, visualViewport.pageTop]}));
  const pinch = async (x, y) => {  // two fingers spread from 40 to 200 pixels apart
    await touch('touchStart', [{x: x - 20, y, id: 0}, {x: x + 20, y, id: 1}]);
    for (let step = 1; step <= 10; ++step) {
      await touch('touchMove', [{x: x - 20 - 8 * step, y, id: 0}, {x: x + 20 + 8 * step, y, id: 1}]);
      await sleep(16);
    }
    await touch('touchEnd', []);
    // The browser has taken the touches; a zoom they made shows from the next frame on.
    await page.evaluate(() => new Promise(shown => requestAnimationFrame(() => requestAnimationFrame(shown))));
  };
  const toPage = await gameToPage(page);
  await pinch(...toPage(400, 300));
  assert.deepEqual(await zoom(), {scale: 1, at: [0, 0]}, 'a pinch on the game\'s box does not zoom');
  await pinch(PHONE.width / 2, (await page.$eval('#canvas', e => e.getBoundingClientRect().top)) / 2);
  const pinched = await zoom();
  assert.ok(pinched.scale > 1.2, `a pinch beside the game zooms the page (to ${pinched.scale})`);
  await cdp.send('Emulation.setPageScaleFactor', {pageScaleFactor: 1});
  await page.waitForFunction(() => visualViewport.scale === 1, {timeout: 5000});
  log(`portrait: a pinch beside the game zooms the page (to ${pinched.scale.toFixed(2)}), on the game's box it does not`);

  await startRound(page, tap);
  const hit = await hitATarget(page, tap);
  log(`portrait: a tap on kind ${hit.kind} scored`);

  // A drag moves the hammer: it is drawn where the finger is.
  const hammerAt = async (x, y) => page.evaluate((x, y, points) => {
    const data = new Uint32Array(document.getElementById('canvas').getContext('2d').getImageData(0, 0, 800, 600).data.buffer);
    const at = (x, y) => { const v = data[y * 800 + x]; return (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff); };
    let best = 0;  // the finger's point may round to a neighbouring game pixel
    for (let dy = -2; dy <= 2; ++dy)
      for (let dx = -2; dx <= 2; ++dx)
        best = Math.max(best, points.filter(p => at(x - 2 + dx + p.x, y - 15 + dy + p.y) === p.colour).length / points.length);
    return best;
  }, x, y, pointerHeld);
  const from = [120, 575], to = [700, 575];
  await touch('touchStart', [{x: toPage(...from)[0], y: toPage(...from)[1]}]);
  for (let step = 1; step <= 10; ++step) {
    const x = from[0] + (to[0] - from[0]) * step / 10;
    await touch('touchMove', [{x: toPage(x, to[1])[0], y: toPage(x, to[1])[1]}]);
    await sleep(20);
  }
  // The next frames draw it there.
  let there = 0;
  for (let looks = 0; looks < 100 && (there = await hammerAt(...to)) <= 0.9; ++looks) await sleep(20);
  const left = await hammerAt(...from);
  await touch('touchEnd', []);
  assert.ok(there > 0.9 && left < 0.5, `the dragged hammer is drawn at the finger (${there}), not where it started (${left})`);
  log('portrait: a drag moves the hammer');
  await page.screenshot({path: path.join(shots, 'phone-portrait.png')});

  // Nor do a pinch, taps and a drag on the game in play.
  assert.deepEqual(await zoom(), {scale: 1, at: [0, 0]}, 'taps and a drag on the game neither zoom nor scroll');
  await pinch(...toPage(400, 300));
  assert.deepEqual(await zoom(), {scale: 1, at: [0, 0]}, 'a pinch on the game in play does not zoom');
  log('portrait: a pinch, taps and a drag on the game in play neither zoom nor scroll');

  // Turned to landscape, the game fits again and a tap still hits.
  await hold(false);
  await fits('landscape');
  assert.ok(!await hint(), 'turned: no hint');
  const again = await hitATarget(page, tap);
  log(`landscape: a tap on kind ${again.kind} scored`);
  // Even a tap that comes and goes between two frames (its down and up in one task).
  const between = await hitATarget(page, async (x, y) => page.evaluate(([px, py]) => {
    const canvas = document.getElementById('canvas');
    const finger = new Touch({identifier: 7, target: canvas, clientX: px, clientY: py});
    canvas.dispatchEvent(new TouchEvent('touchstart', {touches: [finger], targetTouches: [finger], changedTouches: [finger],
                                                       bubbles: true, cancelable: true}));
    canvas.dispatchEvent(new TouchEvent('touchend', {changedTouches: [finger], bubbles: true, cancelable: true}));
  }, (await gameToPage(page))(x, y)));
  log(`landscape: a tap between two frames on kind ${between.kind} scored`);
  await page.screenshot({path: path.join(shots, 'phone-landscape.png')});
  assert.equal(await page.evaluate(() => window.mouseEvents), 0, 'touches make no mouse events');
}

// ---------------------------------------------------------------- installable, offline, updates

// What the offline copy holds: its caches' names, and each file's path and SHA-256.
const offlineCopy = page => page.evaluate(async () => {
  const names = await caches.keys(), files = {};
  for (const name of names) {
    const cache = await caches.open(name);
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      files[new URL(request.url).pathname.slice(1)] = Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
    }
  }
  return {names, files};
});

// The files of a site the offline copy must hold (all but the service worker itself).
function siteFiles(root) {
  const files = {};
  const walk = dir => {
    for (const entry of fs.readdirSync(path.join(root, dir), {withFileTypes: true})) {
      const name = path.posix.join(dir, entry.name);
      if (entry.isDirectory()) walk(name);
      else if (name !== 'sw.js') files[name] = sha256(fs.readFileSync(path.join(root, name)));
    }
  };
  walk('');
  return files;
}

// A copy of the site made anew for another version, as a build of it would be.
function otherVersion(scratch, name, version) {
  const copy = path.join(scratch, name);
  fs.cpSync(path.resolve(site), copy, {recursive: true});
  require('node:child_process').execFileSync(path.join(art, '..', 'package-web', 'stamp-site.sh'), [copy, version]);
  return copy;
}

function pngSize(bytes) {
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

// Network off: a reload still plays, from the copy alone. The hit it scores.
async function playsOffline(page, served) {
  served.offline = true;
  served.asked = [];
  await page.reload();
  await startRound(page);
  const hit = await hitATarget(page, (x, y) => clickAt(page, x, y));
  const game = ['/index.html', '/quibbet.js', '/quibbet.wasm', '/quibbet.data'];
  assert.deepEqual(served.asked.filter(name => game.includes(name)), [], 'offline, the game comes from the copy');
  served.offline = false;
  return hit;
}

async function offlineAndUpdates(page, url, served, scratch) {
  const cdp = await page.createCDPSession();
  const version = () => page.evaluate(() => document.body.dataset.version);
  const first = await (async () => {
    await page.goto(url);
    await stateIs(page, 'title');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
    return version();
  })();

  // The manifest: valid, its icons at their stated sizes, and the site installable.
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest parses');
  const app = JSON.parse(manifest.data);
  assert.equal(app.orientation, 'landscape');
  assert.ok(app.theme_color && app.background_color && app.name, 'name, theme and background colours');
  for (const icon of app.icons)
    assert.equal(pngSize(fs.readFileSync(path.join(site, icon.src))), icon.sizes, `${icon.src} is ${icon.sizes}`);
  assert.deepEqual(app.icons.map(icon => `${icon.sizes} ${icon.purpose}`), ['192x192 any', '512x512 any', '512x512 maskable']);
  const installable = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installable.installabilityErrors, [], 'Chromium finds the site installable');
  log('the manifest is valid and the site installable');

  // The first visit kept every file of the site under its version.
  let copy = await offlineCopy(page);
  assert.equal(copy.names.length, 1);
  assert.match(copy.names[0], new RegExp(`^quibbet-${first.replace(/\./g, '\\.')}-`));
  assert.deepEqual(copy.files, siteFiles(path.resolve(site)), 'the offline copy is the whole site');

  const offlineHit = await playsOffline(page, served);
  log(`offline: a round starts and a hit on kind ${offlineHit.kind} scores`);

  // A new build with another version replaces the copy on the next visit, whole, and
  // the page on its title card reloads into it.
  served.root = otherVersion(scratch, 'second', '9.9.9');
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.version === '9.9.9' && document.body.dataset.state === 'title',
                             {timeout: 30000});
  copy = await offlineCopy(page);
  assert.equal(copy.names.length, 1, `one copy: ${copy.names}`);
  assert.match(copy.names[0], /^quibbet-9\.9\.9-/);
  assert.deepEqual(copy.files, siteFiles(served.root), 'the new copy is the new site, whole');
  await startRound(page);
  await endRound(page);
  log('a new version replaces the offline copy on the next visit');

  // A build whose data file fails to download is not taken: the copy in use stays.
  served.root = otherVersion(scratch, 'third', '9.9.10');
  served.failing = '/quibbet.data';
  served.asked = [];
  await page.goto(url);
  await stateIs(page, 'title');
  const settled = async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return r && !r.installing && !r.waiting;
  };
  for (let tries = 0; !served.asked.includes('/quibbet.data'); ++tries) {
    assert.ok(tries < 200, 'the new version is fetched');
    await sleep(50);
  }
  // Polled from here: a faulty copy taking over would reload the page meanwhile.
  for (let tries = 0; !await page.evaluate(settled).catch(() => false); ++tries) {
    assert.ok(tries < 200, 'the failed version is dropped');
    await sleep(100);
  }
  await page.waitForFunction(() => ['title', 'failed'].includes(document.body.dataset.state), {timeout: 30000});
  assert.equal(await version(), '9.9.9', 'the version in use stays');
  copy = await offlineCopy(page);
  assert.deepEqual(copy.names.length, 1, `one copy: ${copy.names}`);
  assert.deepEqual(copy.files, siteFiles(path.join(scratch, 'second')), 'an error response is never kept');
  served.failing = null;
  log('a failed download leaves the copy in use');
}

// ---------------------------------------------------------------- best score and mute

const bestLine = page => page.$eval('#best', e => e.hidden ? null : e.textContent);

async function bestScore(page, url) {
  await page.goto(url);
  await stateIs(page, 'title');
  await page.evaluate(() => localStorage.setItem('quibbet.best', '0'));
  await startRound(page);
  const {score} = await hitATarget(page, (x, y) => clickAt(page, x, y));
  const last = scoreOf(await shownTexts(page));
  await endRound(page);
  assert.equal(await page.$eval('#score', e => e.textContent), `Final score: ${last}`);
  assert.equal(await bestLine(page), `\u2605 New best: ${last}`, `a score of ${score} beats the best of 0`);
  await page.screenshot({path: path.join(shots, 'end-new-best.png')});
  // Kept across a reload: a round of nothing does not beat it.
  await page.reload();
  await startRound(page);
  await endRound(page);
  assert.equal(await page.$eval('#score', e => e.textContent), 'Final score: 0');
  assert.equal(await bestLine(page), `Best: ${last}`);
}

// Storage that refuses (private modes, blocked cookies) or is full hides the best line only.
async function noStorage(page, url) {
  const faults = [
    {what: 'no storage', fault: () => Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The operation is insecure.', 'SecurityError'); }})},
    {what: 'full storage', fault: () => { Storage.prototype.setItem = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); }; }},
  ];
  for (const {what, fault} of faults) {
    const script = await page.evaluateOnNewDocument(fault);
    await page.goto(url);
    await startRound(page);
    await page.waitForFunction(play => new RegExp(play).test(window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())),
                               {timeout: 10000}, PLAY_TEXT.source);
    await page.keyboard.press('m');  // mute works, only for this visit
    assert.equal(await page.$eval('#mute', e => e.getAttribute('aria-pressed')), 'true', `${what}: mute`);
    await endRound(page);
    assert.match(await page.$eval('#score', e => e.textContent), /^Final score: -?\d+$/, what);
    assert.equal(await bestLine(page), null, `${what}: no best line`);
    await page.removeScriptToEvaluateOnNewDocument(script.identifier);
  }
}

// The loudest sample the round's sound has sent out since the last call. The analyser keeps
// the last 0.37 s of it; each look takes the samples the audio clock says are new since the
// one before, so that a page's thread held up for a while on a busy machine misses none.
const loudest = page => page.evaluate(() => {
  const sound = window.quibbet.SDL2.audioContext;
  if (!window.testListener || window.testListener.context !== sound) {
    const analyser = sound.createAnalyser();
    analyser.fftSize = 16384;
    const samples = new Float32Array(analyser.fftSize);
    sound.destination.connect(analyser);  // what goes out, after the page's volume
    const listener = window.testListener = {context: sound, peak: 0, until: sound.currentTime};
    listener.look = () => {
      const now = sound.currentTime, fresh = Math.min(samples.length, Math.round((now - listener.until) * sound.sampleRate));
      listener.until = now;
      analyser.getFloatTimeDomainData(samples);
      for (let i = samples.length - fresh; i < samples.length; ++i) listener.peak = Math.max(listener.peak, Math.abs(samples[i]));
    };
    setInterval(listener.look, 50);
  }
  window.testListener.look();
  const peak = window.testListener.peak;
  window.testListener.peak = 0;
  return peak;
});

// Waits until the sound a hit made, if it made one, has gone out: its 0.15 s, by the audio
// clock, past the moment the hit was seen.
async function soundOver(page) {
  const seen = await page.evaluate(() => window.quibbet.SDL2.audioContext.currentTime);
  await page.waitForFunction(seen => window.quibbet.SDL2.audioContext.currentTime > seen + 0.2, {timeout: 10000}, seen);
}

// How loud a hit on a target found on screen sounds.
async function hitHeard(page) {
  await loudest(page);
  await hitATarget(page, (x, y) => clickAt(page, x, y));
  await soundOver(page);
  return loudest(page);
}

// The sound plays through Web Audio's own playback: a ScriptProcessorNode, which browsers
// deprecate, runs a callback on the page's thread many times a second. From now on every
// document the page loads counts the ones made; the result reads the count.
async function countScriptProcessors(page) {
  await page.evaluateOnNewDocument(() => {
    window.testScriptProcessors = 0;
    const base = (window.BaseAudioContext || window.AudioContext).prototype, make = base.createScriptProcessor;
    base.createScriptProcessor = function (...args) {
      ++window.testScriptProcessors;
      return make.apply(this, args);
    };
  });
  return () => page.evaluate(() => window.testScriptProcessors);
}

// Mute by touch, mouse or key: the hit's sound stops, and the choice is kept.
async function mute(page, url) {
  const pressed = () => page.$eval('#mute', e => e.getAttribute('aria-pressed'));
  const scriptProcessors = await countScriptProcessors(page);
  await page.goto(url);
  await startRound(page);
  const heard = await hitHeard(page);
  assert.ok(heard > 0.05, `a hit is heard (peak ${heard})`);
  assert.equal(await scriptProcessors(), 0, 'the sound plays without a ScriptProcessorNode');
  await page.click('#mute');
  assert.equal(await pressed(), 'true');
  const muted = await hitHeard(page);
  assert.equal(muted, 0, 'muted, a hit makes no sound');

  await page.reload();  // kept
  await stateIs(page, 'title');
  assert.equal(await pressed(), 'true', 'mute is kept across a reload');
  await startRound(page);
  assert.equal(await hitHeard(page), 0, 'still muted after a reload');
  await page.keyboard.press('m');  // its key, in play
  assert.equal(await pressed(), 'false');
  assert.ok(await hitHeard(page) > 0.05, 'unmuted, a hit is heard again');
  await endRound(page);
  await page.focus('#mute');  // the button itself, from the keyboard
  await page.keyboard.press('Enter');
  assert.equal(await pressed(), 'true');

  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement, {timeout: 5000});
  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement === null, {timeout: 5000});
  log('mute stops the sound and is kept; F goes full screen and back');
}

main().then(() => log('passed'), error => {
  console.error(`browser_test: FAILED: ${error.stack || error}`);
  process.exitCode = 1;
});
