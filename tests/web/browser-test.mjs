// Plays the browser build in Debian's headless Chromium the way players do, on a desktop window
// and on phones:
//   - 1280x800 at one pixel per CSS pixel: the start screen, play, a location and a level by mouse
//     and finger, Esc back to the start screen and play again by an arrow and Enter, the gas held;
//     frames, race time and the truck move; a resize mid-race; a hidden page comes back to the
//     pause column, Esc resumes and pauses; progress kept over a reload; a second tab plays without
//     saving; the second visit starts offline from the worker's cache.
//   - a phone 844x390 at 3 pixels per CSS pixel (touch), first visit with its bytes on the wire;
//     a race; turned upright mid-race (the "turn your phone" screen, the race paused) and back.
//   - a phone opened upright (390x844) and turned to landscape.
//   - a data file that does not load: an error with a retry button, not loading for ever.
//   - run links: a run of the browser's build as kestro.html#run=... opens its track with the run
//     as the opponent; a desktop run's link and a damaged one give the notice and the start screen;
//     a link the clipboard refuses is shown to be copied by hand.
// On every screen it checks the layout as the game reports it: no button or pad under another
// or cut by the edge, and in a race the timer and all four pads on screen. Screenshots of each
// viewport go to --shots DIR. Prints one JSON line of figures as its last output.
// Usage: node browser-test.mjs [build/web] [--shots DIR] [--throttle N]
import http from 'node:http';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
function option(name) {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : null;
}
const shotsDir = option('--shots');
const throttle = Number(option('--throttle') || 0);
const root = path.resolve(args[0] || 'build/web');
const chromium = process.env.KESTRO_CHROMIUM || '/usr/bin/chromium';

function log(text) {
  console.log(`browser-test: ${text}`);
}

function fail(text) {
  throw new Error(text);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// Serves the build folder on 127.0.0.1 as scripts/web.sh serve does (gzip, long cache for hashed
// names); `missing` names files answered with 404. `board`, when given, answers the requests it
// takes first, as the leaderboard service beside the page would.
function serve(folder, missing, board = null) {
  const gzipped = new Map();
  const server = http.createServer((request, response) => {
    if (board && board(request, response)) return;
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname).replace(/^\/+/, '');
    const file = path.join(folder, name);
    if (!name || name.includes('..') || missing.has(name) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const hashed = /\.[0-9a-f]{16}\./.test(name);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': hashed ? 'public, max-age=31536000, immutable' : 'no-cache' };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && !name.endsWith('.png')) {
      if (!gzipped.has(name)) gzipped.set(name, zlib.gzipSync(body, { level: 6 }));
      body = gzipped.get(name);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers).end(body);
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
  await buttonCentre(page, name);
  // Let the button's entrance settle, then read its place again.
  await sleep(700);
  const at = await buttonCentre(page, name);
  log(`${how} "${name}" at ${at.x.toFixed(0)},${at.y.toFixed(0)}`);
  if (how === 'touch') await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
}

// Pieces meant to lie over others: [drawn above, drawn below] ("*": any), as the desktop's
// layout test has them.
const intended = [['optionsPanel', '*'], ['mapOutline', 'mph'], ['mapOutline', 'speed']];

// The layout faults of what the page shows now, one line each (the rules of the desktop's
// screen walk): a button or pad cut by the window's edge, two of them overlapping, a text, button
// or the start light under a piece drawn above it.
async function layoutFaults(page, what) {
  const layout = await page.evaluate(() => window.kestro.layout());
  const window = { w: layout.window[0] * layout.scale, h: layout.window[1] * layout.scale };
  const items = layout.items.map((i) => ({ ...i, x: i.rect[0], y: i.rect[1], w: i.rect[2], h: i.rect[3] }));
  const interactive = (i) => (i.kind === 'button' && i.enabled !== false) || i.kind === 'pad';
  const describe = (i) => `${i.kind} "${i.name}" [${i.rect.join(', ')}]`;
  const faults = [];
  for (const i of items) {
    if (interactive(i) && (i.x < -0.5 || i.y < -0.5 || i.x + i.w > window.w + 0.5 || i.y + i.h > window.h + 0.5))
      faults.push(`${describe(i)} is partly off screen`);
  }
  const overlap = (a, b) => Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x) > 2 &&
    Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y) > 2;
  for (let i = 0; i < items.length; ++i) {
    for (let j = i + 1; j < items.length; ++j) {
      const a = items[i], b = items[j];
      if (!overlap(a, b)) continue;
      const [above, below] = a.drawOrder > b.drawOrder ? [a, b] : [b, a];
      if (intended.some(([up, down]) => above.name === up && (down === '*' || below.name === down))) continue;
      if (a.kind === 'buttonText' || b.kind === 'buttonText') {
        if (a.kind === b.kind) faults.push(`${describe(above)} runs into ${describe(below)}`);
        continue;
      }
      if (interactive(a) && interactive(b)) faults.push(`${describe(a)} overlaps ${describe(b)}`);
      else if ((below.kind === 'label' || below.kind === 'signal' || interactive(below)) && above.kind !== 'truck')
        faults.push(`${describe(above)} covers ${describe(below)}`);
    }
  }
  if (faults.length) fail(`${what}: ${faults.join('; ')}`);
  return items;
}

