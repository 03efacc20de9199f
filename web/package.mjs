// Turns the linked game in BUILD_DIR into the site that is served: every file the page
// loads gets its content's hash in its name (prismaloop.<hash>.wasm ...), so that a
// browser or service-worker cache can keep it forever and two builds never mix; then
// index.html naming them, the web app manifest with icons from the game's own icon
// (ICON_DIR holds it rendered at each size), and the service worker listing the build's
// files under a version made of their hashes.
// Unhashed, always asked again (no-cache): index.html, sw.js, manifest.webmanifest,
// settings.json. Hashed copies of an older build are removed.
// Usage: node web/package.mjs BUILD_DIR ICON_DIR
// Prints the files that get compressed siblings (.br, .gz), one a line.
import { createHash } from 'node:crypto';
import { copyFileSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [buildDir, iconDir] = process.argv.slice(2);
if (!buildDir || !iconDir) {
  console.error('usage: node web/package.mjs BUILD_DIR ICON_DIR');
  process.exit(2);
}

// A name with a content hash: base.<12 hex digits of SHA-256>.ext (the pattern
// web/serve.mjs and the nginx site know as immutable).
const hashedName = /^(prismaloop|icon-[a-z0-9-]+)\.[0-9a-f]{12}\.[a-z0-9]+$/;
const hashed = (base, ext, bytes) => `${base}.${createHash('sha256').update(bytes).digest('hex').slice(0, 12)}.${ext}`;

for (const name of readdirSync(buildDir))
  if (hashedName.test(name.replace(/\.(br|gz)$/, ''))) rmSync(join(buildDir, name));

// The linked game: the loader names the other two through Module.locateFile.
const files = {};
for (const ext of ['js', 'wasm', 'data']) {
  const from = `prismaloop.${ext}`;
  const bytes = readFileSync(join(buildDir, from));
  files[from] = hashed('prismaloop', ext, bytes);
  copyFileSync(join(buildDir, from), join(buildDir, files[from]));
}

// Icons: the square tile at the sizes installers ask for, and a maskable one (its art
// inside the central 80 % a launcher's mask keeps, on the tile's colour to the edges).
const icons = [];
for (const [file, sizes, purpose] of [['icon-192.png', '192x192', 'any'], ['icon-512.png', '512x512', 'any'],
                                      ['icon-maskable-512.png', '512x512', 'maskable']]) {
  const bytes = readFileSync(join(iconDir, file));
  const name = hashed(file.replace(/\.png$/, ''), 'png', bytes);
  writeFileSync(join(buildDir, name), bytes);
  icons.push({ src: name, sizes, type: 'image/png', purpose });
}

const manifest = {
  name: 'Prisma Loop',
  short_name: 'Prisma Loop',
  description: 'A colour-flood puzzle game',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  background_color: '#11162a',
  theme_color: '#1b2440',
  icons,
};
writeFileSync(join(buildDir, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

// The page: the loader by its hashed name, the other files mapped for it.
const template = readFileSync(join(here, 'index.html'), 'utf8');
const page = template
  .replace('"prismaloop.js"', JSON.stringify(files['prismaloop.js']))
  .replace('/*FILES*/{}', JSON.stringify({ 'prismaloop.wasm': files['prismaloop.wasm'], 'prismaloop.data': files['prismaloop.data'] }))
  .replaceAll('href="icon.png"', `href="${icons[0].src}"`);
if (page.includes('/*FILES*/') || !page.includes(files['prismaloop.js'])) throw new Error('web/index.html lacks the placeholders this step fills');
writeFileSync(join(buildDir, 'index.html'), page);

// The worker: the version changes whenever any file does (index.html included, as it
// names them all), and with it the cache the files are kept in.
const precache = ['./', 'manifest.webmanifest', 'settings.json', ...Object.values(files), ...icons.map((i) => i.src)];
const version = createHash('sha256').update(page).update(JSON.stringify(precache)).update(readFileSync(join(buildDir, 'settings.json')))
  .digest('hex').slice(0, 12);
const worker = readFileSync(join(here, 'sw.js'), 'utf8')
  .replace("'VERSION'", JSON.stringify(version))
  .replace('[/*PRECACHE*/]', JSON.stringify(precache));
if (worker.includes('/*PRECACHE*/')) throw new Error('web/sw.js lacks the placeholders this step fills');
writeFileSync(join(buildDir, 'sw.js'), worker);

// Worth compressing: the game's files (the icons are PNG already).
for (const name of Object.values(files)) console.log(name);
