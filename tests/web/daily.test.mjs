// The daily level in the browser build: the map's "Daily" button opens the scene, and
// the page deals the same level as the desktop and the server for a pinned day (the
// page takes its day from "?today=").
// Usage: node daily.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]. Ends with "N passed, N failed".
import { readFileSync } from 'node:fs';
import {
  NOT_HERE, openGame, desktopViewport, query, startBrowser, tapWhenPressable, testRun, toMap, waitFor, waitScene,
} from './page_tools.mjs';

const [buildDir] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node daily.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
const day = '2027-01-10';
const pinned = readFileSync(new URL('../rules/daily_pins.txt', import.meta.url), 'utf8')
  .split('\n').find((line) => line.startsWith(day + ' ')).split(' ');

const { check, has, scenarios, finish } = testRun();
if (!has(['daily'])) process.exit(NOT_HERE);
const { browser, base, close } = await startBrowser(buildDir);
try {
  await scenarios([['daily', async () => {
    const page = await openGame(await browser.createIncognitoBrowserContext(), desktopViewport, base, `?data=fresh&today=${day}`);
    await toMap(page, false);
    await tapWhenPressable(page, false, 'Canvas/Daily');
    await waitScene(page, 'Daily');
    const record = await waitFor('the daily level', 30, async () => (await query(page, 'field Grid DailyGrid.Record')).value);
    check(record === pinned[1], `the map's Daily button opens ${day}'s level, dealt as the desktop deals it`);
  }]]);
} finally {
  await close();
}
finish();
