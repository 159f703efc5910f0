// Plays the web build in Debian's headless chromium on a 1920 x 1080 screen, the way a
// player does: it looks at the page's pixels and uses the mouse and the keyboard. It serves
// the site itself, on 127.0.0.1 only. It checks the title card; after a click, the field,
// the legend and the HUD; the clock against wall time; a hit on a target found on screen;
// that a hidden tab stands still; that holding Z ends the round on the end card with the
// final score; that "play again" starts a new round; and that the game warns of nothing
// (a sound that cannot play, say). Screenshots go to SHOTS.
//
// usage: node browser_test.js SITE ART SHOTS   (ART: the game's tool/ folder)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const [site, art, shots] = process.argv.slice(2);
const SCREEN = {width: 1920, height: 1080};
// The clock may run at most 2 % fast. It counts frames, so on a machine too busy to draw
// every frame it runs slow, which is bench/web.sh's to measure: here it must only keep
// more than four fifths of real time (a clock at half or double the rate fails).
const CLOCK_SECONDS = 15, CLOCK_FAST = 0.02, CLOCK_SLOWEST = 0.8;
const CHROMIUM = '/usr/bin/chromium';

// The game's layout and worth: hole cells of the hole sheet, where they stand, kinds' points.
const CELL = 138, KINDS = 8;
const HOLE_X = [147, 331, 515, 55, 239, 423, 607, 147, 331, 515];
const HOLE_Y = [150, 150, 150, 288, 288, 288, 288, 426, 426, 426];
const POINTS = [0, 3, 3, 2, 2, 1, 1, -1];
const BOMB = 7, KEY = 0xff00ff;
const TIME_LEFT = /残り(\d+)秒(\d+)/, SCORE = /現在(-?\d+)点/;

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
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

const holeSheet = loadBmp(path.join(art, 'ana.bmp'));
const kindFrames = [...Array(KINDS).keys()].map(k => template(holeSheet, CELL * k, 0, CELL, CELL, 2));
const legend = template(loadBmp(path.join(art, 'haiten.bmp')), 0, 0, 110, 150, 1);
const background = loadBmp(path.join(art, 'haikei.bmp'));

// What stands in each hole: the best-matching frame of the hole sheet, or -1 when none fits.
function holes(frame) {
  return HOLE_X.map((x, i) => {
    const scores = kindFrames.map(points => match(frame, points, x, HOLE_Y[i]));
    const best = scores.indexOf(Math.max(...scores));
    return scores[best] > 0.75 ? best : -1;
  });
}

// Serves the site; under /broken/ the same site without its data file.
function serve(root) {
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    const broken = name.startsWith('/broken/');
    if (broken) name = name.slice('/broken'.length);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        (broken && name === '/quibbet.data')) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function main() {
  fs.mkdirSync(shots, {recursive: true});
  const server = await serve(path.resolve(site));
  const profile = fs.mkdtempSync('/tmp/quibbet-chromium-');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, defaultViewport: null,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', `--window-size=${SCREEN.width},${SCREEN.height}`,
           `--user-data-dir=${profile}`],
  });
  try {
    await run(browser, `http://127.0.0.1:${server.address().port}/`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function run(browser, url) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  // A real screen's size: SDL puts its "window" in the middle of it, which must not move the
  // pointer (a headless browser's default screen is as small as the canvas and hides that).
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: SCREEN.width, height: SCREEN.height, deviceScaleFactor: 1, mobile: false,
    screenWidth: SCREEN.width, screenHeight: SCREEN.height});
  const problems = [];
  page.on('pageerror', error => problems.push(`page error: ${error.message}`));
  const said = [];
  page.on('console', message => {
    said.push(message.text());
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
    // The game's own warnings: everything it loads ships with the page, and the click
    // starts the sound, so a picture or sound that cannot load or play is a fault.
    if (message.text().startsWith('quibbet: ')) problems.push(`the game said: ${message.text()}`);
  });
  try {
    await play(browser, page, url, problems);
  } catch (error) {
    const where = await page.evaluate(() => `${document.body.dataset.state}: ${document.getElementById('message').textContent}`);
    log(`the page was ${where}; its console said:\n  ${said.join('\n  ')}`);
    throw error;
  }
}

