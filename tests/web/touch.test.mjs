// The web build on phones, by touch only: the picture fills the screen (no dark band at
// its top or bottom), every control and cell a player reaches is a finger's target of at
// least 44 CSS pixels, a tap on a text field gives the page's input the focus so that a
// phone's keyboard opens and what is typed there names the two players, a drag across
// a row of the editor paints the row, and a phone held sideways is asked to be turned.
// Usage: node touch.test.mjs BUILD_DIR
// Environment: PRISMA_WEB_SCENARIO=small|names|sideways runs one scenario;
// PRISMA_WEB_DEBUG=1 prints the page's log; PRISMA_CHROMIUM names the browser.
// Ends with "N passed, N failed".
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  debug, located, openGame, phoneViewport, query, sleep, startBrowser, tapAt, tapObject,
  tapThroughGreeting, testRun, toMap, waitFor, waitScene, NOT_HERE,
} from './page_tools.mjs';

const [buildDir] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node touch.test.mjs BUILD_DIR');
  process.exit(2);
}

const { check, has, scenarios, finish } = testRun();

// The smallest phone screen the game is made for, and one held sideways.
const smallPhone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const sideways = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const tablet = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const kTarget = 44;  // CSS pixels a finger needs

// The share of dark pixels (the colour of bars around a picture that does not fill its
// screen) in the top and bottom 3 % of a screenshot, and in the whole of it.
async function darkBands(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const share = (y0, y1) => {
      const d = g.getImageData(0, y0, img.width, y1 - y0).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] < 40 && d[i + 1] < 40 && d[i + 2] < 40) n++;
      return n / (d.length / 4);
    };
    const shareX = (x0, x1) => {
      const d = g.getImageData(x0, 0, x1 - x0, img.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] < 40 && d[i + 1] < 40 && d[i + 2] < 40) n++;
      return n / (d.length / 4);
    };
    const band = Math.max(1, Math.round(img.height * 0.03)), side = Math.max(1, Math.round(img.width * 0.03));
    return { top: share(0, band), bottom: share(img.height - band, img.height), all: share(0, img.height),
             left: shareX(0, side), right: shareX(img.width - side, img.width) };
  }, png);
}

async function fillsTheScreen(page, label) {
  await sleep(800);  // the backdrop's entrance has played
  const bands = await darkBands(page);
  const s = await query(page, 'screen');
  const size = page.viewport();
  const share = (1 - bands.all) * 100;
  console.log(`  ${label}: ${share.toFixed(1)} % of the screen drawn by the game; controls' frame ` +
              `${s.frame.w.toFixed(0)}x${s.frame.h.toFixed(0)} at (${s.frame.x.toFixed(0)}, ${s.frame.y.toFixed(0)}) ` +
              `of ${size.width}x${size.height}`);
  check(bands.top < 0.01 && bands.bottom < 0.01,
        `${label}: no dark band at the top or bottom of the screen (dark: top ${(bands.top * 100).toFixed(1)} %, ` +
        `bottom ${(bands.bottom * 100).toFixed(1)} %)`);
  check(s.screen.w === size.width && s.screen.h === size.height, `${label}: the picture spans the whole viewport`);
}

// Every control on screen that takes a press is at least kTarget CSS pixels on each side,
// as drawn at rest; so is every cell of a grid. Returns the smallest side seen.
async function targetsAreFingerSized(page, label) {
  await sleep(1200);  // entrances and slides have settled
  const size = page.viewport();
  const small = [];
  let smallest = Infinity;
  const { controls } = await query(page, 'controls');
  for (const c of controls) {
    if (!c.interactable) continue;
    const l = await query(page, `locate ${c.path}`);
    const w = l.drawn ? l.w : c.x1 - c.x0, h = l.drawn ? l.h : c.y1 - c.y0;
    const cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    if (cx < 0 || cy < 0 || cx > size.width || cy > size.height) continue;  // scrolled away
    smallest = Math.min(smallest, w, h);
    if (w < kTarget - 0.5 || h < kTarget - 0.5) small.push(`${c.path} ${w.toFixed(1)}x${h.toFixed(1)}`);
  }
  for (let col = 0; col < 6; col++)
    for (let row = 0; row < 6; row++) {
      const l = await query(page, `locate ${col}.${row}`);
      if (!(l.found && l.drawn)) continue;
      smallest = Math.min(smallest, l.w, l.h);
      if (l.w < kTarget - 0.5 || l.h < kTarget - 0.5) small.push(`cell ${col}.${row} ${l.w.toFixed(1)}x${l.h.toFixed(1)}`);
    }
  check(small.length === 0 && smallest < Infinity,
        `${label}: every control and cell is at least ${kTarget} CSS px (smallest ${smallest.toFixed(1)})` +
        (small.length ? `; under it: ${small.join(', ')}` : ''));
  return smallest;
}

// A finger drawn across the screen from one point to another in `steps` moves.
async function drag(page, from, to, steps) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; i++) {
    await sleep(30);
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  }
  await sleep(60);
  await page.touchscreen.touchEnd();
}

const activeTag = (page) => page.evaluate(() => document.activeElement && document.activeElement.tagName);

