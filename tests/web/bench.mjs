// Figures of the web build, beside the desktop window's (bench_window): what the page
// downloads (raw, gzip and brotli), the time from navigation to the first drawn frame,
// and the browser's main-thread time on an idle menu, an idle level and while a move
// plays out at a phone's viewport. Headless Chromium draws with its software
// rasteriser (SwiftShader) here, as the tests do; a phone's GPU draws faster.
// Usage: node bench.mjs BUILD_DIR [RUNS]   (a benchmark, not a test: it prints figures)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import {
  desktopViewport, enterLevel, openGame, phoneViewport, playMove, query, sleep, startBrowser, toMap, waitFor,
} from './page_tools.mjs';

const [buildDir, runsText] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node bench.mjs BUILD_DIR [RUNS]');
  process.exit(2);
}
const runs = Number(runsText || 3);
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// What a first visit downloads.
console.log('download (raw / gzip -9 / brotli 11):');
const total = { raw: 0, gz: 0, br: 0 };
for (const name of ['index.html', 'prismaloop.js', 'prismaloop.wasm', 'prismaloop.data', 'settings.json']) {
  const bytes = readFileSync(join(buildDir, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  total.raw += bytes.length;
  total.gz += gz;
  total.br += br;
  console.log(`  ${name.padEnd(16)} ${kb(bytes.length).padStart(9)} ${kb(gz).padStart(9)} ${kb(br).padStart(9)}`);
}
console.log(`  ${'total'.padEnd(16)} ${kb(total.raw).padStart(9)} ${kb(total.gz).padStart(9)} ${kb(total.br).padStart(9)}`);

const session = await startBrowser(buildDir);
const { browser, base } = session;

// The renderer's main-thread busy time (CDP's TaskDuration, seconds) and the page's
// animation frames over `seconds` of wall time, with `during` started at its beginning.
async function mainThread(page, seconds, during = async () => {}) {
  const cdp = await page.target().createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await page.evaluate(() => {
    // One counting loop at a time: a later measure stops the earlier one.
    const generation = (window.benchGeneration = (window.benchGeneration || 0) + 1);
    window.benchFrames = [];
    const tick = (t) => {
      if (generation !== window.benchGeneration) return;
      window.benchFrames.push(t);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const t0 = await busy();
  const w0 = Date.now();
  await during();
  await sleep(Math.max(0, seconds * 1000 - (Date.now() - w0)));
  const t1 = await busy();
  const wall = (Date.now() - w0) / 1000;
  const frames = await page.evaluate(() => window.benchFrames.splice(0));
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  await cdp.detach();
  return {
    load: (t1 - t0) / wall,
    msPerFrame: ((t1 - t0) * 1000) / Math.max(1, frames.length),
    fps: frames.length / wall,
    gapP50: gaps.length ? gaps[Math.floor(gaps.length * 0.5)] : NaN,
    gapP95: gaps.length ? gaps[Math.floor(gaps.length * 0.95)] : NaN,
  };
}

const show = (what, m) =>
  console.log(`  ${what.padEnd(34)} ${(m.load * 100).toFixed(1).padStart(5)} % of a core, ` +
              `${m.msPerFrame.toFixed(2)} ms/frame, ${m.fps.toFixed(0)} frames/s (frame gap p50 ${m.gapP50.toFixed(1)} ms, p95 ${m.gapP95.toFixed(1)} ms)`);

try {
  for (const [label, viewport] of [['desktop 540x960', desktopViewport], ['phone 390x844 @3', phoneViewport]]) {
    const firstFrame = [];
    const menu = [];
    for (let i = 0; i < runs; i++) {
      const context = await browser.createIncognitoBrowserContext();
      const page = await openGame(context, viewport, base, '?data=fresh');
      await waitFor('the first frame', 60, () => page.evaluate(() => Module.prismaFirstFrameAt));
      firstFrame.push(await page.evaluate(() => Module.prismaFirstFrameAt));
      menu.push(await page.evaluate(() => performance.now()));
      await context.close();
    }
    const canvas = await (async () => {
      const context = await browser.createIncognitoBrowserContext();
      const page = await openGame(context, viewport, base, '?data=fresh');
      const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      await context.close();
      return size;
    })();
    console.log(`${label} (canvas ${canvas[0]}x${canvas[1]} pixels):`);
    console.log(`  navigation to first frame: median ${median(firstFrame).toFixed(0)} ms of ${runs} (${firstFrame.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`  navigation to the main menu answering: median ${median(menu).toFixed(0)} ms`);
  }

  // The three loads bench_window measures on the desktop, at the phone's viewport.
  console.log('phone 390x844 @3, main thread:');
  const touch = true;
  const context = await browser.createIncognitoBrowserContext();
  const page = await openGame(context, phoneViewport, base, '?data=fresh');
  await sleep(3000);
  show('idle main menu (5 s)', await mainThread(page, 5));
  await toMap(page, touch);
  await enterLevel(page, touch, 1);
  await sleep(3000);
  show('idle level (5 s)', await mainThread(page, 5));
  // Level 1's move: red on the cell 0.0, measured from the cell's tap over 2 s.
  show('a move playing out (2 s)', await mainThread(page, 2, () => playMove(page, touch, '0.0', 2)));
  const stored = (await query(page, 'stored AvancementTest')).value;
  console.log(`  (level 1 ${typeof stored === 'string' && JSON.parse(stored).Data[0] >= 2 ? 'won by the move' : 'NOT won: the move did not play'})`);
  await context.close();
} finally {
  await session.close();
}
