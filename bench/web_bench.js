// The web build's figures, measured in Debian's headless chromium (bench/web.sh runs it):
// the whole site's size gzipped; a phone's first visit on a slow mobile network (below),
// beside the figures before the page showed its title card ahead of the program, and the
// same visit on a phone's slower CPU, traced: the main thread's total blocking time until
// the first game frame and its longest tasks; then on a first visit, a second one (from the offline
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

// Lighthouse's "slow 4G" (Chromium's own network throttling): 1.6 Mbps down, 750 kbps up,
// 150 ms round trip; its phone, 412 x 823 CSS pixels at 1.75, with touch.
const SLOW_4G = {offline: false, latency: 150, downloadThroughput: 1638400 / 8, uploadThroughput: 750 * 1024 / 8};
const PHONE = {width: 412, height: 823, deviceScaleFactor: 1.75, mobile: true};
const PHONE_CPU = 4;  // a phone's CPU, as Lighthouse takes it: this machine's slowed 4 times
// The same visit measured on main at a54dde0, before the title card came ahead of the
// program, and its total blocking time at a235600, before the page's work was split up
// (bench/README.md); and the goals.
const BEFORE = {card: 6.89, frame: 7.28, bytes: 1145, later: 0.12, offline: 0.13, blocking: 148};
const GOAL = {card: '<= 1.0 s', frame: '<= 2.5 s', bytes: '<= 350 KiB', later: '<= 0.3 s', offline: '<= 0.3 s',
              blocking: '<= 200 ms'};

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
                 '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.webp': 'image/webp', '.flac': 'audio/flac'};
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

// user + system ticks of each of the browser's processes of one --type, by pid.
function cpuTicks(type) {
  const ticks = new Map();
  for (const pid of fs.readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      if (!cmd.includes('chromium') || !cmd.includes(`--type=${type}`) || cmd.includes('--extension-process')) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      ticks.set(pid, Number(stat[11]) + Number(stat[12]));
    } catch { /* gone meanwhile */ }
  }
  return ticks;
}

// In the page: when the title card first shows (the first animation frame in which the page
// says so), the first click or tap, and every frame the game hands to its canvas.
function timeFrames() {
  (function look() {
    if (document.body && document.body.dataset.state === 'title') window.cardAt = performance.now();
    else requestAnimationFrame(look);
  })();
  for (const type of ['click', 'touchend']) addEventListener(type, () => { window.tappedAt ??= performance.now(); }, true);
  window.framesShown = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    // One frame may go as several rectangles, all in the same moment.
    const now = performance.now(), shown = window.framesShown;
    if (this.canvas.id === 'canvas' && !(shown.length && now - shown[shown.length - 1] < 2)) shown.push(now);
    return put.apply(this, args);
  };
}

// The ticks spent between two looks by the processes there at both (one may end meanwhile).
const spent = (before, after) => [...after].reduce((sum, [pid, ticks]) => sum + (before.has(pid) ? ticks - before.get(pid) : 0), 0);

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
    // Last: its pages would count in the CPU figures above.
    network.off = false;
    await slowFirstVisit(browser, server);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// A phone in a fresh context (no cache, no offline copy) on slow 4G, `cpu` times slower
// than this machine, timing the page (timeFrames). `finished` collects what each request
// transferred and when it finished; `monotonic` turns a time of the page (its time origin and
// a time from it, in ms) into the browser's monotonic clock of those, in seconds.
async function phonePage(browser, cpu = 1) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setDeviceMetricsOverride', {...PHONE, screenWidth: PHONE.width, screenHeight: PHONE.height,
                                                       screenOrientation: {type: 'portraitPrimary', angle: 0}});
  await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  if (cpu !== 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: cpu});
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
  await page.evaluateOnNewDocument(timeFrames);
  const finished = [];
  let clockOffset = null;  // wall time minus the monotonic clock, in seconds
  cdp.on('Network.requestWillBeSent', event => { clockOffset ??= event.wallTime - event.timestamp; });
  cdp.on('Network.loadingFinished', event => finished.push(event));
  return {context, page, cdp, finished, monotonic: (origin, at) => (origin + at) / 1000 - clockOffset};
}

// Not waiting for the load event, which comes once the program's files are in: the tap
// goes as soon as the card shows.
const SHOWN = {waitUntil: 'domcontentloaded'};