// In a race: the timer and all four pads on screen, apart (checked by layoutFaults).
async function checkRaceLayout(page, what) {
  const items = await layoutFaults(page, what);
  const names = new Set(items.map((i) => i.name));
  for (const piece of ['raceTimer', 'gasPad', 'brakePad', 'rotateLeftPad', 'rotateRightPad'])
    if (!names.has(piece)) fail(`${what}: no ${piece} on screen`);
}

async function shoot(page, name) {
  if (!shotsDir) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: path.join(shotsDir, `${name}.png`) });
}

// How much of a screenshot is one colour, and how many colours it has, decoded by the browser.
async function pictureStats(page) {
  const png = await page.screenshot({ type: 'png' });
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

// A page in its own browser context (its own storage and cache, as a new player's browser),
// counting the bytes it receives over the network (not from the worker or a cache).
async function openPage(browser, viewport, context = null) {
  const own = context || await browser.createBrowserContext();
  const page = await own.newPage();
  await page.setViewport(viewport);
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  const wire = { bytes: 0 };
  const fromNetwork = new Map();
  session.on('Network.responseReceived', (e) => {
    fromNetwork.set(e.requestId, !e.response.fromServiceWorker && !e.response.fromDiskCache);
  });
  session.on('Network.loadingFinished', (e) => {
    if (fromNetwork.get(e.requestId)) wire.bytes += e.encodedDataLength;
  });
  if (throttle > 1) await session.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const errors = [];
  page.on('console', (message) => {
    const text = message.text();
    if (process.env.KESTRO_BROWSER_LOG) console.log(`page: ${text}`);
    // A sound the game cannot read (the effects travel as Ogg Vorbis) is an error too.
    if (/Aborted|RuntimeError|exception|^sound: /i.test(text)) errors.push(text);
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  return { page, context: own, wire, errors, session };
}

async function startScreen(page, url, what) {
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await waitFor(page, `the start screen (${what})`, 90,
    (m) => window.kestro.failed || (window.kestro.modeTimes[m] && window.kestro.frames() > 5), GameMode.MainMenu);
  const failed = await page.evaluate(() => window.kestro.failed);
  if (failed) fail(`${what}: the page says: ${failed}`);
  await sleep(1200);  // the start screen's buttons slide in
  return { startScreenMs: Math.round(await page.evaluate((m) => window.kestro.modeTimes[m].ms, GameMode.MainMenu)),
    wallMs: Date.now() - started };
}

// Play, the first location, the first level; the green light.
async function toTheRace(page, how) {
  await tap(page, 'play', how);
  await waitFor(page, 'the location choice', 30, (m) => window.kestro.mode() === m, GameMode.SelectLocation);
  await tap(page, 'm1', how === 'touch' ? 'touch' : 'mouse');
  const levelTapped = await page.evaluate(() => performance.now());
  await tap(page, '1', 'touch');
  await waitFor(page, 'the race', 60, (m) => window.kestro.mode() === m, GameMode.Race);
  const raceLoadMs = Math.round((await page.evaluate((m) => window.kestro.modeTimes[m].ms, GameMode.Race)) - levelTapped);
  await waitFor(page, 'the green light', 30, () => window.kestro.raceTime() > 0.05);
  return raceLoadMs;
}

async function desktop(browser, url, figures) {
  const view = { width: 1280, height: 800, deviceScaleFactor: 1, hasTouch: true };
  const { page, context, wire, errors, session } = await openPage(browser, view);
  log(`desktop 1280x800: loading ${url}`);
  const start = await startScreen(page, url, 'desktop');
  // The browser would offer to install it: manifest, icon, worker.
  const installable = await waitFor(page, 'the offline worker', 20, () => navigator.serviceWorker.controller !== null ||
    navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active)));
  // (The test's private browser contexts are incognito, where nothing installs.)
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  const blocking = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  if (!installable || blocking.length) fail(`the page cannot be installed: ${JSON.stringify(blocking)}`);
  figures.desktopFirstVisit = { ...start, wireBytes: wire.bytes };
  log(`start screen after ${start.startScreenMs} ms, ${(wire.bytes / 1e6).toFixed(2)} MB on the wire`);
  await layoutFaults(page, 'desktop start screen');
  await shoot(page, 'desktop-1280x800-start');

  // Headless Chromium lets sound start without a gesture, so the page first holds it back as a
  // phone's browser would; the first touch must start it.
  await page.evaluate(() => window.kestro.suspendSound());
  figures.audioBeforeGesture = await page.evaluate(() => window.kestro.audioState());
  await tap(page, 'play', 'touch');
  await waitFor(page, 'the location choice', 30, (m) => window.kestro.mode() === m, GameMode.SelectLocation);
  figures.audioAfterGesture = await waitFor(page, 'sound after the first touch', 5,
    () => !window.kestro.soundOpen() || window.kestro.audioState() === 'running' ? window.kestro.audioState() : null);
  if (await page.evaluate(() => window.kestro.soundOpen()) && figures.audioAfterGesture !== 'running')
    fail(`sound did not start with the first touch (${figures.audioAfterGesture})`);
  // Esc goes back one screen, as on the desktop.
  await page.keyboard.press('Escape');
  await waitFor(page, 'the start screen after Esc', 30, (m) => window.kestro.mode() === m, GameMode.MainMenu);
  // The keys work the menus: the first arrow shows the focus on play, Enter presses it.
  await buttonCentre(page, 'play');
  await sleep(700);
  await page.keyboard.press('ArrowDown');
  await sleep(200);
  if ((await page.evaluate(() => window.kestro.mode())) !== GameMode.MainMenu) fail('the first arrow pressed a button');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the location choice by the keys', 30, (m) => window.kestro.mode() === m, GameMode.SelectLocation);
  await tap(page, 'm1', 'mouse');
  const levelTapped = await page.evaluate(() => performance.now());
  await tap(page, '1', 'touch');
  await waitFor(page, 'the race', 60, (m) => window.kestro.mode() === m, GameMode.Race);
  figures.raceLoadMs = Math.round((await page.evaluate((m) => window.kestro.modeTimes[m].ms, GameMode.Race)) - levelTapped);
  await waitFor(page, 'the green light', 30, () => window.kestro.raceTime() > 0.05);

  // The gas pad by its key, held 4 s: frames, race time and the truck go on.
  const sample = () => page.evaluate(() => ({ t: window.kestro.raceTime(), truck: window.kestro.truck(),
    frames: window.kestro.frames(), work: window.kestro.frameWorkMs(), now: performance.now() }));
  const before = await sample();
  await page.keyboard.down('ArrowUp');
  await sleep(4000);
  const after = await sample();
  await checkRaceLayout(page, 'desktop mid-race');
  await shoot(page, 'desktop-1280x800-race');
  const picture = await pictureStats(page);
  await page.keyboard.up('ArrowUp');
  const frames = after.frames - before.frames;
  Object.assign(figures, { raceFrames: frames, frameWorkMs: +((after.work - before.work) / Math.max(frames, 1)).toFixed(2),
    frameIntervalMs: +((after.now - before.now) / Math.max(frames, 1)).toFixed(2), raceSeconds: +(after.t - before.t).toFixed(2),
    truckMoved: +(after.truck.x - before.truck.x).toFixed(1), screenshotColours: picture.colours });
  log(`gas held 4 s: ${frames} frames, race time +${figures.raceSeconds} s, truck +${figures.truckMoved} in x`);
  if (frames < 20) fail(`only ${frames} frames drawn in 4 s of racing`);
  if (!(figures.raceSeconds > 1)) fail(`the race time did not run (+${figures.raceSeconds} s)`);
  if (!(figures.truckMoved > 20)) fail(`the truck did not drive on (moved ${figures.truckMoved} in x)`);
  if (picture.colours < 16 || picture.largestShare > 0.9) fail('the screenshot is blank');

  // A resize mid-race: the HUD and the pads follow, at twice the pixels per CSS pixel too.
  await page.setViewport({ width: 1000, height: 560, deviceScaleFactor: 2, hasTouch: true });
  const resized = await waitFor(page, 'the view to follow the window', 10, () => {
    const v = window.kestro.view();
    return v.width === 1000 && v.height === 560 && v.scale === 2 && v.canvasWidth === 2000 && v.canvasHeight === 1120 && v;
  });
  await sleep(300);
  await checkRaceLayout(page, 'resized mid-race');
  await shoot(page, 'desktop-resized-1000x560-race');
  log(`resized mid-race: ${JSON.stringify(resized)}`);

  // Hidden page: the game goes to the background and saves; shown again, the race waits behind
  // the pause column.
  const savesBefore = await page.evaluate(() => window.kestro.saves());
  await page.evaluate(() => window.kestro.setHidden(true));
  await sleep(500);
  const hidden = await page.evaluate(() => window.kestro.frames());
  await sleep(500);
  if ((await page.evaluate(() => window.kestro.frames())) !== hidden) fail('frames went on while the page was hidden');
  await waitFor(page, 'the save to IndexedDB', 10, (n) => window.kestro.saves() > n, savesBefore);
  await page.evaluate(() => window.kestro.setHidden(false));
  await waitFor(page, 'frames after showing the page', 10, (n) => window.kestro.frames() > n + 10, hidden);
  if (!(await page.evaluate(() => window.kestro.paused()))) fail('the race went on after the page came back');
  await sleep(500);
  await layoutFaults(page, 'the pause column after the page came back');
  await shoot(page, 'desktop-back-paused');
  // In a race Esc resumes and pauses again.
  await page.keyboard.press('Escape');
  await waitFor(page, 'the race on after Esc', 5, () => !window.kestro.paused());
  await page.keyboard.press('Escape');
  await waitFor(page, 'the race paused by Esc', 5, () => window.kestro.paused());

  // A second tab of the game: it plays, says it does not save, and never pushes its folder.
  const second = await context.newPage();
  await second.setViewport(view);
  await startScreen(second, url, 'a second tab');
  const other = await second.evaluate(() => ({ readOnly: !!window.kestro.readOnly,
    notice: getComputedStyle(document.getElementById('notice')).display }));
  if (!other.readOnly || other.notice === 'none') fail(`the second tab does not say it plays without saving (${JSON.stringify(other)})`);
  await second.evaluate(() => window.kestro.setHidden(true));
  await sleep(800);
  if ((await second.evaluate(() => window.kestro.saves())) !== 0) fail('the second tab pushed its folder to IndexedDB');
  if (await page.evaluate(() => !!window.kestro.readOnly)) fail('the first tab lost the save');
  await shoot(second, 'desktop-second-tab');
  await second.close();
  log('a second tab plays without saving');

  // A new visit finds the progress where the game left it, and needs no network at all: the
  // worker answers from the cache.
  await page.setViewport(view);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, 'the files in the offline cache', 20, async () => {
    const names = await caches.keys();
    const cache = names.length && await caches.open(names[0]);
    return cache && (await cache.keys()).length >= 7;
  });
  await page.setOfflineMode(true);
  wire.bytes = 0;
  const again = await startScreen(page, url, 'the second visit, offline');
  const kept = await page.evaluate(() => window.kestro.savedFiles());
  if (!kept.some((file) => file.endsWith('/KestroGameStats'))) fail('the player data file was not kept over a reload');
  figures.secondVisit = { ...again, wireBytes: wire.bytes };
  log(`second visit offline: start screen after ${again.startScreenMs} ms, ${wire.bytes} bytes on the wire`);
  await page.setOfflineMode(false);
  if (errors.length) fail(`the page reported errors: ${errors.join(' | ')}`);
  await context.close();
}