async function failureShot(page, label, e) {
  const shot = join(tmpdir(), `prismaloop-web-${label}-failure.png`);
  await page.screenshot({ path: shot }).catch(() => {});
  console.log(`  (the page at the failure: ${shot})`);
  throw e;
}

// 360 x 640: the screens of the story and the editor, their targets (the editor's grid
// has the story grid's cells), and a stroke that paints a row of the editor.
async function small(browser, base) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openGame(context, smallPhone, base, '?data=fresh');
  try {
    await fillsTheScreen(page, '360x640 main menu');
    await targetsAreFingerSized(page, '360x640 main menu');
    await toMap(page, true);
    await targetsAreFingerSized(page, '360x640 chapter map');
    await located(page, 'BlueSquare');
    await sleep(1500);
    await tapObject(page, true, 'BlueSquare');
    await waitScene(page, 'LevelSelection');
    await tapThroughGreeting(page, true);
    await targetsAreFingerSized(page, '360x640 level selection');
    await tapObject(page, true, 'ButtonGestion/Settings');
    await located(page, 'CanvasQuitLevel/SettingMenu/Close');
    await targetsAreFingerSized(page, '360x640 settings menu');
    await tapObject(page, true, 'CanvasQuitLevel/SettingMenu/Close');
    await waitFor('the settings menu to close', 20, async () => !(await query(page, 'locate CanvasQuitLevel/SettingMenu')).active);
    await sleep(600);
    await tapObject(page, true, 'ButtonGestion/EditorButton');
    await waitScene(page, 'LevelEditor', 60);
    await waitFor('the editor to take presses', 30, async () => !(await query(page, 'locate CanvasQuit')).found ||
      (await query(page, 'press 180 320')).cover === '');
    await targetsAreFingerSized(page, '360x640 editor');

    // The strip picks blue at once; a finger drawn along row 2 paints each of its cells.
    const picked = (await query(page, 'values')).values['PaletteButtons.ColorSelected'];
    const first = await located(page, '0.2');
    const last = await located(page, '5.2');
    await drag(page, first, last, 12);
    await sleep(300);
    const sprites = [];
    for (let col = 0; col < 6; col++) sprites.push((await query(page, `locate ${col}.2`)).sprite);
    const others = [];
    for (let col = 0; col < 6; col++) others.push((await query(page, `locate ${col}.3`)).sprite);
    check(picked === 1 && sprites.every((s) => s === 'Bleu'),
          `360x640 editor: a drag along row 2 paints all six cells with the picked item (${sprites.join(' ')})`);
    check(others.every((s) => s !== 'Bleu'), `360x640 editor: the row above stays as it was (${others.join(' ')})`);

    // The move count: a field of digits, which asks the phone for its number pad.
    await tapObject(page, true, 'Canvas/CoupsInputs');
    await waitFor('the count field to take the keyboard', 10, async () =>
      (await query(page, 'field Canvas/CoupsInputs TextInput.focused')).value);
    const mode = await page.evaluate(() => document.activeElement === Module.prismaTextInput && Module.prismaTextInput.inputMode);
    await page.keyboard.type('4x');
    await page.keyboard.press('Enter');
    await sleep(200);
    const count = (await query(page, 'field Canvas/CoupsInputs TextInput.text')).value;
    check(mode === 'numeric' && count === '4',
          `360x640 editor: the move count takes the number pad and keeps its digits ("${mode}", "${count}")`);
    check(page.prismaErrors.length === 0, `360x640: no script error${page.prismaErrors.length ? ': ' + page.prismaErrors.join('; ') : ''}`);
  } catch (e) {
    await failureShot(page, 'small', e);
  }
  await context.close();
}