async function play(browser, page, url, problems) {

  const state = () => page.evaluate(() => document.body.dataset.state);
  const waitState = (want, ms = 30000) =>
    page.waitForFunction(w => document.body.dataset.state === w, {timeout: ms}, want);
  const texts = () => page.evaluate(() => window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts()));
  const canvasFrame = async id => {
    const data = await page.evaluate(id => {
      const c = document.getElementById(id);
      return Array.from(new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer));
    }, id);
    // ImageData is R, G, B, A bytes: little-endian words 0xAABBGGRR.
    const pixels = Uint32Array.from(data, v => (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff));
    return {at: (x, y) => pixels[y * 800 + x]};
  };
  // What stands in each hole now (as holes() does, on the page: a whole frame is slow to fetch).
  const holesNow = id => page.evaluate((id, holeX, holeY) => {
    const c = document.getElementById(id);
    const data = new Uint32Array(c.getContext('2d').getImageData(0, 0, 800, 600).data.buffer);
    const at = (x, y) => { const v = data[y * 800 + x]; return (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff); };
    return holeX.map((x, i) => {
      const scores = window.testKinds.map(points => {
        let same = 0;
        for (const p of points) same += at(x + p.x, holeY[i] + p.y) === p.colour;
        return same / points.length;
      });
      const best = scores.indexOf(Math.max(...scores));
      return scores[best] > 0.75 ? best : -1;
    });
  }, id, HOLE_X, HOLE_Y);
  const stage = async () => page.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return {x: r.left, y: r.top};
  });
  const point = async (x, y) => {
    const s = await stage();
    await page.mouse.move(s.x + x, s.y + y, {steps: 4});
  };
  const press = async () => {  // a player's click: a moment between press and release
    await page.mouse.down();
    await sleep(80);
    await page.mouse.up();
  };
  const timeLeft = t => { const m = TIME_LEFT.exec(t); return m && Number(m[1]) + Number(m[2]) / 100; };
  const score = t => { const m = SCORE.exec(t); return m && Number(m[1]); };

  await page.goto(url);
  assert.equal(await page.evaluate(() => screen.width), SCREEN.width);

  // The title card: the game's background, still, and the line asking for a click.
  await waitState('title');
  assert.equal(await page.$eval('#message', e => e.textContent), 'click to play');
  const title = await canvasFrame('picture');
  let same = 0;
  for (let y = 0; y < 600; y += 7) for (let x = 0; x < 800; x += 7) same += title.at(x, y) === background.at(x, y);
  assert.ok(same / (Math.ceil(800 / 7) * Math.ceil(600 / 7)) > 0.99, 'the title card shows the background');
  await page.screenshot({path: path.join(shots, 'title.png')});
  log('title card');

  // The first click starts the round: the card goes, the field shows with no system cursor.
  await point(400, 300);
  await press();
  await waitState('playing', 5000);
  assert.equal(await page.$eval('#card', e => getComputedStyle(e).display), 'none');
  await page.waitForFunction(() => /残り(59|[0-5]\d)秒/.test(
      window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())), {timeout: 10000});
  assert.equal(await page.$eval('#canvas', e => getComputedStyle(e).cursor), 'none');
  const field = await canvasFrame('canvas');
  assert.ok(holes(field).every(kind => kind >= 0), `every hole shows a cell of the hole sheet: ${holes(field)}`);
  assert.ok(match(field, legend, 0, 0) > 0.97, 'the legend shows at the top left');
  const hud = await texts();
  assert.match(hud, TIME_LEFT);
  assert.match(hud, /^現在0点$/m);
  let white = 0;
  for (let y = 5; y < 42; ++y) for (let x = 580; x < 680; ++x) white += field.at(x, y) === 0xffffff;
  assert.ok(white > 100, `the HUD's text is drawn (${white} white pixels)`);
  await page.screenshot({path: path.join(shots, 'play.png')});
  log('field, legend and HUD');

  // The clock runs at real time.
  const reading = () => page.evaluate(() => [
      window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts()), performance.now()]);
  const [t0, w0] = await reading();
  await sleep(CLOCK_SECONDS * 1000);
  const [t1, w1] = await reading();
  const game = timeLeft(t0) - timeLeft(t1), wall = (w1 - w0) / 1000;
  log(`clock: ${game.toFixed(2)} s of game time in ${wall.toFixed(2)} s`);
  assert.ok(game <= (1 + CLOCK_FAST) * wall && game > CLOCK_SLOWEST * wall, `the clock keeps real time: ${game} s in ${wall} s`);

  // A click on a target found on screen scores its kind's points and empties the hole.
  // A target may go down by itself between the look and the click: try a few.
  await page.evaluate(kinds => { window.testKinds = kinds; }, kindFrames);
  let hits = 0;
  for (let attempt = 0; attempt < 40 && hits < 2; ++attempt) {
    const seen = await holesNow('canvas');
    const hole = seen.findIndex(kind => kind > 0 && kind !== BOMB);
    if (hole < 0) { await sleep(50); continue; }
    await point(HOLE_X[hole] + 69, HOLE_Y[hole] + 74);
    if ((await holesNow('canvas'))[hole] !== seen[hole]) continue;  // it changed meanwhile
    const before = score(await texts());
    await press();
    let after = before;
    for (let wait = 0; wait < 10 && after === before; ++wait) {  // the hit shows within a few frames
      await sleep(50);
      after = score(await texts());
    }
    if (after === before) continue;  // it had gone down already
    const afterHoles = await holesNow('canvas'), now = afterHoles[hole];
    assert.equal(after - before, POINTS[seen[hole]],
                 `a hit on kind ${seen[hole]} in hole ${hole} scores its points (holes before ${seen}, after ${afterHoles})`);
    assert.equal(now, 0, 'the hit hole is empty');
    ++hits;
    log(`hit kind ${seen[hole]} in hole ${hole}: score ${before} -> ${after}`);
  }
  assert.equal(hits, 2, 'two targets hit');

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
  for (let looks = 0; await clockNow() === hidden1; ++looks) {
    assert.ok(looks < 50, 'the clock goes on once the tab shows again');
    await sleep(100);
  }
  await sleep(2000);
  const back = await clockNow(), since = (performance.now() - shown) / 1000;
  // It ran on for the two seconds, and the hidden time did not count.
  assert.ok(hidden1 - back > 1.5 && hidden1 - back < since + 0.1, `the clock goes on: ${hidden1} -> ${back} in ${since} s`);
  log('a hidden tab pauses the round');

  // Holding Z ends the program (exit code 0): the end card with the final score.
  const last = score(await texts());
  await page.keyboard.down('z');
  await waitState('ended', 5000);
  await page.keyboard.up('z');
  assert.equal(await page.$eval('#score', e => e.textContent), `Final score: ${last}`);
  assert.ok(await page.$eval('#again', e => e.offsetParent !== null), '"play again" shows');
  const dimmed = await canvasFrame('picture');
  assert.ok(holes(dimmed).every(kind => kind < 0) && dimmed.at(400, 300) !== 0, 'the last frame shows, dimmed');
  await page.screenshot({path: path.join(shots, 'end.png')});
  log(`end card: final score ${last}`);

  // "play again" starts a fresh round.
  const button = await page.$eval('#again', e => { const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
  await page.mouse.click(button[0], button[1]);
  await waitState('playing', 10000);
  await page.waitForFunction(() => /現在0点/.test(
      window.quibbet.UTF8ToString(window.quibbet._quibbet_shown_texts())), {timeout: 10000});
  log('"play again" starts a new round');
  assert.deepEqual(problems, []);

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

main().then(() => log('passed'), error => {
  console.error(`browser_test: FAILED: ${error.stack || error}`);
  process.exitCode = 1;
});
