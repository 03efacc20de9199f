// The page around the game in headless Chromium, touch only, at phone viewports: how it
// is served (compressed, cached by hashed names), installed (manifest, icons) and kept
// for offline play (the service worker: a second visit with the server gone reaches the
// map; a new build is taken whole on the visit after the one that found it), quiet when
// nothing moves (no frame drawn, input wakes it), and back on the main menu leaving it.
// Usage: node shell.test.mjs BUILD_DIR   (BUILD_DIR as scripts/web leaves it)
// Environment: PRISMA_WEB_SCENARIO=served|offline|idle|back runs one scenario; PRISMA_WEB_DEBUG=1
// prints the page's log; PRISMA_CHROMIUM names the browser. Ends with "N passed, N failed".
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import {
  NOT_HERE, enterLevel, located, openGame, sleep, startBrowser, tapObject, testRun, toMap, waitFor, waitScene,
} from './page_tools.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [buildArg] = process.argv.slice(2);
if (!buildArg) {
  console.error('usage: node shell.test.mjs BUILD_DIR');
  process.exit(2);
}
const buildDir = resolve(buildArg);

const { check, has, scenarios, finish } = testRun();

const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const smallPhone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The site a test may change: the served files of the build (and the linked game's
// unhashed files and icons, from which web/package.mjs makes a "new build").
function siteCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'prismaloop-site-'));
  for (const name of readdirSync(buildDir))
    if (/^(index\.html|sw\.js|manifest\.webmanifest|settings\.json|prismaloop\..*|icon-.*\.png)$/.test(name))
      cpSync(join(buildDir, name), join(dir, name));
  cpSync(join(buildDir, 'icons'), join(dir, 'icons'), { recursive: true });
  return dir;
}

const hashedJs = (dir) => readdirSync(dir).find((n) => /^prismaloop\.[0-9a-f]{12}\.js$/.test(n));
const workerVersion = (dir) => /const version = "([0-9a-f]+)"/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))?.[1];

// One plain request: status, headers, body length.
function fetchRaw(url, headers = {}) {
  return new Promise((ok, fail) => {
    get(url, { headers }, (res) => {
      let length = 0;
      res.on('data', (b) => { length += b.length; });
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, length }));
    }).on('error', fail);
  });
}

// What the server sends for each kind of file, asked as browsers ask.
async function served(base, dir) {
  const wasm = readdirSync(dir).find((n) => /^prismaloop\.[0-9a-f]{12}\.wasm$/.test(n));
  const rawSize = readFileSync(join(dir, wasm)).length;
  const cases = [
    // [file, Accept-Encoding, expected Content-Encoding, expected Cache-Control]
    [wasm, 'gzip, deflate, br', 'br', 'public, max-age=31536000, immutable'],
    [wasm, 'gzip', 'gzip', 'public, max-age=31536000, immutable'],
    [wasm, 'br;q=0, gzip', 'gzip', 'public, max-age=31536000, immutable'],
    [wasm, '', undefined, 'public, max-age=31536000, immutable'],
    ['index.html', 'gzip, br', undefined, 'no-cache'],
    ['sw.js', 'gzip, br', undefined, 'no-cache'],
    ['manifest.webmanifest', 'gzip, br', undefined, 'no-cache'],
    ['settings.json', 'gzip, br', undefined, 'no-cache'],
  ];
  for (const [file, accept, encoding, cache] of cases) {
    const r = await fetchRaw(base + file, accept ? { 'Accept-Encoding': accept } : {});
    const smaller = encoding ? r.length < rawSize / 2 : true;
    check(r.status === 200 && r.headers['content-encoding'] === encoding && r.headers['cache-control'] === cache && smaller,
          `served: ${file} asked with "${accept}" comes ${r.headers['content-encoding'] || 'unencoded'} (${r.length} bytes), ` +
          `Cache-Control "${r.headers['cache-control']}"`);
  }
}

