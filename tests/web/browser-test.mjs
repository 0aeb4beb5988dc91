// Plays the browser build in Debian's headless Chromium the way a player does: waits for the start
// screen, taps play, a location and a level, holds the gas, and checks through the page's hook
// that frames are drawn, the race time runs and the truck moves; takes a screenshot and checks it
// is a picture; hides and shows the page, reloads it to see the progress kept in IndexedDB, and
// resizes the window to a phone-like one with two pixels per CSS pixel.
// Prints one JSON line of figures (load times, frame time, page size) as its last output.
// Usage: node browser-test.mjs [build/web] [--screenshot FILE]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const shotAt = args.indexOf('--screenshot');
const screenshotFile = shotAt >= 0 ? args.splice(shotAt, 2)[1] : null;
const root = path.resolve(args[0] || 'build/web');
const chromium = process.env.KESTRO_CHROMIUM || '/usr/bin/chromium';
const view = { width: 1024, height: 768 };

function log(text) {
  console.log(`browser-test: ${text}`);
}

function fail(text) {
  throw new Error(text);
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// Serves the build folder on 127.0.0.1 (a file:// page may not fetch its .wasm); only its files.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '');
    const file = path.join(folder, name);
    if (!name || name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Waits until `check` (run in the page) returns a truthy value, or fails after `seconds`.
async function waitFor(page, what, seconds, check, ...checkArgs) {
  try {
    return await (await page.waitForFunction(check, { timeout: seconds * 1000, polling: 100 }, ...checkArgs)).jsonValue();
  } catch (error) {
    const state = await page.evaluate(() => ({
      failed: window.kestro && window.kestro.failed,
      mode: window.kestro && window.kestro.ready ? window.kestro.mode() : null,
      frames: window.kestro && window.kestro.ready ? window.kestro.frames() : null,
    })).catch(() => ({}));
    fail(`${what}: not within ${seconds} s (${JSON.stringify(state)})`);
  }
}

const GameMode = { MainMenu: 1, SelectLocation: 3, Race: 4 };

async function buttonCentre(page, name, seconds = 20) {
  return waitFor(page, `the button "${name}"`, seconds, (n) => window.kestro.ready && window.kestro.button(n), name);
}

// A finger on the canvas (the touch path), or the mouse.
async function tap(page, name, how) {
  const at = await buttonCentre(page, name);
  // Let the button's entrance settle, then read its place again.
  await new Promise((r) => setTimeout(r, 700));
  const settled = await buttonCentre(page, name);
  log(`${how} "${name}" at ${settled.x.toFixed(0)},${settled.y.toFixed(0)}`);
  if (how === 'touch') await page.touchscreen.tap(settled.x, settled.y);
  else await page.mouse.click(settled.x, settled.y);
  return at;
}

// How much of the screenshot is one colour, and how many colours it has, decoded by the browser.
async function pictureStats(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4 * 7) {
      const key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const samples = pixels.length / (4 * 7);
    return { colours: counts.size, largestShare: Math.max(...counts.values()) / samples };
  }, Buffer.from(png).toString('base64'));
}

function pageSize(folder) {
  const size = {};
  let total = 0;
  for (const name of ['kestro.html', 'kestro.js', 'kestro.wasm', 'kestro.data']) {
    const bytes = fs.readFileSync(path.join(folder, name));
    const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
    size[name] = { bytes: bytes.length, gzip };
    total += gzip;
  }
  size.totalGzip = total;
  return size;
}