// Taps the card as soon as it shows; resolves, once the game's first frame is in, to when
// the card showed, the tap and that frame came (ms from navigation).
async function tapToFrame(page) {
  await page.waitForFunction(() => window.cardAt !== undefined, {timeout: 60000, polling: 50});
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);
  await page.waitForFunction(() => window.framesShown.length > 1, {timeout: 60000, polling: 'raf'});
  return page.evaluate(() => ({card: window.cardAt, tap: window.tappedAt, frame: window.framesShown[1],
                               origin: performance.timeOrigin}));
}

// The phone's first visit on slow 4G: the title card with its words and pictures (the first
// animation frame in which the page says so), a tap on it at once, the first game frame, and
// what was transferred before it; then, once the offline copy is in, a later visit and one
// with the network off, each tapped as soon as its card shows. Beside them, the main
// thread's total blocking time of the same first visit on a phone's slower CPU.
async function slowFirstVisit(browser, server) {
  const url = `http://127.0.0.1:${server.address().port}/`;
  const {context, page, cdp, finished, monotonic} = await phonePage(browser);
  let rows;
  try {
    await page.goto(url, SHOWN);
    const first = await tapToFrame(page);
    const frameAt = monotonic(first.origin, first.frame);
    const bytes = finished.filter(event => event.timestamp <= frameAt).reduce((sum, event) => sum + event.encodedDataLength, 0);
    // The offline copy, fetched meanwhile (still on slow 4G), then the later visits.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 120000, polling: 200});
    await page.reload(SHOWN);
    const later = await tapToFrame(page);
    await cdp.send('Network.emulateNetworkConditions', {...SLOW_4G, offline: true});
    await page.reload(SHOWN);
    const offline = await tapToFrame(page);
    rows = [
      ['title card, from navigation', first.card / 1000, 's', 'card'],
      ['first game frame, tapped at once', first.frame / 1000, 's', 'frame'],
      ['transferred before that frame', bytes / 1024, 'KiB', 'bytes'],
      ['a later visit: tap to frame', (later.frame - later.tap) / 1000, 's', 'later'],
      ['offline: tap to frame', (offline.frame - offline.tap) / 1000, 's', 'offline'],
    ];
    rows.after = `  later visit: card ${(later.card / 1000).toFixed(2)} s, frame ${(later.frame / 1000).toFixed(2)} s; ` +
                 `offline: card ${(offline.card / 1000).toFixed(2)} s, frame ${(offline.frame / 1000).toFixed(2)} s`;
  } finally {
    await context.close();
  }
  const blocking = await blockingFirstVisit(browser, url);
  rows.push([`total blocking time, CPU ${PHONE_CPU}x slower`, blocking.total, 'ms', 'blocking']);

  console.log('== slow 4G, a phone\'s first visit (1.6 Mbps down, 750 kbps up, 150 ms; 412 x 823 at 1.75, touch)');
  console.log(`${'figure'.padEnd(36)}${'now'.padStart(10)}${'before'.padStart(10)}   goal`);
  for (const [what, value, unit, key] of rows) {
    const digits = unit === 'KiB' || unit === 'ms' ? 0 : 2;
    console.log(`${what.padEnd(36)}${`${value.toFixed(digits)} ${unit}`.padStart(10)}` +
                `${`${BEFORE[key].toFixed(digits)} ${unit}`.padStart(10)}   ${GOAL[key]}`);
  }
  console.log(rows.after);
  console.log(`  the ${PHONE_CPU}x slower visit: card ${(blocking.card / 1000).toFixed(2)} s, ` +
              `frame ${(blocking.frame / 1000).toFixed(2)} s; its longest tasks (ms from navigation):`);
  for (const task of blocking.longest) console.log(`    ${task}`);
}

// The same first visit with the CPU slowed to a phone's, in a fresh context, traced: the
// total blocking time from navigation to the first game frame (the sum over the renderer's
// main-thread tasks longer than 50 ms of their time beyond 50 ms, as the web counts it) and
// the three longest tasks with what ran in them.
async function blockingFirstVisit(browser, url) {
  const {context, page} = await phonePage(browser, PHONE_CPU);
  try {
    await page.tracing.start({categories: TRACE_CATEGORIES});
    await page.goto(url, SHOWN);
    const times = await tapToFrame(page);
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString()).traceEvents;
    return {...times, ...blockingTime(trace, url, times.frame)};
  } finally {
    await context.close();
  }
}