// The browser's view of the first visit: the wasm compressed on the wire, the manifest
// installable, the icons real images of their stated sizes.
async function firstVisitChecks(page, responses) {
  const wasm = responses.find((r) => r.url().endsWith('.wasm'));
  const encoding = wasm?.headers()['content-encoding'];
  check(encoding === 'br' || encoding === 'gzip', `served: the page's .wasm arrives with Content-Encoding ${encoding}`);

  const cdp = await page.target().createCDPSession();
  const { errors: manifestErrors, data } = await cdp.send('Page.getAppManifest');
  const manifest = data ? JSON.parse(data) : {};
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  await cdp.detach();
  check(manifestErrors.length === 0 && manifest.orientation === 'portrait' && /^#[0-9a-f]{6}$/i.test(manifest.theme_color || '') &&
        manifest.display === 'standalone',
        `install: the manifest is read without error, portrait, standalone, with a theme colour (${JSON.stringify(manifestErrors)})`);
  check(installabilityErrors.length === 0,
        `install: Chromium finds the page installable (${JSON.stringify(installabilityErrors.map((e) => e.errorId))})`);
  const sizes = await page.evaluate(async (icons) => Promise.all(icons.map(async (icon) => {
    const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
    return [icon.sizes, `${bitmap.width}x${bitmap.height}`];
  })), manifest.icons || []);
  check(sizes.length >= 2 && sizes.every(([want, got]) => want === got) && sizes.some(([s]) => s === '512x512'),
        `install: every icon decodes at its stated size (${JSON.stringify(sizes)})`);
}

// The worker's cache holds the page's files (its install finished).
const cachedFiles = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  const names = (await caches.keys()).filter((n) => n.startsWith('prismaloop-'));
  const files = [];
  for (const n of names) for (const r of await (await caches.open(n)).keys()) files.push(new URL(r.url).pathname);
  return { names, files };
});

async function offline(browser, base, server, dir) {
  // The browser's own profile (temporary): an incognito window cannot install apps.
  const context = browser.defaultBrowserContext();
  const responses = [];
  // The first visit, online.
  let page = await context.newPage();
  await page.setViewport(phone);
  page.on('response', (r) => responses.push(r));
  await page.goto(`${base}index.html?data=fresh`);
  await waitScene(page, 'MainMenu', 120);
  await firstVisitChecks(page, responses);
  const oldJs = hashedJs(dir);
  const kept = await waitFor('the worker to keep the files', 30, async () => {
    const c = await cachedFiles(page);
    return c.files.some((f) => f.endsWith('.wasm')) && c.files.some((f) => f.endsWith('.data')) ? c : null;
  }).catch(() => null);
  check(!!kept && kept.files.some((f) => f.endsWith(oldJs)), `offline: after the first visit the worker keeps the build (${kept?.files.length} files)`);
  // What the browser's HTTP cache holds may be evicted at any time: the worker's copy
  // alone must do.
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.clearBrowserCache');
  await cdp.detach();
  await page.close();

  // The server is gone: a second visit starts the game and reaches the map.
  const port = server.address().port;
  server.close();
  server.closeAllConnections();
  const down = await fetchRaw(base).then(() => false, () => true);
  page = await openGame(context, phone, base).catch((e) => {
    check(false, `offline: the page opens with the server gone (${String(e).slice(0, 200)})`);
    return null;
  });
  if (page) {
    const map = await toMap(page, true).then(() => true, () => false);
    check(down && map, 'offline: with the server gone, a second visit starts the game and a tap on play reaches the map');
    check(page.prismaErrors.length === 0, `offline: no script error (${page.prismaErrors.join('; ')})`);
    await page.close();
  }

  // A new build on the server: the next visit still plays the one it has, and finds the
  // new one; the visit after plays the new one, whole, and the old cache is gone.
  appendFileSync(join(dir, 'prismaloop.js'), '\n// a later build\n');
  execFileSync('node', [join(here, '../../web/package.mjs'), dir, join(dir, 'icons')]);
  const newJs = hashedJs(dir);
  const newVersion = workerVersion(dir);
  const back = await serve(dir, port);
  const loaded = async () => {
    const p = await openGame(context, phone, base);
    const js = await p.evaluate(() => [...document.scripts].map((s) => s.src).find((s) => /prismaloop\.[0-9a-f]+\.js$/.test(s)) || '');
    return { p, js: js.split('/').pop() };
  };
  let visit = await loaded();
  check(visit.js === oldJs && newJs !== oldJs, `update: the visit that finds a new build plays the one it kept (${visit.js})`);
  let last = null;
  const swapped = await waitFor('the new build kept', 30, async () => {
    last = await cachedFiles(visit.p);
    return last.names.length === 1 && last.names[0] === `prismaloop-${newVersion}` ? last : null;
  }).catch(() => null);
  check(!!swapped && swapped.files.some((f) => f.endsWith(newJs)),
        `update: the worker then keeps the new build only (caches ${JSON.stringify(last?.names)}, prismaloop-${newVersion} wanted)`);
  await visit.p.close();
  visit = await loaded();
  check(visit.js === newJs, `update: the next visit plays the new build (${visit.js})`);
  await visit.p.close();
  return back;
}

