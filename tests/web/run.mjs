// The phone page in a real browser: Debian's chromium driven by
// playwright-core, against a loopback server started here. Every wait is on
// the game's own signals (its first frame, console answers), never a delay.
//
//   node tests/web/run.mjs [SITE_DIR]     (default build-web/site)
//
// BUSGAME_CHROMIUM names the browser when it is not `chromium` on PATH;
// BUSGAME_WEB_SHOTS the folder for the screenshots kept for people to look
// at (default build-web/shots).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, stat } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../../tools/web/serve.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const site = path.resolve(process.argv[2] || process.env.BUSGAME_WEB_SITE || path.join(root, 'build-web/site'));
const shots = path.resolve(process.env.BUSGAME_WEB_SHOTS || path.join(root, 'build-web/shots'));

function findChromium() {
  if (process.env.BUSGAME_CHROMIUM) return process.env.BUSGAME_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('which', [name], { encoding: 'utf8' }).trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set BUSGAME_CHROMIUM)');
}

// The phone: 844x390 CSS pixels at pixel ratio 2, touch.
const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

let server, browser, base;

before(async () => {
  for (const f of ['index.html', 'busgame.js', 'busgame.wasm', 'busgame.data'])
    await stat(path.join(site, f)).catch(() => { throw new Error(`${site}/${f} is missing: run scripts/build_web.sh`); });
  await mkdir(shots, { recursive: true });
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  await new Promise((r) => (server ? server.close(r) : r()));
});

// A page of a fresh phone context (its own saves), with its console errors
// collected, opened at `query`, once its first frame is drawn.
async function open(context, query = '') {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
  await page.goto(base + query);
  await page.evaluate(() => window.busgame.ready);
  return page;
}

const command = (page, line) => page.evaluate((l) => window.busgame.command(l), line);

// Runs `line` after every `frames` live frames until its answer is `want`.
async function until(page, line, want, { frames = 10, tries = 600 } = {}) {
  let last;
  for (let i = 0; i < tries; ++i) {
    last = await command(page, line);
    if (last === want) return;
    await command(page, `frames ${frames}`);
  }
  assert.fail(`'${line}' never answered '${want}' (last: '${last}')`);
}

// The centre of a UI element, in CSS pixels of the page.
async function centre(page, ref) {
  const answer = await command(page, `rect ${ref}`);
  const m = /^ok (\S+) (\S+) (\S+) (\S+)$/.exec(answer);
  assert.ok(m, `rect ${ref}: ${answer}`);
  const [x, y, w, h] = m.slice(1).map(Number);
  return { x: x + w / 2, y: y + h / 2 };
}