async function phone(browser, url, figures) {
  const landscape = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
  const upright = { ...landscape, width: 390, height: 844 };
  const { page, context, wire, errors } = await openPage(browser, landscape);
  log('phone 844x390 at density 3');
  const start = await startScreen(page, url, 'phone');
  figures.phoneFirstVisit = { ...start, wireBytes: wire.bytes };
  log(`start screen after ${start.startScreenMs} ms, ${(wire.bytes / 1e6).toFixed(2)} MB on the wire`);
  const view = await page.evaluate(() => window.kestro.view());
  if (view.width !== 844 || view.height !== 390 || view.canvasWidth !== 1688)
    fail(`the phone is laid out in CSS pixels with a canvas of two pixels per CSS pixel, not ${JSON.stringify(view)}`);
  await layoutFaults(page, 'phone start screen');
  await shoot(page, 'phone-844x390-start');
  await toTheRace(page, 'touch');
  // The race's frame rate on the phone's canvas (two pixels per CSS pixel), gas held.
  await page.keyboard.down('ArrowUp');
  const before = await page.evaluate(() => ({ frames: window.kestro.frames(), work: window.kestro.frameWorkMs(),
    now: performance.now(), truck: window.kestro.truck() }));
  await sleep(2000);
  const after = await page.evaluate(() => ({ frames: window.kestro.frames(), work: window.kestro.frameWorkMs(), now: performance.now() }));
  // Mid-race: past the start light.
  await waitFor(page, 'the truck past the start', 60, (x) => window.kestro.truck().x > x + 3000, before.truck.x);
  await page.keyboard.up('ArrowUp');
  const frames = after.frames - before.frames;
  figures.phoneRace = { fps: +(1000 * frames / (after.now - before.now)).toFixed(1),
    frameWorkMs: +((after.work - before.work) / Math.max(frames, 1)).toFixed(2) };
  log(`phone race: ${figures.phoneRace.fps} frames a second, ${figures.phoneRace.frameWorkMs} ms of work each`);
  await checkRaceLayout(page, 'phone mid-race');
  await shoot(page, 'phone-844x390-race');

  // Upright mid-race: the note to turn the phone over a paused race; turned back, all in place.
  await page.setViewport(upright);
  await waitFor(page, 'the note to turn the phone', 5, () => getComputedStyle(document.getElementById('turn')).display !== 'none');
  await waitFor(page, 'the race paused upright', 5, () => window.kestro.paused());
  await shoot(page, 'phone-upright-mid-race');
  await page.setViewport(landscape);
  await waitFor(page, 'the note gone', 5, () => getComputedStyle(document.getElementById('turn')).display === 'none');
  await sleep(600);
  await layoutFaults(page, 'phone turned back, paused');
  await shoot(page, 'phone-turned-back-paused');
  await tap(page, 'play', 'touch');
  await waitFor(page, 'the race on again', 5, () => !window.kestro.paused());
  await sleep(300);
  await checkRaceLayout(page, 'phone turned back, racing');
  if (errors.length) fail(`the phone page reported errors: ${errors.join(' | ')}`);
  await context.close();

  // Opened upright, then turned: the start screen as if opened in landscape.
  const opened = await openPage(browser, upright);
  log('phone opened upright at 390x844');
  await opened.page.goto(url, { waitUntil: 'load' });
  await waitFor(opened.page, 'the start screen upright', 90, (m) => window.kestro.failed || window.kestro.modeTimes[m], GameMode.MainMenu);
  if (await opened.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display) === 'none')
    fail('an upright phone is not asked to turn');
  await shoot(opened.page, 'phone-390x844-upright');
  await opened.page.setViewport(landscape);
  await sleep(1200);
  await layoutFaults(opened.page, 'phone opened upright, turned');
  await buttonCentre(opened.page, 'play', 5);
  await shoot(opened.page, 'phone-390x844-turned');
  await opened.context.close();
}

