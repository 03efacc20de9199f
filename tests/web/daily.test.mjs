// The daily level in the browser build: the map's "Daily" button opens the scene, and
// the page deals the same level as the desktop and the server for a pinned day (the
// page takes its day from "?today=").
// Usage: node daily.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]. Ends with "N passed, N failed".
import { readFileSync } from 'node:fs';
import { openGame, desktopViewport, query, startBrowser, tapWhenPressable, toMap, waitFor, waitScene } from './page_tools.mjs';

const [buildDir] = process.argv.slice(2);
if (!buildDir) {
  console.error('usage: node daily.test.mjs BUILD_DIR RESOURCES_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}
const day = '2027-01-10';
const pinned = readFileSync(new URL('../rules/daily_pins.txt', import.meta.url), 'utf8')
  .split('\n').find((line) => line.startsWith(day + ' ')).split(' ');

let passed = 0;
let failed = 0;
const { browser, base, close } = await startBrowser(buildDir);
try {
  const page = await openGame(await browser.createIncognitoBrowserContext(), desktopViewport, base, `?data=fresh&today=${day}`);
  await toMap(page, false);
  await tapWhenPressable(page, false, 'Canvas/Daily');
  await waitScene(page, 'Daily');
  const record = await waitFor('the daily level', 30, async () => (await query(page, 'field Grid DailyGrid.Record')).value);
  const ok = record === pinned[1];
  console.log(`${ok ? 'ok  ' : 'FAIL'} the map's Daily button opens ${day}'s level, dealt as the desktop deals it`);
  ok ? passed++ : failed++;
} catch (e) {
  console.log(`FAIL ${e.message}`);
  failed++;
} finally {
  await close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed || !passed ? 1 : 0);