test('the canvas fills the phone screen at its pixel ratio', async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context, '?sw=0');
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, ratio: devicePixelRatio };
  });
  assert.deepEqual(size, { w: 1688, h: 780, cssW: 844, cssH: 390, ratio: 2 });
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('a touch on the consent button leads to the splash, and a reload skips the consent', async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context, '?sw=0');
  assert.equal(await command(page, 'scene'), 'ok Consent 0');
  const accept = await centre(page, '@acceptButton');
  await page.touchscreen.tap(accept.x, accept.y);
  await until(page, 'scene', 'ok Splash 1', { frames: 1, tries: 120 });
  await page.screenshot({ path: path.join(shots, 'phone-splash.png') });
  // The consent's answer is in the browser's storage before the page goes.
  await until(page, 'pref PPP', 'ok int 5', { frames: 1, tries: 10 });
  await page.evaluate(() => window.busgame.saved());

  await page.reload();
  await page.evaluate(() => window.busgame.ready);
  assert.equal(await command(page, 'pref PPP'), 'ok int 5');
  await until(page, 'scene', 'ok Splash 1', { frames: 1, tries: 120 });
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('a pedal held by touch moves the bus while a second finger turns the wheel', async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context, '?sw=0&scene=Mode1&ads=none');
  await until(page, 'active @drivingControls', 'ok true', { frames: 30, tries: 100 });
  const bus = 'GamePlayeBusss.Playerbus[0]';
  const start = (await command(page, `position ${bus}`)).split(' ').slice(1).map(Number);
  const gas = await centre(page, '@gasPedal');
  const wheel = await centre(page, '@steeringWheel');
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
  await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }, { x: wheel.x, y: wheel.y - 40, id: 2 }]);
  await touch('touchMove', [{ x: gas.x, y: gas.y, id: 1 }, { x: wheel.x + 60, y: wheel.y - 30, id: 2 }]);
  await command(page, 'frames 90');
  await page.screenshot({ path: path.join(shots, 'phone-mode1-driving.png') });
  await touch('touchEnd', []);
  const end = (await command(page, `position ${bus}`)).split(' ').slice(1).map(Number);
  const moved = Math.hypot(end[0] - start[0], end[2] - start[2]);
  assert.ok(moved > 1, `the bus moved ${moved.toFixed(2)} m with the pedal held`);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('once the phone reports its tilt, TILT shows and turning the phone steers the bus', async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context, '?sw=0&scene=Mode1&ads=none');
  await until(page, 'active @drivingControls', 'ok true', { frames: 30, tries: 100 });
  assert.equal(await page.evaluate(() => screen.orientation.angle), 90);  // held sideways, landscape-primary
  // No reading yet: no tilt choice.
  assert.equal(await command(page, 'active GamePlayeBusss.TiltButton'), 'ok false');
  assert.equal(await command(page, 'call GamePlayeBusss.Tilt'), 'ok');
  assert.equal(await command(page, 'controls'), 'ok scheme=wheel');
  // The phone upright in landscape-primary, turned 15 degrees to the right:
  // its top (on the left) raised.
  const cdp = await context.newCDPSession(page);
  await cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, beta: 15, gamma: -90 });
  await until(page, 'active GamePlayeBusss.TiltButton', 'ok true', { frames: 1, tries: 120 });
  assert.equal(await command(page, 'call GamePlayeBusss.Tilt'), 'ok');
  assert.equal(await command(page, 'controls'), 'ok scheme=tilt');
  assert.equal(await command(page, 'pref TiltSteering'), 'ok int 1');
  await command(page, 'frames 1');
  assert.equal(await command(page, 'active @wheelPanel'), 'ok false');
  assert.equal(await command(page, 'active @steerButtons'), 'ok false');
  const bus = 'GamePlayeBusss.Playerbus[0]';
  const yaw = async () => Number((await command(page, `rotation ${bus}`)).split(' ')[2]);
  const before = await yaw();
  const gas = await centre(page, '@gasPedal');
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: gas.x, y: gas.y, id: 1 }]);
  await command(page, 'frames 240');
  await touch('touchEnd', []);
  const turned = ((await yaw()) - before + 540) % 360 - 180;
  assert.ok(turned > 3, `the bus turned ${turned.toFixed(1)} degrees to the right`);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('the autopilot plays a level to its completion in the page', { timeout: 15 * 60 * 1000 }, async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context, '?sw=0&scene=Mode1&ads=none&autopilot=1');
  await until(page, 'pref TotalCash', 'ok int 500', { frames: 60, tries: 6000 });
  await page.screenshot({ path: path.join(shots, 'phone-mode1-complete.png') });
  const stats = await page.evaluate(() => window.busgame.stats());
  console.log(`# level complete after ${stats.frames} frames: median ${stats.median_ms} ms, p95 ${stats.p95_ms} ms, ` +
              `first frame ${stats.first_frame_ms.toFixed(0)} ms`);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('after the first visit the game starts with no network', async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context, '');
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The copy is complete once every file is in it.
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    if (!names.length) return false;
    const c = await caches.open(names[0]);
    return (await c.keys()).length >= 8;
  });
  await context.setOffline(true);
  await page.reload();
  await page.evaluate(() => window.busgame.ready);
  assert.equal(await command(page, 'scene'), 'ok Consent 0');
  await context.close();
});

test('a second tab waits for the first instead of writing over its saves', async () => {
  const context = await browser.newContext(PHONE);
  const first = await open(context, '?sw=0');
  const second = await context.newPage();
  await second.goto(base + '?sw=0');
  await second.waitForSelector('#problem:not(.hidden)');
  assert.match(await second.textContent('#problem'), /already open/);
  await first.close();
  await second.evaluate(() => window.busgame.ready);
  assert.equal(await command(second, 'scene'), 'ok Consent 0');
  await context.close();
});