// A leaderboard service at the page's origin, as scripts/web.sh serve runs it: its first answer to
// a post is "busy", then it takes runs. It has a list for the first track.
function fakeBoard() {
  const board = { posts: [], busy: 1, reads: [] };
  const entries = [{ rank: 1, player: 'Skyler', truck: 1, raceTime: 38.417, runId: 5, date: '2027-01-02T10:00:00Z' },
    { rank: 2, player: 'mud.bath', truck: 2, raceTime: 39.5, runId: 6, date: '2027-01-03T10:00:00Z' }];
  const json = (response, status, body, headers = {}) =>
    response.writeHead(status, { 'Content-Type': 'application/json', ...headers }).end(JSON.stringify(body));
  board.handle = (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (url.pathname === '/health') return json(response, 200, { ok: true, schema: 1 }), true;
    if (url.pathname === '/runs' && request.method === 'POST') {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        if (board.busy-- > 0) return json(response, 503, { error: 'busy' }, { 'Retry-After': '1' });
        board.posts.push(JSON.parse(body));
        json(response, 201, { id: 9, world: '0_0', truck: 1, raceTime: 40, rank: 3, personalBest: true });
      });
      return true;
    }
    const track = url.pathname.match(/^\/tracks\/([0-9_]+)\/(top|rank)$/);
    if (track) {
      board.reads.push(`${track[2]} ${track[1]} ${url.searchParams.get('player') || ''}`);
      if (track[2] === 'rank') return json(response, 404, { error: 'no run', of: 2 }), true;
      return json(response, 200, { world: track[1], entries: track[1] === '0_0' ? entries : [] }), true;
    }
    return false;
  };
  return board;
}