// The main thread's tasks and, sampled by V8's profiler, the functions that ran in them.
const TRACE_CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing',
                          'v8.execute', 'disabled-by-default-v8.cpu_profiler'];
const LONG_TASK = 50;  // ms

// From a trace of a visit to `url`: the total blocking time of the tasks that started on its
// page's main thread from navigation to `until` ms later, and the longest three (long or not),
// each with the outermost named functions it ran (of the page, or the browser's own work as
// "(program)") and the longest events within it.
function blockingTime(trace, url, until) {
  const navigation = trace.find(event => event.name === 'navigationStart' && event.args.data?.documentLoaderURL === url);
  const {pid, tid} = navigation, end = navigation.ts + until * 1000;
  const ms = us => us / 1000;
  const onMain = trace.filter(event => event.pid === pid && event.tid === tid && event.ph === 'X');
  const tasks = onMain.filter(event => event.name === 'RunTask' && event.ts >= navigation.ts && event.ts <= end);
  const long = tasks.filter(task => ms(task.dur) > LONG_TASK);
  const total = long.reduce((sum, task) => sum + ms(task.dur) - LONG_TASK, 0);

  // The profiler's samples of the main thread: [time, node], each standing for the time to the next.
  const profile = trace.find(event => event.name === 'Profile' && event.pid === pid && event.tid === tid);
  const nodes = new Map(), samples = [];
  let at = profile.args.data.startTime;
  for (const chunk of trace.filter(event => event.name === 'ProfileChunk' && event.pid === pid && event.id === profile.id)) {
    const {cpuProfile = {}, timeDeltas = []} = chunk.args.data;
    for (const node of cpuProfile.nodes || []) nodes.set(node.id, node);
    (cpuProfile.samples || []).forEach((node, i) => samples.push([at += timeDeltas[i], node]));
  }
  const named = id => {  // the outermost named function of a sample's stack, below its root
    let found = nodes.get(id);
    for (let node = found; node.parent; node = nodes.get(node.parent)) if (node.callFrame.functionName) found = node;
    const {functionName, url: script} = found.callFrame;
    return script ? `${functionName || '(anonymous)'} (${script.split('/').pop() || 'index.html'})` : functionName;
  };
  const top = (weights, count) => [...weights].sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([what, us]) => `${what} ${ms(us).toFixed(0)}`).join(', ');

  const longest = [...tasks].sort((a, b) => b.dur - a.dur).slice(0, 3).map(task => {
    const functions = new Map(), events = new Map();
    samples.forEach(([time, node], i) => {
      if (time < task.ts || time > task.ts + task.dur) return;
      const next = i + 1 < samples.length ? Math.min(samples[i + 1][0], task.ts + task.dur) : time;
      functions.set(named(node), (functions.get(named(node)) || 0) + next - time);
    });
    for (const event of onMain)
      if (event !== task && event.ts >= task.ts && event.ts + event.dur <= task.ts + task.dur)
        events.set(event.name, Math.max(events.get(event.name) || 0, event.dur));
    return `${ms(task.ts - navigation.ts).toFixed(0)}: ${ms(task.dur).toFixed(0)} ms; ran ${top(functions, 5)}; ` +
           `longest events ${top(events, 4)}`;
  });
  return {total, longest};
}

async function measure(browser, server, visit) {
  {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(timeFrames);
    let transferred = 0;
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    cdp.on('Network.loadingFinished', event => { transferred += event.encodedDataLength; });

    await page.goto(`http://127.0.0.1:${server.address().port}/`, {waitUntil: 'domcontentloaded'});  // clicked once the card shows
    await page.waitForFunction(() => window.cardAt !== undefined, {polling: 50});
    await page.mouse.click(960, 540);
    // The window's black start is frame 0; the game's own first frame follows.
    await page.waitForFunction(() => window.framesShown.length > 1, {polling: 'raf'});
    const [titleAt, clickAt, firstFrame] = await page.evaluate(() => [window.cardAt, window.tappedAt, window.framesShown[1]]);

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
    console.log(`CPU while playing:     renderer ${cpu(spent(renderer0, renderer1))} %, GPU process ${cpu(spent(gpu0, gpu1))} % of a core`);
    await page.close();
  }
}

main().catch(error => { console.error(error); process.exitCode = 1; });
