// The web build's figures, measured in Debian's headless chromium (bench/web.sh runs it):
// the whole site's size gzipped; then on a first visit, a second one (from the offline
// copy) and one with the network off: the first game frame after the click (from
// navigation and from the click), what the page transfers gzipped, the intervals between
// frames over 20 s of play (mean, p95, max), and the CPU of the page's renderer and GPU
// processes while playing. The window is 1920 x 1080: the game fills 1440 x 1080 of it.
//
// usage: bench/web.sh   (node web_bench.js SITE, with tests/web/node_modules on NODE_PATH)
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2]);
const PLAY_SECONDS = 20;
const TICKS = 100;  // clock ticks a second in /proc/PID/stat (getconf CLK_TCK)
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The site's files, gzipped as a static host would serve them (compressed beforehand).
function pack(dir, packed = new Map()) {
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) pack(file, packed);
    else packed.set(file, zlib.gzipSync(fs.readFileSync(file), {level: 9}));
  }
  return packed;
}

// Serves the site gzipped; with `network.off` it cuts every connection.
function serve(packed, network) {
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
  const server = http.createServer((request, response) => {
    if (network.off) return request.socket.destroy();
    const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
    const file = path.join(site, path.normalize(name));
    if (!packed.has(file)) return response.writeHead(404).end();
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Content-Encoding': 'gzip', 'Cache-Control': 'no-store'});
    response.end(packed.get(file));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// user + system ticks of the browser's processes of one --type.
function cpuTicks(type) {
  let ticks = 0;
  for (const pid of fs.readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      if (!cmd.includes('chromium') || !cmd.includes(`--type=${type}`) || cmd.includes('--extension-process')) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      ticks += Number(stat[11]) + Number(stat[12]);
    } catch { /* gone meanwhile */ }
  }
  return ticks;
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

async function main() {
  const packed = pack(site), network = {off: false};
  let size = 0;
  for (const bytes of packed.values()) size += bytes.length;
  console.log(`site (gzipped):        ${(size / 1024).toFixed(0)} KiB, ${packed.size} files`);
  const server = await serve(packed, network);
  const profile = fs.mkdtempSync('/tmp/quibbet-chromium-');
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, defaultViewport: {width: 1920, height: 1080},
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--window-size=1920,1080', `--user-data-dir=${profile}`],
  });
  try {
    // A browser that has just started spends half a second more on its first page: the first
    // visit says how much. The second comes from the offline copy the first one left, and
    // so does the third, with the network off.
    for (const visit of ['first visit', 'second visit', 'offline visit']) {
      network.off = visit === 'offline visit';
      await measure(browser, server, visit);
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function measure(browser, server, visit) {
  {
    const page = await browser.newPage();
    // Every frame the game hands to its canvas, timed.
    await page.evaluateOnNewDocument(() => {
      window.framesShown = [];
      addEventListener('click', () => { window.clickedAt = performance.now(); }, true);
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        // One frame may go as several rectangles, all in the same moment.
        const now = performance.now(), shown = window.framesShown;
        if (this.canvas.id === 'canvas' && !(shown.length && now - shown[shown.length - 1] < 2)) shown.push(now);
        return put.apply(this, args);
      };
    });
    let transferred = 0;
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    cdp.on('Network.loadingFinished', event => { transferred += event.encodedDataLength; });

    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => document.body.dataset.state === 'title', {polling: 'mutation'});
    const titleAt = await page.evaluate(() => performance.now());
    await page.mouse.click(960, 540);
    // The window's black start is frame 0; the game's own first frame follows.
    await page.waitForFunction(() => window.framesShown.length > 1, {polling: 'raf'});
    const [clickAt, firstFrame] = await page.evaluate(() => [window.clickedAt, window.framesShown[1]]);

    await sleep(4000);  // past the lead-in
    const renderer0 = cpuTicks('renderer'), gpu0 = cpuTicks('gpu-process');
    const from = await page.evaluate(() => window.framesShown.length);
    await sleep(PLAY_SECONDS * 1000);
    const renderer1 = cpuTicks('renderer'), gpu1 = cpuTicks('gpu-process');
    const shown = await page.evaluate(from => window.framesShown.slice(from), from);
    const intervals = shown.slice(1).map((t, i) => t - shown[i]).sort((a, b) => a - b);
    const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
    const cpu = ticks => (100 * ticks / TICKS / PLAY_SECONDS).toFixed(1);

    console.log(`== ${visit}`);
    console.log(`title card ready:      ${titleAt.toFixed(0)} ms after navigation`);
    console.log(`first game frame:      ${firstFrame.toFixed(0)} ms after navigation, ${(firstFrame - clickAt).toFixed(0)} ms after the click`);
    console.log(`transferred (gzipped): ${(transferred / 1024).toFixed(0)} KiB`);
    console.log(`frame intervals:       ${intervals.length} over ${PLAY_SECONDS} s: mean ${mean.toFixed(2)} ms, ` +
                `p95 ${percentile(intervals, 0.95).toFixed(2)} ms, max ${intervals[intervals.length - 1].toFixed(2)} ms`);
    console.log(`CPU while playing:     renderer ${cpu(renderer1 - renderer0)} %, GPU process ${cpu(gpu1 - gpu0)} % of a core`);
    await page.close();
  }
}

main().catch(error => { console.error(error); process.exitCode = 1; });