async function main() {
  for (const name of ['kestro.html', 'kestro.js', 'kestro.wasm', 'kestro.data']) {
    if (!fs.existsSync(path.join(root, name))) fail(`${path.join(root, name)} is missing: run scripts/web.sh first`);
  }
  const server = await serve(root);
  const url = `http://127.0.0.1:${server.address().port}/kestro.html`;
  const flags = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required', `--window-size=${view.width},${view.height}`];
  // Chromium's sandbox cannot start as root (CI containers); everywhere else it stays on.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags });
  const figures = {};
  const consoleErrors = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ ...view, hasTouch: true });
    page.on('console', (message) => {
      const text = message.text();
      if (process.env.KESTRO_BROWSER_LOG) console.log(`page: ${text}`);
      if (/Aborted|RuntimeError|exception/i.test(text)) consoleErrors.push(text);
    });
    page.on('pageerror', (error) => consoleErrors.push(String(error)));

    log(`loading ${url}`);
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(page, 'the start screen', 90, (m) => window.kestro.failed || (window.kestro.modeTimes[m] && window.kestro.frames() > 5), GameMode.MainMenu);
    const failed = await page.evaluate(() => window.kestro.failed);
    if (failed) fail(`the page says: ${failed}`);
    figures.startScreenMs = Math.round(await page.evaluate((m) => window.kestro.modeTimes[m].ms, GameMode.MainMenu));
    log(`start screen after ${figures.startScreenMs} ms`);

    // The start screen: a finger on play. Headless Chromium lets sound start without a gesture,
    // so the page first holds it back as a phone's browser would; the touch must start it.
    await page.evaluate(() => window.kestro.suspendSound());
    figures.audioBeforeGesture = await page.evaluate(() => window.kestro.audioState());
    await tap(page, 'play', 'touch');
    await waitFor(page, 'the location choice', 30, (m) => window.kestro.mode() === m, GameMode.SelectLocation);
    figures.audioAfterGesture = await waitFor(page, 'sound after the first touch', 5,
      () => !window.kestro.soundOpen() || window.kestro.audioState() === 'running' ? window.kestro.audioState() : null);
    log(`sound ${figures.audioBeforeGesture} before the first touch, ${figures.audioAfterGesture} after it`);
    figures.soundOpen = await page.evaluate(() => window.kestro.soundOpen());
    if (await page.evaluate(() => window.kestro.soundOpen()) && figures.audioAfterGesture !== 'running')
      fail(`sound did not start with the first touch (${figures.audioAfterGesture})`);
    // The first location with the mouse, then the first level with a finger.
    await tap(page, 'm1', 'mouse');
    const levelTapped = await page.evaluate(() => performance.now());
    await tap(page, '1', 'touch');
    await waitFor(page, 'the race', 60, (m) => window.kestro.mode() === m, GameMode.Race);
    figures.raceLoadMs = Math.round((await page.evaluate((m) => window.kestro.modeTimes[m].ms, GameMode.Race)) - levelTapped);

    // The race timer starts at the green light; the gas pad works from then on.
    await waitFor(page, 'the green light', 30, () => window.kestro.raceTime() > 0.05);
    const before = await page.evaluate(() => ({ t: window.kestro.raceTime(), truck: window.kestro.truck(), frames: window.kestro.frames(), work: window.kestro.frameWorkMs(), now: performance.now() }));
    await page.keyboard.down('ArrowUp');
    await new Promise((r) => setTimeout(r, 4000));
    const after = await page.evaluate(() => ({ t: window.kestro.raceTime(), truck: window.kestro.truck(), frames: window.kestro.frames(), work: window.kestro.frameWorkMs(), now: performance.now() }));
    const shot = await page.screenshot({ type: 'png' });
    await page.keyboard.up('ArrowUp');
    const frames = after.frames - before.frames;
    figures.raceFrames = frames;
    figures.frameWorkMs = +((after.work - before.work) / Math.max(frames, 1)).toFixed(2);
    figures.frameIntervalMs = +((after.now - before.now) / Math.max(frames, 1)).toFixed(2);
    figures.raceSeconds = +(after.t - before.t).toFixed(2);
    figures.truckMoved = +(after.truck.x - before.truck.x).toFixed(1);
    log(`gas held 4 s: ${frames} frames, race time +${figures.raceSeconds} s, truck +${figures.truckMoved} in x`);
    if (frames < 20) fail(`only ${frames} frames drawn in 4 s of racing`);
    if (!(figures.raceSeconds > 1)) fail(`the race time did not run (+${figures.raceSeconds} s)`);
    if (!(figures.truckMoved > 20)) fail(`the truck did not drive on (moved ${figures.truckMoved} in x)`);

    if (screenshotFile) fs.writeFileSync(screenshotFile, shot);
    const picture = await pictureStats(page, shot);
    figures.screenshotColours = picture.colours;
    log(`screenshot: ${picture.colours} colours, largest ${(100 * picture.largestShare).toFixed(0)} % of it`);
    if (picture.colours < 16 || picture.largestShare > 0.9) fail('the screenshot is blank');

    // Hidden page: the game goes to the background (and saves); shown again, it carries on.
    const savesBefore = await page.evaluate(() => window.kestro.saves());
    await page.evaluate(() => window.kestro.setHidden(true));
    await new Promise((r) => setTimeout(r, 500));
    const hidden = await page.evaluate(() => window.kestro.frames());
    await new Promise((r) => setTimeout(r, 500));
    if ((await page.evaluate(() => window.kestro.frames())) !== hidden) fail('frames went on while the page was hidden');
    await waitFor(page, 'the save to IndexedDB', 10, (n) => window.kestro.saves() > n, savesBefore);
    await page.evaluate(() => window.kestro.setHidden(false));
    await waitFor(page, 'frames after showing the page', 10, (n) => window.kestro.frames() > n + 10, hidden);

    // A new visit finds the progress where the game left it.
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, 'the start screen after a reload', 90, (m) => window.kestro.modeTimes[m], GameMode.MainMenu);
    const kept = await page.evaluate(() => window.kestro.savedFiles());
    log(`kept in IndexedDB: ${kept.join(', ')}`);
    if (!kept.some((file) => file.endsWith('/KestroGameStats'))) fail('the player data file was not kept over a reload');
    // A phone-like window: a new size and two pixels per CSS pixel; the canvas and the view follow.
    await page.setViewport({ width: 800, height: 480, deviceScaleFactor: 2, hasTouch: true });
    const resized = await waitFor(page, 'the view to follow the window', 10, () => {
      const v = window.kestro.view();
      return v.width === 800 && v.height === 480 && v.scale === 2 && v.canvasWidth === 1600 && v.canvasHeight === 960 && v;
    });
    log(`resized: ${JSON.stringify(resized)}`);
    if (consoleErrors.length) fail(`the page reported errors: ${consoleErrors.join(' | ')}`);
  } finally {
    await browser.close();
    server.close();
  }
  figures.size = pageSize(root);
  log('passed');
  console.log(JSON.stringify(figures));
}

main().catch((error) => {
  console.error(`browser-test: FAILED: ${error.message}`);
  process.exit(1);
});
