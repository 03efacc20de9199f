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
// its own; close() ends both. `server` is the page's server (a test may take it down to
// play offline: server.close() and server.closeAllConnections()).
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
    server,
    async close() {
      await browser.close();
      server.close();
      server.closeAllConnections();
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

// PATH once a press at its centre would reach it: on screen and opaque, at rest (the same
// place and look in two polls in a row), with no screen cover over the controls and,
// when a control is there, PATH's own taking presses. Waits on what the game shows
// instead of guessing how long an entrance takes.
export async function pressable(page, path, seconds = 30) {
  let last = null;
  let why = 'never looked';
  try {
    return await waitFor(`${path} ready for a press`, seconds, async () => {
      const l = await query(page, `locate ${path}`);
      if (!shown(l) || l.alpha < 0.99) {
        last = null;
        why = `not shown: ${JSON.stringify(l)}`;
        return null;
      }
      const still = last && Math.abs(last.x - l.x) < 0.5 && Math.abs(last.y - l.y) < 0.5 && Math.abs(last.w - l.w) < 0.5;
      last = l;
      if (!still) {
        why = 'moving';
        return null;
      }
      const met = await query(page, `press ${l.x} ${l.y}`);
      why = `a press there meets ${JSON.stringify(met)}`;
      if (met.cover) return null;
      if (met.control && !(met.interactable && (met.control === path || met.control.endsWith('/' + path)))) return null;
      return l;
    });
  } catch (e) {
    throw new Error(`${e.message} (${why}; scene ${await scene(page)})`);
  }
}

export async function tapWhenPressable(page, touch, path, seconds = 30) {
  const where = await pressable(page, path, seconds);
  await tapAt(page, touch, where.x, where.y);
  return where;
}

// Taps (`tap`) each time `field` (PATH Component.Field) reads true, until `done`: lines
// that go by tap, each tap given once the line takes it.
async function tapThroughLines(page, touch, field, done, what, tap) {
  const ready = async () => (await query(page, `field ${field}`)).value === true;
  for (let i = 0; i < 60; i++) {
    const state = await waitFor(`${what}: the next line to take a tap`, 30, async () =>
      ((await done()) ? 'done' : (await ready()) ? 'ready' : null));
    if (state === 'done') return;
    await tap();
    await waitFor(`${what}: the tap taken`, 10, async () => (await done()) || !(await ready()));
  }
  throw new Error(`${what} did not end`);
}

export async function tapObject(page, touch, path) {
  const where = await located(page, path);
  await tapAt(page, touch, where.x, where.y);
}

export async function tapCentre(page, touch) {
  const size = page.viewport();
  await tapAt(page, touch, size.width / 2, size.height / 2);
}

async function within(promise, seconds, what) {
  let timer;
  const late = new Promise((_, fail) => { timer = setTimeout(() => fail(new Error(`timed out waiting for ${what}`)), seconds * 1000); });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Does `act`, then ends the tab at the first of the game's frames that draws PATH on
// screen (as SPRITE, when given), from inside that frame: the page's script stops there,
// before anything the game started without waiting for it (a copy to IndexedDB) can go
// on, and the tab's process is then ended, as a phone ends a tab whose memory it needs:
// no pagehide, no last copy. A new tab finds only what had been committed by then.
// `act` may never finish (the page can stop under it).
export async function endTabWhenDrawn(page, path, sprite, act, seconds = 60) {
  const signal = 'prismaloop-test: stopped in the frame';
  let stopped;
  const seen = new Promise((ok) => { stopped = ok; });
  const listen = (m) => { if (m.text() === signal) stopped(); };
  page.on('console', listen);
  const cdp = await page.target().createCDPSession();
  const ended = new Promise((ok) => page.once('error', ok));  // the tab's process is gone
  // Called each animation frame after the game's own frame: the game asks for its next
  // frame before this is first asked for, so that order holds while no frame waits.
  await page.evaluate((path, sprite, signal) => {
    const watch = () => {
      const l = Module.prismaQuery(`locate ${path}`);
      if (l.found && l.active && l.drawn && l.alpha > 0.5 && (!sprite || l.sprite === sprite)) {
        console.log(signal);
        for (;;) {}
      }
      requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  }, path, sprite, signal);
  Promise.resolve().then(act).catch(() => {});
  await within(seen, seconds, `${path} drawn${sprite ? ' as ' + sprite : ''}`);
  cdp.send('Page.crash').catch(() => {});
  await within(ended, 20, 'the tab to end');
  page.off('console', listen);
  await page.close().catch(() => {});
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

// From the title to the chapter map: play, then the intro's lines, one tap each as
// the intro takes it (a player who has won a level goes straight to the map).
export async function toMap(page, touch) {
  await tapWhenPressable(page, touch, 'PlayButton');
  await waitFor('the intro or the map', 60, async () => ['Interstitielle', 'quartiers'].includes(await scene(page)));
  if ((await scene(page)) === 'Interstitielle')
    await tapThroughLines(page, touch, 'Begin_Game Begin_Game.CanClick', async () => (await scene(page)) !== 'Interstitielle',
                          'the intro', () => tapCentre(page, touch));
  await waitScene(page, 'quartiers');
}

// A greeting covers the level page from its first frame: its lines go by tap, each
// once the dialogue takes it, until its veil has lifted. The taps land on the chapter's
// counter, a picture: should the veil lift between a look and a tap, that tap opens no
// level.
export async function tapThroughGreeting(page, touch) {
  // The greeting's veil is a screen cover: the greeting is over once a press on the page
  // has met no cover for ten looks in a row (one dialogue can follow another, with a
  // moment between them when nothing covers the page).
  let clear = 0;
  const uncovered = async () => {
    const counter = await located(page, 'CanvasLevels/Pieces');
    clear = (await query(page, `press ${counter.x} ${counter.y}`)).cover ? 0 : clear + 1;
    return clear >= 10;
  };
  await tapThroughLines(page, touch, 'Dialogue Dialogue.CanClick', uncovered, 'the greeting',
                        () => tapObject(page, touch, 'CanvasLevels/Pieces'));
}

// From the map's first chapter to one of its levels, tapping through the greeting;
// returns once the grid takes a move.
export async function enterLevel(page, touch, n) {
  await tapWhenPressable(page, touch, 'BlueSquare');
  await waitScene(page, 'LevelSelection');
  await tapThroughGreeting(page, touch);
  // A level button takes its press once the page's launch lock is open and the button's
  // own short delay has run.
  await waitFor(`level ${n}'s button to take a press`, 30, async () =>
    (await query(page, `field ${levelButton(n)} ButtonsLevels.CanClick`)).value === true &&
    (await query(page, 'values')).values['ButtonsLevels.CanLaunchLevel'] === true);
  const where = await pressable(page, levelButton(n));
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

// A test file's checks and scenarios, the same for every file scripts/web-test runs:
// check() prints one line per check; scenarios() runs the named ones in order, a throw
// counting as a failed check (PRISMA_WEB_SCENARIO picks one: a file that has no scenario
// of that name runs nothing and exits with NOT_HERE, so that the runner can refuse a name
// no file knows); finish() prints "N passed, N failed" and fails a run where a check
// failed or none ran.
export const NOT_HERE = 3;
export function testRun() {
  let passed = 0;
  let failed = 0;
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (ok) passed++;
    else failed++;
    return ok;
  };
  const only = process.env.PRISMA_WEB_SCENARIO;
  return {
    check,
    // True when this file has the scenario PRISMA_WEB_SCENARIO names (or none is named).
    has: (names) => !only || names.includes(only),
    async scenarios(list) {
      for (const [name, body] of list) {
        if (only && only !== name) continue;
        const started = Date.now();
        try {
          await body();
        } catch (e) {
          check(false, `${name}: ${String(e.stack || e)}`);
        }
        console.log(`  (${name}: ${((Date.now() - started) / 1000).toFixed(1)} s)`);
      }
    },
    finish() {
      console.log(`${passed} passed, ${failed} failed`);
      if (passed + failed === 0) console.log('FAIL no check ran');
      process.exit(failed || passed === 0 ? 1 : 0);
    },
  };
}
