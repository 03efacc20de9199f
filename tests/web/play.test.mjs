// The web build in headless Chromium, played as a person would: from the main menu
// through the intro to level 1 of the first chapter, its stored solution played by
// taps at the cells' screen positions, the win panel, and the progress found again
// after a reload or in a new tab. Once with a mouse on a desktop-sized page, once at a
// phone's viewport with touch events only; then writes acknowledged on screen with the
// tab closed at once or ended in the frame that shows them, found again in a new tab.
// Usage: node play.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]
// Environment: PRISMA_WEB_SCENARIO=desktop|phone|closing runs one scenario;
// PRISMA_WEB_DEBUG=1 prints the page's log and what each move left on screen;
// PRISMA_CHROMIUM names the browser. Ends with "N passed, N failed".
import { mkdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  NOT_HERE, debug, desktopViewport, endTabWhenDrawn, enterLevel, located, openGame, phoneViewport, playMove, pressable, query,
  startBrowser, tapAt, tapWhenPressable, testRun, toMap, waitFor, waitScene,
} from './page_tools.mjs';

const [buildDir, resourcesDir, shotDir] = process.argv.slice(2);
if (!buildDir || !resourcesDir) {
  console.error('usage: node play.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}

const { check, has, scenarios, finish } = testRun();

const progressOf = (stored) => (typeof stored === 'string' ? JSON.parse(stored).Data : null);

const winButton = 'CanvasQuit/GameWin/Bot/ButtonNextLvl';

// Level 1 from the title, won with its stored solution tapped on screen. With `endAtWin`
// the tab is ended in the frame that first draws the win panel's button (see
// endTabWhenDrawn). True once the panel's button was drawn.
async function playFirstLevel(page, touch, label, shots, { endAtWin = false } = {}) {
  await toMap(page, touch);
  await enterLevel(page, touch, 1);
  if (shots) await page.screenshot({ path: join(shots, 'web-level.png') });

  const solutions = JSON.parse(readFileSync(join(resourcesDir, 'SolA.json'), 'utf8'));
  const moves = solutions.solutions[0];
  for (const [i, [cell, colourValue]] of moves.entries()) {
    if (endAtWin && i + 1 === moves.length) {
      const ended = await endTabWhenDrawn(page, winButton, null, () => playMove(page, touch, cell, Number(colourValue)))
        .then(() => true, () => false);
      check(ended, `${label}: the stored solution, tapped on screen, wins level 1 and the win panel shows its next-level button`);
      return ended;
    }
    await playMove(page, touch, cell, Number(colourValue));
    if (i + 1 < moves.length)
      await waitFor(`move ${i + 1} taken`, 20, async () => (await query(page, 'values')).values['GameGrid.CanPlay'] === false);
    if (debug) console.log('  move', i + 1, JSON.stringify(await query(page, `locate ${cell}`)));
  }
  // The win is stored, then the win panel opens over the grid: once its button is
  // drawn, the write has been acknowledged.
  const panel = await located(page, winButton, 60).catch(() => null);
  check(!!panel, `${label}: the stored solution, tapped on screen, wins level 1 and the win panel shows its next-level button`);
  return !!panel;
}

async function scenario(browser, base, { label, touch, viewport, shots }) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openGame(context, viewport, base, '?data=fresh');
  check(!!(await located(page, 'PlayButton').catch(() => null)), `${label}: the main menu is drawn with its play button`);
  const errors = [];
  try {
    const won = await playFirstLevel(page, touch, label, shots);
    const stored = progressOf((await query(page, 'stored AvancementTest')).value);
    check(won && stored && stored[0] >= 2, `${label}: the win is recorded (${JSON.stringify(stored)})`);
    if (shots) {
      await pressable(page, winButton);  // the panel's entrance has played
      await page.screenshot({ path: join(shots, 'web-win.png') });
    }
  } catch (e) {
    // What the player would have seen, for whoever reads the failure.
    const shot = join(tmpdir(), `prismaloop-web-${label}-failure.png`);
    await page.screenshot({ path: shot }).catch(() => {});
    console.log(`  (the page at the failure: ${shot})`);
    throw e;
  }

  // A reload keeps the progress: play now leads past the intro, to the map. (The
  // address changes: the first one asked for empty stores.)
  await page.goto(`${base}index.html`);
  await waitScene(page, 'MainMenu', 120);
  const kept = progressOf((await query(page, 'stored AvancementTest')).value);
  check(kept && kept[0] >= 2, `${label}: the progress is kept after a reload`);
  await tapWhenPressable(page, touch, 'PlayButton');
  const onMap = await waitScene(page, 'quartiers', 30).catch(() => false);
  check(onMap, `${label}: a player who has won a level goes straight to the map`);
  // The next level is open.
  if (onMap) {
    const next = await enterLevel(page, touch, 2).then(() => true).catch((e) => { console.log(`  (${e.message})`); return false; });
    check(next, `${label}: level 2 opens after level 1 was won`);
  }
  errors.push(...page.prismaErrors);
  check(errors.length === 0, `${label}: no script error on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  await context.close();
}

// Writes acknowledged on screen, each followed at once by the end of the tab: the sound
// switch's new look is drawn only after its write returned, and the win panel only after
// the win was stored. The tab is closed as a person closes it, or ended in the very frame
// that shows the write (the page stopped there, then its process ended: nothing the game
// did not wait for can still reach IndexedDB). A new tab must find every one.
async function closing(browser, base) {
  const viewport = desktopViewport;
  const context = await browser.createIncognitoBrowserContext();
  let page = await openGame(context, viewport, base, '?data=fresh');
  let expected = 'On';
  for (let round = 1; round <= 4; round++) {
    const ending = round % 2 ? 'closed' : 'ended in the frame that showed the switch';
    const before = (await query(page, 'stored Music')).value ?? 'On';
    check(before === expected, `closing, round ${round}: the sound switch reads ${expected} in a new tab (${before})`);
    expected = before === 'On' ? 'Off' : 'On';
    const look = expected === 'On' ? 'Sound_Not_Mute' : 'Sound_Mute';
    if (round % 2) {
      await tapWhenPressable(page, false, 'ButtonSound');
      await waitFor(`the switch drawn ${expected}`, 20, async () => (await query(page, 'locate ButtonSound')).sprite === look);
      await page.close();
    } else {
      const where = await pressable(page, 'ButtonSound');
      await endTabWhenDrawn(page, 'ButtonSound', look, () => tapAt(page, false, where.x, where.y), 20);
    }
    page = await openGame(context, viewport, base);
    if (round === 4) {
      const last = (await query(page, 'stored Music')).value;
      check(last === expected, `closing: the last switch (${expected}) is there after the tab was ${ending} (${last})`);
    }
  }
  const drawnAs = expected === 'On' ? 'Sound_Not_Mute' : 'Sound_Mute';
  const redrawn = await waitFor('the switch drawn as it was left', 20, async () =>
    (await query(page, 'locate ButtonSound')).sprite === drawnAs).catch(() => false);
  check(redrawn, 'closing: the switch is drawn as it was left');

  // The win, with the tab ended in the frame that first draws its panel.
  if (await playFirstLevel(page, false, 'closing', null, { endAtWin: true })) {
    page = await openGame(context, viewport, base);
    const kept = progressOf((await query(page, 'stored AvancementTest')).value);
    check(kept && kept[0] >= 2, `closing: the win is there after the tab was ended in the frame that showed its panel (${JSON.stringify(kept)})`);
  }
  await context.close();
}

const shots = shotDir ? resolve(shotDir) : null;
if (shots) mkdirSync(shots, { recursive: true });
const list = [
  ['desktop', () => scenario(browser, base, { label: 'desktop', touch: false, viewport: desktopViewport, shots })],
  ['phone', () => scenario(browser, base, { label: 'phone', touch: true, viewport: phoneViewport, shots: null })],
  ['closing', () => closing(browser, base)],
];
if (!has(list.map(([name]) => name))) process.exit(NOT_HERE);
const session = await startBrowser(buildDir);
const { browser, base } = session;
try {
  await scenarios(list);
} finally {
  await session.close();
}
finish();
