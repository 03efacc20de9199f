// Driving the web build in headless Chromium as a player does, for its test and its
// benchmark: the browser, the game's page queries (Module.prismaQuery), waits, and
// taps at what is drawn.
import puppeteer from 'puppeteer-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from '../../web/serve.mjs';

export const debug = !!process.env.PRISMA_WEB_DEBUG;
export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export const desktopViewport = { width: 540, height: 960 };
export const phoneViewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.PRISMA_CHROMIUM) return process.env.PRISMA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  return null;
}

// The built page served on a loopback port and a headless browser with a profile of
// its own; close() ends both.
export async function startBrowser(buildDir) {
  const chromium = findChromium();
  if (!chromium) throw new Error('no chromium on PATH (Debian package chromium); set PRISMA_CHROMIUM to its path');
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
  return {
    browser,
    base,
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export const query = (page, q) => page.evaluate((question) => Module.prismaQuery(question), q);

export async function scene(page) {
  try {
    return (await query(page, 'scene')).scene;
  } catch (e) {
    if (debug) console.log('  scene query failed:', String(e).slice(0, 300));
    return null;
  }
}

export async function waitFor(what, seconds, test) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const got = await test();
    if (got) return got;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

export const waitScene = (page, name, seconds = 60) =>
  waitFor(`scene ${name}`, seconds, async () => (await scene(page)) === name);

// Drawn, visible and not fading: what a player would take as on screen.
export const shown = (l) => l.found && l.active && l.drawn && l.alpha > 0.5;

export async function located(page, path, seconds = 30) {
  return waitFor(`${path} on screen`, seconds, async () => {
    const l = await query(page, `locate ${path}`);
    return shown(l) ? l : null;
  });
}

// A tap where the player sees the point: a touch on the phone, a click elsewhere.
export async function tapAt(page, touch, x, y) {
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

export async function tapObject(page, touch, path) {
  const where = await located(page, path);
  await tapAt(page, touch, where.x, where.y);
}

export async function tapCentre(page, touch) {
  const size = page.viewport();
  await tapAt(page, touch, size.width / 2, size.height / 2);
}

// A new tab on the game, once its main menu is up. Script errors are collected in
// page.prismaErrors.
export async function openGame(context, viewport, base, search = '') {
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.prismaErrors = [];
  page.on('pageerror', (e) => page.prismaErrors.push(String(e)));
  if (debug) page.on('console', (m) => console.log(`  page: ${m.text()}`));
  await page.goto(`${base}index.html${search}`);
  await waitScene(page, 'MainMenu', 120);
  return page;
}

const levelButton = (n) => `CanvasLevels/Panel/ScrollView/Content/Levels/${n}`;

// From the title to the chapter map: play, then the intro's lines, one per tap at a
// reader's pace (a player who has won a level goes straight to the map).
export async function toMap(page, touch) {
  await sleep(500);
  await tapObject(page, touch, 'PlayButton');
  for (let i = 0; i < 40 && (await scene(page)) !== 'quartiers'; i++) {
    await sleep(1200);
    if ((await scene(page)) === 'quartiers') break;
    if ((await scene(page)) === 'Interstitielle') await tapCentre(page, touch);
  }
  await waitScene(page, 'quartiers');
}

// A greeting covers the level page from its first frame: its lines go by tap, as the
// intro's did, until its veil has lifted. The taps land on the chapter's counter, a
// picture: should the veil lift between a look and a tap, that tap opens no level.
async function tapThroughGreeting(page, touch) {
  for (let i = 0; i < 40; i++) {
    await sleep(1200);
    const veil = await query(page, 'locate Voile_Bleu');  // a dimming veil: see-through
    if (!(veil.found && veil.active && veil.drawn && veil.alpha > 0)) return;
    await tapObject(page, touch, 'CanvasLevels/Pieces');
  }
  throw new Error('the greeting did not end');
}

// From the map's first chapter to one of its levels, tapping through the greeting;
// returns once the grid takes a move.
export async function enterLevel(page, touch, n) {
  await located(page, 'BlueSquare');
  await sleep(1500);  // the map settles before it takes a press
  await tapObject(page, touch, 'BlueSquare');
  await waitScene(page, 'LevelSelection');
  await tapThroughGreeting(page, touch);
  const where = await located(page, levelButton(n));
  await sleep(600);
  const met = await query(page, `press ${where.x} ${where.y}`);  // for the failure's text
  await tapAt(page, touch, where.x, where.y);
  if (!(await waitScene(page, 'Game', 60).then(() => true).catch(() => false)))
    throw new Error(`level ${n} did not open after a tap on its button (the press met ${JSON.stringify(met)}; ` +
                    `scene ${await scene(page)}, launch sign ${JSON.stringify(await query(page, 'locate CanvasQuitLevel/Level'))})`);
  // The launch sign covers the screen until it has lifted and is gone.
  await waitFor('the launch sign to lift', 60, async () => !(await query(page, 'locate CanvasQuitLevel')).found);
  await waitFor('the grid to take a move', 60, async () => (await query(page, 'values')).values['GameGrid.CanPlay']);
}

const palette = ['', 'PaletteBleu', 'PaletteRouge', 'PaletteJaune', 'PaletteVert', 'PaletteBlanche'];

// One move as a player makes it: the colour on the palette, then the cell.
export async function playMove(page, touch, cell, colour) {
  await waitFor('the grid to take a move', 60, async () => (await query(page, 'values')).values['GameGrid.CanPlay']);
  await tapObject(page, touch, palette[colour]);
  await waitFor(`colour ${colour} picked`, 20, async () =>
    (await query(page, 'values')).values['PaletteButtons.ColorSelected'] === colour);
  await tapObject(page, touch, cell);
}