// The page and a board at one origin: a kept run waits in the page's outbox while the board is
// busy and is posted under the name and key the page made; the leaderboard button shows the list.
async function boardClient(browser) {
  const board = fakeBoard();
  const server = await serve(root, new Set(), board.handle);
  const { page, context, errors } = await openPage(browser, { width: 1280, height: 800, deviceScaleFactor: 1 });
  await startScreen(page, `http://127.0.0.1:${server.address().port}/kestro.html`, 'with a board');
  const run = [75, 82, 85, 78, 2, 0, 255, 62, 63];
  await page.evaluate((bytes) => Module.kestroBoard.submit(new Uint8Array(bytes)), run);
  for (let i = 0; i < 100 && board.busy > 0; ++i) await sleep(100);
  if (board.busy > 0 || (await page.evaluate(() => Module.kestroBoard.waiting())) !== 1)
    fail('the run did not wait in the outbox while the board was busy');
  // Back online: the outbox is tried at once.
  await page.evaluate(() => window.dispatchEvent(new Event('online')));
  await waitFor(page, 'the run to be posted', 20, () => Module.kestroBoard.waiting() === 0);
  const post = board.posts[0];
  if (board.posts.length !== 1 || !/^Driver[0-9]{4}$/.test(post.player) || !/^[A-Za-z0-9_-]{43}$/.test(post.key) ||
      Buffer.from(post.run, 'base64url').toString('hex') !== Buffer.from(run).toString('hex'))
    fail(`the page posted ${JSON.stringify(board.posts)}`);
  const kept = await page.evaluate(() => [localStorage.getItem('kestroBoardPlayer'), localStorage.getItem('kestroBoardKey')]);
  if (kept[0] !== post.player || kept[1] !== post.key) fail('the board name and key are not the ones kept');

  await tap(page, 'leaderBoards', 'mouse');
  const shown = await waitFor(page, 'the board\'s list', 20, () => {
    const names = window.kestro.layout().items.map((i) => i.name);
    return names.includes('Skyler') && names.includes('mud.bath') ? names : null;
  });
  if (!board.reads.includes(`rank 0_0 ${post.player}`)) fail(`the page asked the board ${JSON.stringify(board.reads)}`);
  await layoutFaults(page, 'the leaderboard');
  await shoot(page, 'desktop-1280x800-leaderboard');
  log(`board: a run posted after one busy answer as ${post.player}; the list shows ${shown.filter((n) => /Skyler|mud/.test(n)).join(', ')}`);
  if (errors.length) fail(`the page with a board: ${errors.join('; ')}`);
  await context.close();
  server.close();
}