// 390 x 844 at 3 device pixels per CSS pixel: the two players' names typed through the
// page's input, a name held to its field's rules, and a two-player game started.
async function names(browser, base) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openGame(context, phoneViewport, base, '?data=fresh');
  try {
    await fillsTheScreen(page, '390x844 main menu');
    await toMap(page, true);
    await fillsTheScreen(page, '390x844 chapter map');
    await sleep(1200);
    await tapObject(page, true, 'MultiPlayer');
    await waitScene(page, 'MultiMain');
    await targetsAreFingerSized(page, '390x844 two-player menu');
    await tapObject(page, true, 'LocalButton');
    await waitScene(page, 'MultiLocalMenu');
    await targetsAreFingerSized(page, '390x844 names screen');
    check((await activeTag(page)) !== 'INPUT', '390x844 names screen: no input has the focus before a field is tapped');

    const field = (path) => query(page, `field ${path} TextInput.text`).then((a) => a.value);
    const focused = (path) => query(page, `field ${path} TextInput.focused`).then((a) => a.value);
    const one = 'Canvas/Panel/Player1', two = 'Canvas/Panel/Player2';

    await tapObject(page, true, one);
    await waitFor('the first field to take the keyboard', 10, () => focused(one));
    check((await activeTag(page)) === 'INPUT', '390x844: a tap on the first name field gives the page\'s input the focus');
    // Longer than the field takes: the field keeps its first 24 characters, and so does the input.
    await page.keyboard.type('Annabelle-Marie-Josephine-Dupont');
    await waitFor('the typed name', 10, async () => (await field(one)).length > 0);
    const kept = await field(one);
    const shown = await page.evaluate(() => Module.prismaTextInput.value);
    check(kept === 'Annabelle-Marie-Josephin' && shown === kept,
          `390x844: the field keeps to its 24 characters and the input shows what it kept ("${kept}", "${shown}")`);
    for (let i = 0; i < kept.length - 3; i++) await page.keyboard.press('Backspace');
    await waitFor('the name shortened', 10, async () => (await field(one)) === 'Ann');
    check((await field(one)) === 'Ann', '390x844: Backspace in the input shortens the name');

    await tapObject(page, true, two);
    await waitFor('the second field to take the keyboard', 10, () => focused(two));
    check(!(await focused(one)) && (await activeTag(page)) === 'INPUT',
          '390x844: a tap on the second field moves the keyboard there');
    // As a phone's keyboard types: an input method's composition, then its text, with no
    // key events at all (only the page's input can take these).
    const cdp = await page.target().createCDPSession();
    await cdp.send('Input.imeSetComposition', { text: 'Bo', selectionStart: 2, selectionEnd: 2 });
    await cdp.send('Input.imeSetComposition', { text: 'Bob', selectionStart: 3, selectionEnd: 3 });
    await cdp.send('Input.insertText', { text: 'Bob' });
    const composed = await waitFor('the second name', 10, async () => (await field(two)) === 'Bob').then(() => true, () => false);
    check(composed, `390x844: a composition and its committed text, with no key pressed, name the second player ("${await field(two)}")`);
    await page.keyboard.press('Enter');
    await waitFor('Enter to end the field', 10, async () => !(await focused(two)));
    check((await activeTag(page)) !== 'INPUT' && (await field(two)) === 'Bob',
          '390x844: Enter ends the field and lets go of the input, the name kept');

    await tapObject(page, true, 'LaunchGame');
    const started = await waitScene(page, 'Local_Game', 30).then(() => true, () => false);
    const stored = [(await query(page, 'stored Player1')).value, (await query(page, 'stored Player2')).value];
    check(started && stored[0] === 'Ann' && stored[1] === 'Bob',
          `390x844: the typed names start a two-player game (${JSON.stringify(stored)})`);
    if (started) {
      await fillsTheScreen(page, '390x844 two-player game');
      await targetsAreFingerSized(page, '390x844 two-player game');
    }
    check(page.prismaErrors.length === 0, `390x844: no script error${page.prismaErrors.length ? ': ' + page.prismaErrors.join('; ') : ''}`);
  } catch (e) {
    await failureShot(page, 'names', e);
  }
  await context.close();
}

// A 3:4 tablet is filled to its sides too. A phone held sideways is asked to be turned
// and takes no press; turned upright, it plays.
async function turned(browser, base) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openGame(context, phoneViewport, base, '?data=fresh');
  try {
    await page.setViewport(tablet);
    await fillsTheScreen(page, '768x1024 main menu');
    const sides = await darkBands(page);
    check(sides.left < 0.01 && sides.right < 0.01,
          `768x1024: no dark band at the sides (left ${(sides.left * 100).toFixed(1)} %, right ${(sides.right * 100).toFixed(1)} %)`);
    await targetsAreFingerSized(page, '768x1024 main menu');
    await page.setViewport(phoneViewport);
    await sleep(500);
    const play = await located(page, 'PlayButton');
    await page.setViewport(sideways);
    await waitFor('the game to ask to be turned', 10, async () => (await query(page, 'screen')).turned);
    await sleep(300);
    const bands = await darkBands(page);
    check(bands.top < 0.01 && bands.bottom < 0.01, 'sideways: the request to turn the phone fills the screen');
    await tapAt(page, true, sideways.width / 2, sideways.height / 2);
    await sleep(800);
    check((await query(page, 'scene')).scene === 'MainMenu', 'sideways: a tap does nothing while the phone is sideways');
    await page.setViewport(phoneViewport);
    await waitFor('the game to be upright again', 10, async () => !(await query(page, 'screen')).turned);
    await sleep(500);
    const again = await located(page, 'PlayButton');
    check(Math.abs(again.x - play.x) < 1 && Math.abs(again.y - play.y) < 1, 'sideways: turned back, the menu is where it was');
    await tapAt(page, true, again.x, again.y);
    check(await waitScene(page, 'Interstitielle', 30).then(() => true, () => false), 'sideways: turned back, Play plays');
  } catch (e) {
    await failureShot(page, 'sideways', e);
  }
  await context.close();
}

const list = [
  ['small', () => small(browser, base)],
  ['names', () => names(browser, base)],
  ['sideways', () => turned(browser, base)],
];
if (!has(list.map(([name]) => name))) process.exit(NOT_HERE);
const session = await startBrowser(buildDir);
const { browser, base } = session;
try {
  await scenarios(list);
} finally {
  await session.close();
}
if (debug) console.log('  (debug on)');
finish();
