// Figures of the web build, beside the desktop window's (bench_window): what the page
// downloads (raw, and as served: brotli and gzip siblings), the time from navigation to
// the first drawn frame and to a Play button that takes a tap (on a first visit and on
// a visit served from the browser's caches, also on a throttled phone: 4x slower CPU,
// 20 Mbit/s, 40 ms), and the renderer's main-thread time on an idle menu, an idle level
// and while a move plays out at a phone's viewport. Headless Chromium draws with its
// software rasteriser (SwiftShader) here, as the tests do; a phone's GPU draws faster.
// Usage: node bench.mjs BUILD_DIR [RUNS]   (a benchmark, not a test: it prints figures)
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  desktopViewport, enterLevel, openGame, phoneViewport, playMove, query, sleep, startBrowser, toMap,
} from './page_tools.mjs';

const [buildDir, runsText] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node bench.mjs BUILD_DIR [RUNS]');
  process.exit(2);
}
const runs = Number(runsText || 3);
const kb = (n) => (n === null ? '-' : `${(n / 1024).toFixed(0)} KiB`);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// What a first visit downloads: the files index.html names (an older build's folder has
// unhashed names).
const hashed = readdirSync(buildDir).filter((n) => /^(prismaloop|icon-[a-z0-9-]+)\.[0-9a-f]{12}\.[a-z0-9]+$/.test(n));
const names = ['index.html', ...(hashed.length ? hashed : ['prismaloop.js', 'prismaloop.wasm', 'prismaloop.data']),
               'settings.json', 'sw.js', 'manifest.webmanifest'].filter((n) => existsSync(join(buildDir, n)));
console.log('download (raw / gzip / brotli as served; "-": sent raw):');
const total = { raw: 0, served: 0 };
for (const name of names) {
  const size = (suffix) => (existsSync(join(buildDir, name + suffix)) ? readFileSync(join(buildDir, name + suffix)).length : null);
  const raw = size('');
  const gz = size('.gz');
  const br = size('.br');
  total.raw += raw;
  total.served += br ?? gz ?? raw;
  console.log(`  ${name.padEnd(36)} ${kb(raw).padStart(9)} ${kb(gz).padStart(9)} ${kb(br).padStart(9)}`);
}
console.log(`  ${'total (raw / as a brotli browser gets it)'.padEnd(36)} ${kb(total.raw).padStart(9)} ${kb(total.served).padStart(19)}`);

const session = await startBrowser(buildDir);
const { browser, base } = session;

// The renderer's main-thread busy time (CDP's TaskDuration, seconds) over `seconds` of
// wall time, with `during` started at its beginning; the frames the game painted
// (its own count: an animation-frame counter here would keep the page drawing), and,
// with `frameGaps`, the gaps between animation frames.
async function mainThread(page, seconds, { during = async () => {}, frameGaps = false } = {}) {
  const cdp = await page.target().createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  if (frameGaps)
    await page.evaluate(() => {
      const generation = (window.benchGeneration = (window.benchGeneration || 0) + 1);
      window.benchFrames = [];
      const tick = (t) => {
        if (generation !== window.benchGeneration) return;
        window.benchFrames.push(t);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
  const painted = () => page.evaluate(() => Module.prismaPainted || 0);
  const p0 = await painted();
  const t0 = await busy();
  const w0 = Date.now();
  await during();
  await sleep(Math.max(0, seconds * 1000 - (Date.now() - w0)));
  const t1 = await busy();
  const wall = (Date.now() - w0) / 1000;
  const p1 = await painted();
  const frames = frameGaps ? await page.evaluate(() => { window.benchGeneration++; return window.benchFrames.splice(0); }) : [];
  const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  await cdp.detach();
  return {
    load: (t1 - t0) / wall,
    painted: (p1 - p0) / wall,
    msPerFrame: p1 > p0 ? ((t1 - t0) * 1000) / (p1 - p0) : NaN,
    gapP50: gaps.length ? gaps[Math.floor(gaps.length * 0.5)] : NaN,
    gapP95: gaps.length ? gaps[Math.floor(gaps.length * 0.95)] : NaN,
  };
}

const show = (what, m) =>
  console.log(`  ${what.padEnd(28)} ${(m.load * 100).toFixed(1).padStart(5)} % of a core, ${m.painted.toFixed(0)} frames painted/s` +
              (Number.isNaN(m.msPerFrame) ? '' : `, ${m.msPerFrame.toFixed(2)} ms of main thread per painted frame`) +
              (Number.isNaN(m.gapP50) ? '' : ` (frame gap p50 ${m.gapP50.toFixed(1)} ms, p95 ${m.gapP95.toFixed(1)} ms)`));

// Milliseconds from the navigation's start to the first frame and to a Play button a
// tap would reach (drawn, usable, nothing covering it), in the page's own clock.
async function visit(page, search) {
  await page.goto(`${base}index.html${search}`);
  return page.waitForFunction(() => {
    if (!window.Module || !Module.prismaFirstFrameAt || !Module.calledRun) return false;
    const l = Module.prismaQuery('locate PlayButton');
    if (!(l.found && l.active && l.drawn && l.alpha > 0.99)) return false;
    const p = Module.prismaQuery(`press ${l.x} ${l.y}`);
    const play = p.control === 'PlayButton' || p.control.endsWith('/PlayButton');
    return play && p.interactable && !p.cover ? [Module.prismaFirstFrameAt, performance.now()] : false;
  }, { polling: 20, timeout: 120000 }).then((h) => h.jsonValue());
}

// A first visit (empty caches) and the visit after it (the worker's and the browser's
// caches), each `runs` times in a new profile; throttled like a mid-range phone or not.
async function loads(viewport, throttled) {
  const fresh = [];
  const cached = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.createIncognitoBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    const cdp = await page.target().createCDPSession();
    if (throttled) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 });
    }
    fresh.push(await visit(page, '?data=fresh'));
    // The worker keeps the build once the page has loaded: wait for it.
    // (An older build has none: `ready` would never settle.)
    await page.evaluate(async () => {
      if ('serviceWorker' in navigator && (await navigator.serviceWorker.getRegistration())) await navigator.serviceWorker.ready;
    }).catch(() => {});
    await sleep(throttled ? 3000 : 1000);
    cached.push(await visit(page, ''));
    await context.close();
  }
  const line = (what, xs) => `${what}: first frame ${median(xs.map((x) => x[0])).toFixed(0)} ms, Play tappable ` +
    `${median(xs.map((x) => x[1])).toFixed(0)} ms (median of ${runs}: ${xs.map((x) => x[1].toFixed(0)).join(', ')})`;
  console.log(`  ${line('first visit', fresh)}`);
  console.log(`  ${line('cached visit', cached)}`);
}

try {
  for (const [label, viewport] of [['desktop 540x960', desktopViewport], ['phone 390x844 @3', phoneViewport]]) {
    console.log(`${label}:`);
    await loads(viewport, false);
  }
  console.log('phone 390x844 @3, throttled (4x CPU, 20 Mbit/s, 40 ms):');
  await loads(phoneViewport, true);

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
  show('a move playing out (2 s)', await mainThread(page, 2, { during: () => playMove(page, touch, '0.0', 2), frameGaps: true }));
  const stored = (await query(page, 'stored AvancementTest')).value;
  console.log(`  (level 1 ${typeof stored === 'string' && JSON.parse(stored).Data[0] >= 2 ? 'won by the move' : 'NOT won: the move did not play'})`);
  await context.close();
} finally {
  await session.close();
}