// A data file that does not come: the page says so and offers to try again.
async function missingFile(browser, url) {
  const packed = JSON.parse(fs.readFileSync(path.join(root, 'kestro.html'), 'utf8').match(/var files = (\{.*\});/)[1]);
  const server = await serve(root, new Set([packed.sd.data, packed.hd.data]));
  const { page, context } = await openPage(browser, { width: 1280, height: 800 });
  await page.goto(`http://127.0.0.1:${server.address().port}/kestro.html`, { waitUntil: 'load' });
  const shown = await waitFor(page, 'the error for a missing file', 20, () => {
    const failed = document.getElementById('failed');
    return getComputedStyle(failed).display !== 'none' && document.getElementById('retry').offsetParent !== null &&
      getComputedStyle(document.getElementById('loading')).display === 'none' && document.getElementById('failure').textContent;
  });
  log(`missing data file: "${shown}"`);
  await shoot(page, 'missing-data-file');
  await context.close();
  server.close();
}

// kestro.html#run=...: the browser's own run is raced, other runs are refused with the reason.
async function runLinks(browser, url) {
  const assets = path.resolve(root, '..', 'default', 'assets');
  const recorded = path.join(os.tmpdir(), `kestro-link-${process.pid}.run`);
  execFileSync('node', [path.join(root, 'kestro-runcheck.js'), assets, 'record', '0_0', '1', 'autopilot', recorded]);
  const own = fs.readFileSync(recorded);
  fs.unlinkSync(recorded);
  const linkOf = (bytes) => `${url}#run=${bytes.toString('base64url')}`;
  const { page, context, errors } = await openPage(browser, { width: 1280, height: 800 });
  await page.goto(linkOf(own), { waitUntil: 'load' });
  await waitFor(page, 'the race against the linked run', 90, (m) => window.kestro.failed ||
    (window.kestro.ready && window.kestro.mode() === m && window.kestro.runOpponent() === '0_0'), GameMode.Race);
  if (await page.evaluate(() => location.hash)) fail('the run stays in the address after the start');
  await waitFor(page, 'the green light against the run', 30, () => window.kestro.raceTime() > 1);
  await shoot(page, 'link-race-against');
  log('a run link of the browser build opens its race with the run as the opponent');

  // A link put in the address of the running page: the page starts again with it.
  const desktopRun = fs.readFileSync(path.join(assets, 'comp-0_0-10.run'));
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }),
    page.evaluate((hash) => { location.hash = hash; }, `run=${desktopRun.toString('base64url')}`)]);
  const refused = await waitFor(page, 'the notice for a desktop run', 90, (m) => window.kestro.ready &&
    window.kestro.mode() === m && window.kestro.notice(), GameMode.MainMenu);
  if (!/cannot be raced: it was made by another build of the game \(x86_64-glibc\)/.test(refused)) fail(`a desktop run's link says "${refused}"`);
  await shoot(page, 'link-desktop-run-refused');
  await page.goto(`${url}#run=not*base64`, { waitUntil: 'load' });
  const damaged = await waitFor(page, 'the notice for a damaged link', 90, (m) => window.kestro.ready &&
    window.kestro.mode() === m && window.kestro.notice(), GameMode.MainMenu);
  if (!/holds no run/.test(damaged)) fail(`a damaged link says "${damaged}"`);
  log(`refused links: "${refused.slice(0, 60)}...", "${damaged}"`);

  // Where the clipboard says no, the link is shown to be copied by hand.
  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new Error('denied'));
    Module.onKestroRunLink('kestro.html#run=QUJD');
  });
  const shown = await waitFor(page, 'the link shown', 10, () =>
    getComputedStyle(document.getElementById('share')).display !== 'none' && document.getElementById('shareLink').value);
  if (!shown.endsWith('/kestro.html#run=QUJD')) fail(`the shown link is ${shown}`);
  await shoot(page, 'link-shown-to-copy');
  if (errors.length) fail(`the run links reported errors: ${errors.join(' | ')}`);
  await context.close();
}

