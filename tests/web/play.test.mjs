// The web build in headless Chromium, played as a person would: from the main menu
// through the intro to level 1 of the first chapter, its stored solution played by
// taps at the cells' screen positions, the win panel, and the progress found again
// after a reload and after the tab is closed. Once with a mouse on a desktop-sized
// page, once at a phone's viewport with touch events only.
// Usage: node play.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]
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

function findChromium() {
  if (process.env.PRISMA_CHROMIUM) return process.env.PRISMA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return null;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

async function query(page, q) {
  return page.evaluate((question) => Module.prismaQuery(question), q);
}

async function scene(page) {
  try {
    return (await query(page, 'scene')).scene;
  } catch (e) {
    if (process.env.PRISMA_WEB_DEBUG) console.log('  scene query failed:', String(e).slice(0, 300));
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

const waitScene = (page, name, seconds = 30) =>
  waitFor(`scene ${name}`, seconds, async () => (await scene(page)) === name);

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
  const where = await waitFor(`${path} on screen`, 20, async () => {
    const l = await query(page, `locate ${path}`);
    return l.found && l.active && l.drawn ? l : null;
  });
  await tapAt(page, touch, where.x, where.y);
}

async function tapCentre(page, touch) {
  const size = page.viewport();
  await tapAt(page, touch, size.width / 2, size.height / 2);
}

const palette = ['', 'PaletteBleu', 'PaletteRouge', 'PaletteJaune', 'PaletteVert', 'PaletteBlanche'];

async function playFirstLevel(page, touch, label) {
  await waitScene(page, 'MainMenu', 90);
  check(true, `${label}: the main menu is drawn`);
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
  await sleep(2600);
  await tapObject(page, touch, 'BlueSquare');
  await waitScene(page, 'LevelSelection');
  // A greeting may cover the level page: its lines go by tap, as the intro's did.
  await sleep(2200);
  for (let i = 0; i < 20; i++) {
    const veil = await query(page, 'locate Voile_Bleu');
    if (!(veil.found && veil.active && veil.drawn)) break;
    await tapCentre(page, touch);
    await sleep(1200);
  }
  // A press while the greeting is still leaving is not taken: press again, as a player would.
  for (let i = 0; i < 10 && (await scene(page)) !== 'Game'; i++) {
    await sleep(1000);
    if ((await scene(page)) === 'Game') break;
    await tapObject(page, touch, 'CanvasLevels/Panel/ScrollView/Content/Levels/1');
    await sleep(1500);
    if (process.env.PRISMA_WEB_DEBUG) console.log('  veil', JSON.stringify(await query(page, 'locate Voile_Bleu')), JSON.stringify(await query(page, 'locate CanvasLevels/Panel/ScrollView/Content/Levels/1')));
  }
  await waitScene(page, 'Game');
  // The launch sign covers the grid until it has lifted.
  await waitFor('the launch sign to lift', 60, async () => {
    const sign = await query(page, 'locate CanvasQuitLevel');
    return !(sign.found && sign.active && sign.drawn);
  });
  await sleep(500);

  const solutions = JSON.parse(readFileSync(join(resourcesDir, 'SolA.json'), 'utf8'));
  for (const [cell, colourValue] of solutions.solutions[0]) {
    const colour = Number(colourValue);
    // Each move is tapped once the grid takes input again, as a player waits for it.
    await waitFor('the grid to take a move', 60, async () => (await query(page, 'values')).values['GameGrid.CanPlay']);
    await tapObject(page, touch, palette[colour]);
    await waitFor(`colour ${colour} picked`, 20, async () =>
      (await query(page, 'values')).values['PaletteButtons.ColorSelected'] === colour);
    await tapObject(page, touch, cell);
    await sleep(500);
    if (process.env.PRISMA_WEB_DEBUG) {
      console.log(JSON.stringify(await query(page, `locate ${cell}`)), JSON.stringify(await query(page, 'locate Grid')));
      await page.screenshot({ path: `/tmp/web-debug-${label}.png` });
    }
  }
  // The win is written when the level is won, then the win panel opens over the grid.
  const recorded = async () => {
    const record = (await query(page, 'stored AvancementTest')).value;
    return typeof record === 'string' && JSON.parse(record).Data[0] == 2;
  };
  const won = await waitFor('the win to be recorded', 60, recorded).catch(() => false);
  check(won, `${label}: the stored solution, tapped on screen, wins level 1 and the win is recorded`);
  const panel = await waitFor('the win panel', 30, async () => {
    const l = await query(page, 'locate CanvasQuit/GameWin/Bot/ButtonNextLvl');
    return l.found && l.active && l.drawn;
  }).catch(() => false);
  check(panel, `${label}: the win panel shows its next-level button`);
  await sleep(1200);
  return won;
}

async function flushed(page) {
  // The last write has reached IndexedDB once a flush started after it has finished.
  const before = await page.evaluate(() => Module.prismaFlushes);
  await waitFor('the stores flushed', 10, () =>
    page.evaluate((n) => Module.prismaFlushes > n && !Module.prismaFlushing, before),
  ).catch(() => false);
}

async function scenario(browser, base, { label, touch, viewport, shots }) {
  const context = await browser.createIncognitoBrowserContext();
  let page = await context.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  if (process.env.PRISMA_WEB_DEBUG) page.on('console', (m) => console.log(`  page: ${m.text()}`));
  await page.goto(`${base}index.html?data=fresh`);
  let won = false;
  try {
    won = await playFirstLevel(page, touch, label);
  } catch (e) {
    // What the player would have seen, for whoever reads the failure.
    await page.screenshot({ path: join(tmpdir(), `prismaloop-web-${label}-failure.png`) }).catch(() => {});
    throw e;
  }
  if (won) {
    if (shots) await page.screenshot({ path: join(shots, 'web-win.png') });
  }
  await flushed(page);

  // A reload keeps the progress: play now leads past the intro, to the map.
  if (process.env.PRISMA_WEB_DEBUG) console.log('  files before reload:', JSON.stringify(await page.evaluate(() => FS.readdir('/store/data/prismaloop').map((f) => [f, FS.stat('/store/data/prismaloop/' + f).size]))), await page.evaluate(() => Module.prismaFlushes));
  await page.goto(`${base}index.html`);
  await waitScene(page, 'MainMenu', 90);
  const kept = (await query(page, 'stored AvancementTest')).value;
  check(typeof kept === 'string' && JSON.parse(kept).Data[0] == 2, `${label}: the progress is kept after a reload`);
  await sleep(500);
  await tapObject(page, touch, 'PlayButton');
  const toMap = await waitScene(page, 'quartiers', 20).catch(() => false);
  check(toMap, `${label}: a player who has won a level goes straight to the map`);

  // A write the game made before the tab closed is there in a new tab.
  await page.close();
  page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(`${base}index.html`);
  await waitScene(page, 'MainMenu', 90);
  const again = (await query(page, 'stored AvancementTest')).value;
  check(typeof again === 'string' && JSON.parse(again).Data[0] == 2, `${label}: the progress is there in a new tab`);
  if (shots) {
    await tapObject(page, touch, 'PlayButton');
    await waitScene(page, 'quartiers', 20);
    await sleep(2600);
    await tapObject(page, touch, 'BlueSquare');
    await waitScene(page, 'LevelSelection');
    await sleep(2500);
    await tapObject(page, touch, 'CanvasLevels/Panel/ScrollView/Content/Levels/2');
    await waitScene(page, 'Game');
    await sleep(1800);
    await page.screenshot({ path: join(shots, 'web-level.png') });
  }
  check(errors.length === 0, `${label}: no script error on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  await context.close();
}

const chromium = findChromium();
if (!chromium) {
  console.error('play.test: no chromium on PATH (Debian package chromium); set PRISMA_CHROMIUM to its path');
  process.exit(1);
}
if (shotDir) mkdirSync(shotDir, { recursive: true });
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
const only = process.env.PRISMA_WEB_SCENARIO;  // "desktop" or "phone": one scenario only
try {
  if (only !== 'phone') await scenario(browser, base, {
    label: 'desktop',
    touch: false,
    viewport: { width: 540, height: 960 },
    shots: shotDir ? resolve(shotDir) : null,
  });
  if (only !== 'desktop') await scenario(browser, base, {
    label: 'phone',
    touch: true,
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    shots: null,
  });
} catch (e) {
  check(false, String(e.stack || e));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
