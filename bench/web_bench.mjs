// The phone page's figures in headless chromium with software WebGL, as a
// phone (844x390 CSS pixels, pixel ratio 2, touch):
//  - first_frame_ms: from the page's load to the first drawn frame (median of runs);
//  - over SECONDS of Mode 1 with the autopilot driving: each frame's own work
//    (median, p95) and the time between the browser's frames (median, p95);
//  - the download: wasm + js + data, gzipped.
//
//   node bench/web_bench.mjs [SITE_DIR] [SECONDS] [RUNS]
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { serve } from '../tools/web/serve.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
const seconds = Number(process.argv[3] || 30);
const runs = Number(process.argv[4] || 3);
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const pct = (v, p) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(p * (s.length - 1)))]; };

const chromiumPath = process.env.BUSGAME_CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
const server = await serve(site);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: chromiumPath, headless: true,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const first = [], work50 = [], work95 = [], gap50 = [], gap95 = [];
for (let r = 0; r < runs; ++r) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(base + '?sw=0&scene=Mode1&ads=none&autopilot=1');
  await page.evaluate(() => window.busgame.ready);
  first.push((await page.evaluate(() => window.busgame.stats())).first_frame_ms);
  // The level's intro ends and the bus drives; then the measured stretch.
  await page.evaluate(() => window.busgame.command('wait 8'));
  const gaps = await page.evaluate((ms) => new Promise((resolve) => {
    window.busgame.resetStats();
    const out = [];
    let last = 0;
    const t0 = performance.now();
    const tick = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (t - t0 < ms) requestAnimationFrame(tick); else resolve(out);
    };
    requestAnimationFrame(tick);
  }), seconds * 1000);
  const s = await page.evaluate(() => window.busgame.stats());
  work50.push(s.median_ms); work95.push(s.p95_ms);
  gap50.push(median(gaps)); gap95.push(pct(gaps, 0.95));
  await context.close();
}
await browser.close();
server.close();

const gz = (f) => gzipSync(readFileSync(path.join(site, f)), { level: 9 }).length;
const download = gz('busgame.wasm') + gz('busgame.js') + gz('busgame.data');
const f = (x) => x.toFixed(1);
console.log(`first_frame_ms=${f(median(first))} frame_work_median_ms=${f(median(work50))} frame_work_p95_ms=${f(median(work95))} ` +
            `frame_gap_median_ms=${f(median(gap50))} frame_gap_p95_ms=${f(median(gap95))} download_gz_kib=${(download / 1024).toFixed(0)} ` +
            `(medians of ${runs} runs, ${seconds} s of Mode 1 each)`);