// The loop's own counts (frontend/web_page.cpp, web/pre.js).
const counts = (page) => page.evaluate(() => ({
  passes: Module.prismaPasses || 0, painted: Module.prismaPainted || 0, inputWakes: Module.prismaInputWakes || 0,
}));

// Once the screen has settled (no frame painted for a second, within `seconds`): over
// the next 2 s no frame is painted and the loop ran at most its heartbeats (plus the
// settling passes). Returns the counts at the end, or null.
async function staysQuiet(page, label, seconds = 30) {
  let before = await counts(page);
  const settled = await waitFor(`${label} to settle`, seconds, async () => {
    await sleep(1000);
    const now = await counts(page);
    const still = now.painted === before.painted;
    before = now;
    return still;
  }).catch(() => false);
  const start = await counts(page);
  await sleep(2000);
  const end = await counts(page);
  const passes = end.passes - start.passes;
  check(settled && end.painted === start.painted && passes <= 2 / 0.5 + 10,
        `idle: ${label}: no frame painted for 2 s (${end.painted - start.painted} painted, ${passes} passes of the loop)`);
  return end;
}

// An idle level at the small phone: no frame for 2 s, and a tap wakes the loop at once
// (the input, not its heartbeat) and is drawn.
async function idle(browser, base) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await openGame(context, smallPhone, base, '?data=fresh');
  await toMap(page, true);
  await enterLevel(page, true, 1);
  const quiet = await staysQuiet(page, 'level 1');
  await tapObject(page, true, 'PaletteRouge');
  const picked = await waitFor('the colour picked', 10, async () =>
    (await page.evaluate(() => Module.prismaQuery('values'))).values['PaletteButtons.ColorSelected'] === 2).catch(() => false);
  await sleep(300);
  const after = await counts(page);
  check(picked && after.inputWakes > quiet.inputWakes && after.painted > quiet.painted,
        `idle: a tap on the quiet level wakes the loop (${after.inputWakes - quiet.inputWakes} wakes by input) and is drawn ` +
        `(${after.painted - quiet.painted} frames)`);
  check(page.prismaErrors.length === 0, `idle: no script error (${page.prismaErrors.join('; ')})`);
  await context.close();
}

// Back on the map is the game's Escape (to the main menu, the page stays); back on the
// main menu leaves the page for the one before it.
async function back(browser, base) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  await page.setViewport(phone);
  page.prismaErrors = [];
  page.on('pageerror', (e) => page.prismaErrors.push(String(e)));
  await page.goto('about:blank');
  await page.goto(`${base}index.html?data=fresh`);
  await waitScene(page, 'MainMenu', 120);
  await staysQuiet(page, 'the main menu');
  await toMap(page, true);
  await located(page, 'BlueSquare');
  await sleep(1500);
  await page.evaluate(() => history.back());
  const menu = await waitScene(page, 'MainMenu', 20).then(() => true, () => false);
  await sleep(1500);
  check(menu && page.url().startsWith(base), `back: on the map, back goes to the main menu and the page stays (${page.url()})`);
  await page.evaluate(() => history.back());
  const left = await waitFor('the page to be left', 20, async () => page.url() === 'about:blank').catch(() => false);
  check(left, `back: on the main menu, back leaves the page (${page.url()})`);
  check(page.prismaErrors.length === 0, `back: no script error (${page.prismaErrors.join('; ')})`);
  await context.close();
}

const list = [
  ['served', () => served(base, dir)],
  ['idle', () => idle(browser, base)],
  ['back', () => back(browser, base)],
  ['offline', async () => { server = await offline(browser, base, server, dir); }],
];
if (!has(list.map(([name]) => name))) process.exit(NOT_HERE);
const dir = siteCopy();
const session = await startBrowser(dir);
const { browser, base } = session;
let server = session.server;
try {
  await scenarios(list);
} finally {
  await session.close().catch(() => {});
  server.close();
  server.closeAllConnections();
  rmSync(dir, { recursive: true, force: true });
}
finish();