function pageSize(folder) {
  const html = fs.readFileSync(path.join(folder, 'kestro.html'), 'utf8');
  const packed = JSON.parse(html.match(/var files = (\{.*\});/)[1]);
  const gzip = (name) => zlib.gzipSync(fs.readFileSync(path.join(folder, name)), { level: 6 }).length;
  const base = gzip('kestro.html') + gzip(packed.js) + gzip(packed.wasm);
  return { sd: base + gzip(packed.sd.data) + gzip(packed.sd.loader), hd: base + gzip(packed.hd.data) + gzip(packed.hd.loader) };
}

async function main() {
  if (!fs.existsSync(path.join(root, 'kestro.html'))) fail(`${path.join(root, 'kestro.html')} is missing: run scripts/web.sh first`);
  const server = await serve(root, new Set());
  const url = `http://127.0.0.1:${server.address().port}/kestro.html`;
  const flags = ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required'];
  // Chromium's sandbox cannot start as root (CI containers); everywhere else it stays on.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags });
  const figures = { throttle };
  try {
    await desktop(browser, url, figures);
    await phone(browser, url, figures);
    await boardClient(browser);
    await missingFile(browser, url);
    await runLinks(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
  figures.gzipBytes = pageSize(root);
  log('passed');
  console.log(JSON.stringify(figures));
}

main().catch((error) => {
  console.error(`browser-test: FAILED: ${error.message}`);
  process.exit(1);
});
