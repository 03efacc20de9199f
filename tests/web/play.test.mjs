// The web build in headless Chromium, played as a person would: from the main menu
// through the intro to level 1 of the first chapter, its stored solution played by
// taps at the cells' screen positions, the win panel, and the progress found again
// after a reload or in a new tab. Once with a mouse on a desktop-sized page, once at a
// phone's viewport with touch events only; then writes acknowledged on screen with the
// tab closed at once, found again in a new tab.
// Usage: node play.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]
// Environment: PRISMA_WEB_SCENARIO=desktop|phone|closing runs one scenario;
// PRISMA_WEB_DEBUG=1 prints the page's log and what each move left on screen;
// PRISMA_CHROMIUM names the browser. Ends with "N passed, N failed".
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from '../../web/serve.mjs';

const [buildDir, resourcesDir, shotDir] = process.argv.slice(2);
if (!buildDir || !resourcesDir) {
  console.error('usage: node play.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
const debug = !!process.env.PRISMA_WEB_DEBUG;

export function findChromium() {
  if (process.env.PRISMA_CHROMIUM) return process.env.PRISMA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return null;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
let passed = 0;
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) passed++;
  else failed++;
  return ok;
}

const query = (page, q) => page.evaluate((question) => Module.prismaQuery(question), q);

async function scene(page) {
  try {
    return (await query(page, 'scene')).scene;
  } catch (e) {
    if (debug) console.log('  scene query failed:', String(e).slice(0, 300));
    return null;
  }
}

async function waitFor(what, seconds, test) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const got = await test();
    if (got) return got;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const waitScene = (page, name, seconds = 60) =>
  waitFor(`scene ${name}`, seconds, async () => (await scene(page)) === name);

// Drawn, visible and not fading: what a player would take as on screen.
const shown = (l) => l.found && l.active && l.drawn && l.alpha > 0.5;

async function located(page, path, seconds = 30) {
  return waitFor(`${path} on screen`, seconds, async () => {
    const l = await query(page, `locate ${path}`);
    return shown(l) ? l : null;
  });
}

// A tap where the player sees the point: a touch on the phone, a click elsewhere.
async function tapAt(page, touch, x, y) {
  if (touch) {
    // Held for a few frames, as a finger is.
    await page.touchscreen.touchStart(x, y);
    await sleep(80);
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(x, y);
    await page.mouse.down();
    await sleep(40);
    await page.mouse.up();
  }
}

async function tapObject(page, touch, path) {
  const where = await located(page, path);
  await tapAt(page, touch, where.x, where.y);
}

async function tapCentre(page, touch) {
  const size = page.viewport();
  await tapAt(page, touch, size.width / 2, size.height / 2);
}

async function openGame(context, viewport, base, query = '') {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.prismaErrors = [];
  page.on('pageerror', (e) => page.prismaErrors.push(String(e)));
  if (debug) page.on('console', (m) => console.log(`  page: ${m.text()}`));
  await page.goto(`${base}index.html${query}`);
  await waitScene(page, 'MainMenu', 120);
  return page;
}

const palette = ['', 'PaletteBleu', 'PaletteRouge', 'PaletteJaune', 'PaletteVert', 'PaletteBlanche'];
const levelButton = (n) => `CanvasLevels/Panel/ScrollView/Content/Levels/${n}`;

// From the map's first chapter to a level of it, tapping through the greeting.
async function enterLevel(page, touch, n) {
  await located(page, 'BlueSquare');
  await sleep(1500);  // the map settles before it takes a press
  await tapObject(page, touch, 'BlueSquare');
  await waitScene(page, 'LevelSelection');
  // A greeting may cover the level page: its lines go by tap, as the intro's did.
  for (let i = 0; i < 30; i++) {
    await sleep(1200);
    if (!shown(await query(page, 'locate Voile_Bleu'))) break;
    await tapCentre(page, touch);
  }
  await located(page, levelButton(n));
  await sleep(600);
  await tapObject(page, touch, levelButton(n));
  await waitScene(page, 'Game');
  // The launch sign covers the screen until it has lifted and is gone.
  await waitFor('the launch sign to lift', 60, async () => !(await query(page, 'locate CanvasQuitLevel')).found);
  await waitFor('the grid to take a move', 60, async () => (await query(page, 'values')).values['GameGrid.CanPlay']);
}

const progressOf = (stored) => (typeof stored === 'string' ? JSON.parse(stored).Data : null);

async function playFirstLevel(page, touch, label, shots) {
  await sleep(500);
  await tapObject(page, touch, 'PlayButton');
  await waitScene(page, 'Interstitielle');
  // The intro's lines, one per tap at a reader's pace, then the chapter map.
  for (let i = 0; i < 40 && (await scene(page)) !== 'quartiers'; i++) {
    await sleep(1200);
    if ((await scene(page)) === 'quartiers') break;
    await tapCentre(page, touch);
  }
  await waitScene(page, 'quartiers');
  await enterLevel(page, touch, 1);
  if (shots) await page.screenshot({ path: join(shots, 'web-level.png') });

  const solutions = JSON.parse(readFileSync(join(resourcesDir, 'SolA.json'), 'utf8'));
  const moves = solutions.solutions[0];
  for (const [i, [cell, colourValue]] of moves.entries()) {
    const colour = Number(colourValue);
    // Each move is tapped once the grid takes input again, as a player waits for it.
    await waitFor('the grid to take a move', 60, async () => (await query(page, 'values')).values['GameGrid.CanPlay']);
    await tapObject(page, touch, palette[colour]);
    await waitFor(`colour ${colour} picked`, 20, async () =>
      (await query(page, 'values')).values['PaletteButtons.ColorSelected'] === colour);
    await tapObject(page, touch, cell);
    if (i + 1 < moves.length) {
      await waitFor(`move ${i + 1} taken`, 20, async () => (await query(page, 'values')).values['GameGrid.CanPlay'] === false);
    }
    if (debug) console.log('  move', i + 1, JSON.stringify(await query(page, `locate ${cell}`)));
  }
  // The win is stored, then the win panel opens over the grid: once its button is
  // drawn, the write has been acknowledged.
  const panel = await located(page, 'CanvasQuit/GameWin/Bot/ButtonNextLvl', 60).catch(() => null);
  check(!!panel, `${label}: the stored solution, tapped on screen, wins level 1 and the win panel shows its next-level button`);
  return !!panel;
}

async function scenario(browser, base, { label, touch, viewport, shots }) {
  const context = await browser.createIncognitoBrowserContext();
  let page = await openGame(context, viewport, base, '?data=fresh');
  check(true, `${label}: the main menu is drawn`);
  const errors = [];
  try {
    const won = await playFirstLevel(page, touch, label, shots);
    const stored = progressOf((await query(page, 'stored AvancementTest')).value);
    check(won && stored && stored[0] >= 2, `${label}: the win is recorded (${JSON.stringify(stored)})`);
    if (shots) {
      await sleep(1500);  // the panel's entrance has played
      await page.screenshot({ path: join(shots, 'web-win.png') });
    }
  } catch (e) {
    // What the player would have seen, for whoever reads the failure.
    const shot = join(tmpdir(), `prismaloop-web-${label}-failure.png`);
    await page.screenshot({ path: shot }).catch(() => {});
    console.log(`  (the page at the failure: ${shot})`);
    throw e;
  }

  // A reload keeps the progress: play now leads past the intro, to the map.
  await page.reload();
  await waitScene(page, 'MainMenu', 120);
  const kept = progressOf((await query(page, 'stored AvancementTest')).value);
  check(kept && kept[0] >= 2, `${label}: the progress is kept after a reload`);
  await sleep(500);
  await tapObject(page, touch, 'PlayButton');
  const toMap = await waitScene(page, 'quartiers', 30).catch(() => false);
  check(toMap, `${label}: a player who has won a level goes straight to the map`);
  // The next level is open.
  if (toMap) {
    const next = await enterLevel(page, touch, 2).then(() => true).catch(() => false);
    check(next, `${label}: level 2 opens after level 1 was won`);
  }
  errors.push(...page.prismaErrors);
  check(errors.length === 0, `${label}: no script error on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  await context.close();
}

// Writes acknowledged on screen, each followed at once by closing the tab: the sound
// switch's new look is drawn only after its write returned, and the win panel only
// after the win was stored. A new tab must find every one.
async function closing(browser, base) {
  const viewport = { width: 540, height: 960 };
  const context = await browser.createIncognitoBrowserContext();
  let page = await openGame(context, viewport, base, '?data=fresh');
  let expected = 'On';
  for (let round = 1; round <= 3; round++) {
    const before = (await query(page, 'stored Music')).value ?? 'On';
    check(before === expected, `closing, round ${round}: the sound switch reads ${expected} in a new tab (${before})`);
    expected = before === 'On' ? 'Off' : 'On';
    const look = expected === 'On' ? 'Sound_Not_Mute' : 'Sound_Mute';
    await sleep(300);
    await tapObject(page, false, 'ButtonSound');
    await waitFor(`the switch drawn ${expected}`, 20, async () => (await query(page, 'locate ButtonSound')).sprite === look);
    await page.close();
    page = await openGame(context, viewport, base);
  }
  const last = (await query(page, 'stored Music')).value;
  check(last === expected, `closing: the last switch (${expected}) is there after the tab was closed at once (${last})`);
  check((await query(page, 'locate ButtonSound')).sprite === (expected === 'On' ? 'Sound_Not_Mute' : 'Sound_Mute'),
        'closing: the switch is drawn as it was left');

  // The win, with the tab closed the moment its panel is drawn.
  if (await playFirstLevel(page, false, 'closing', null)) {
    await page.close();
    page = await openGame(context, viewport, base);
    const kept = progressOf((await query(page, 'stored AvancementTest')).value);
    check(kept && kept[0] >= 2, `closing: the win is there after the tab was closed as its panel showed (${JSON.stringify(kept)})`);
  }
  await context.close();
}

const chromium = findChromium();
if (!chromium) {
  console.error('play.test: no chromium on PATH (Debian package chromium); set PRISMA_CHROMIUM to its path');
  process.exit(1);
}
const shots = shotDir ? resolve(shotDir) : null;
if (shots) mkdirSync(shots, { recursive: true });
const server = await serve(resolve(buildDir), 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const profile = mkdtempSync(join(tmpdir(), 'prismaloop-chromium-'));
const args = [
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];
// Chromium refuses to start as root with its sandbox; users never run it so.
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: 'new', userDataDir: profile, args });
const only = process.env.PRISMA_WEB_SCENARIO;
const run = async (name, body) => {
  if (only && only !== name) return;
  const started = Date.now();
  try {
    await body();
  } catch (e) {
    check(false, `${name}: ${String(e.stack || e)}`);
  }
  console.log(`  (${name}: ${((Date.now() - started) / 1000).toFixed(1)} s)`);
};
try {
  await run('desktop', () => scenario(browser, base, { label: 'desktop', touch: false, viewport: { width: 540, height: 960 }, shots }));
  await run('phone', () => scenario(browser, base, {
    label: 'phone',
    touch: true,
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    shots: null,
  }));
  await run('closing', () => closing(browser, base));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
