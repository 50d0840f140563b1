// The browser page (out/web), used in headless Chromium as a person uses it:
// files picked in its inputs, fields filled, buttons pressed, results taken
// as downloads. Each slideshow and each bitmap must be byte for byte what the
// native hosts write from the same files and options, and the page must show
// the warnings the hosts give, in their words, apart from its refusals (which
// are theirs too); the player in the page must show the slide; a PNG picked
// as an image is refused by name; images are reordered by keyboard (told to
// screen readers) and all removed at once; opened as a file, the page says
// how to serve it; and it may fetch nothing but its own files.
//
//   node check-web.mjs BIN_DIR WEB_DIR WORK_DIR NODE_DIR
//   (BIN_DIR holds the native reelwright and inkplate; with WEB_SCREENSHOTS
//   set to a folder, a picture of each tab is saved there)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { decodePng } from '../player/png.mjs';
import { serveFolder } from './serve.mjs';

if (process.argv.length !== 6) {
  console.error('usage: node check-web.mjs BIN_DIR WEB_DIR WORK_DIR NODE_DIR');
  process.exit(2);
}
const [binDir, webDir, workDir, nodeDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const { chromium } = createRequire(path.join(nodeDir, 'package.json'))('playwright-core');
const root = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const examples = path.join(root, 'examples');
const fixtures = path.join(root, 'tests', 'fixtures');

// Slideshows: the images (from examples/) in the slideshow's order, an
// angle per image or null, and the stage width, height, frame rate and
// frames per image ('' for the field's default), and the layout (photo when
// none is given). With `picked`, the images are picked in that order and the
// first is then dragged to the end. The last one is played.
const angleLines = fs.readFileSync(path.join(examples, 'angles.txt'), 'latin1').split(/\r?\n/);
const slideshows = [
  {
    name: 'three images, turned, non-default options',
    images: ['slide1.jpg', 'slide2.jpg', 'slide3.jpg'],
    picked: ['slide3.jpg', 'slide1.jpg', 'slide2.jpg'],
    angles: angleLines.slice(0, 3),
    options: ['400', '300', '25', '3'],
  },
  { name: 'the export layout, turned, an angle read otherwise than written', images: ['slide1.jpg', 'slide3.jpg'], angles: ['8', '1,5'], options: ['', '', '', '5'], layout: 'export', warns: true },
  { name: 'one image, every option its default', images: ['slide2.jpg'], angles: null, options: ['', '', '', ''] },
];

// Text pages: the file's bytes, and width, height and font height, the
// direction (auto when none is given); `warns` where the host must warn (the
// page must then show the same warnings).
const utf16 = (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
const lines = (n) => Array.from({ length: n }, (_, i) => `line ${i + 1}\n`).join('');
const texts = [
  { name: 'ASCII', bytes: fs.readFileSync(path.join(examples, 'sample.txt')), options: [640, 480, 16] },
  { name: 'Latin-1 accents, Windows-1252', bytes: Buffer.from('Café crème, naïve façade: 10 €\n', 'latin1'), options: [320, 64, 20] },
  { name: 'CJK', bytes: Buffer.from('漢字とかな、한국어\n中文文本\n'), options: [300, 80, 24] },
  { name: 'Arabic line', bytes: Buffer.from('Text: مرحبا بالعالم 123\n'), options: [400, 40, 18] },
  { name: 'every script of examples/scripts.txt', bytes: fs.readFileSync(path.join(examples, 'scripts.txt')), options: [640, 136, 16] },
  { name: 'UTF-16 with its mark', bytes: utf16('UTF-16: Ünïcödé\r\nΣ λόγος\r\n'), options: [240, 60, 16] },
  // Each line read as the library reads it: 日 in UTF-8 takes its CJK face
  // though the next line is Windows-1252.
  { name: 'a UTF-8 line 日 and a Windows-1252 line é', bytes: Buffer.concat([Buffer.from('日本語 UTF-8\n'), Buffer.from('café 1252\n', 'latin1')]), options: [200, 40, 16] },
  { name: 'Thai, which no bundled face draws', bytes: Buffer.from('ภาษาไทย Thai\n'), options: [200, 24, 16], warns: true },
  { name: 'a JPEG opened as text', bytes: fs.readFileSync(path.join(examples, 'slide1.jpg')), options: [200, 100, 16], warns: true },
  { name: '70 lines on a page of 30', bytes: Buffer.from(lines(70)), options: [200, 480, 16], warns: true },
  { name: 'every script, right to left', bytes: fs.readFileSync(path.join(examples, 'scripts.txt')), options: [640, 136, 16], direction: 'rtl' },
  { name: 'Hebrew and Arabic lines, left to right as Text2BMP draws', bytes: Buffer.from('שלום עולם 123\nمرحبا بالعالم\n'), options: [300, 40, 16], direction: 'ltr' },
];

// Runs a native host; its warnings, without the host's prefix, or with
// `fails`, its error.
function runHost(host, args, cwd, fails = false) {
  const run = spawnSync(path.join(binDir, host), args.map(String), { cwd, encoding: 'utf8' });
  if ((run.status !== 0) !== fails) throw new Error(`${host} ${fails ? 'did not fail' : 'failed'}: ${run.error ?? run.stderr}`);
  const said = run.stderr.split('\n').filter((line) => line !== '');
  if (fails) return said.map((line) => line.replace(`${host}: `, '')).join('\n');
  return said.filter((line) => line.startsWith(`${host}: warning: `)).map((line) => line.slice(`${host}: warning: `.length));
}

function nativeSlideshow(c, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const image of c.images) fs.copyFileSync(path.join(c.from ?? examples, image), path.join(dir, image));
  const args = ['-o', 'out.swf', ...(c.layout ? ['--layout', c.layout] : []), ...c.images];
  ['-W', '-H', '-r', '-k'].forEach((flag, i) => { if (c.options[i] !== '') args.push(flag, c.options[i]); });
  if (c.angles) {
    fs.writeFileSync(path.join(dir, 'angles.txt'), c.angles.join('\n') + '\n', 'latin1');
    args.push('-a', 'angles.txt');
  }
  const warnings = runHost('reelwright', args, dir);
  return { expected: fs.readFileSync(path.join(dir, 'out.swf')), warnings };
}

// Picks the images of a slideshow case (in its picking order) into an empty list.
async function pickImages(page, c) {
  await page.evaluate(() => document.querySelectorAll('#images li button').forEach((button) => button.click()));
  await page.setInputFiles('#image-input', (c.picked ?? c.images).map((image) => path.join(c.from ?? examples, image)));
  await page.waitForFunction((n) => document.querySelectorAll('#images li').length === n, c.images.length);
}

// Makes the slideshow with the fields the case gives; its bytes and the
// warnings the page shows.
async function makeInPage(page, c) {
  await page.selectOption('#layout', c.layout ?? 'photo');
  for (const [i, id] of ['stage-width', 'stage-height', 'frame-rate', 'frames-per-image'].entries()) {
    await page.fill(`#${id}`, c.options[i]);
  }
  const before = await page.getAttribute('#slideshow-download', 'href');
  // Pressed from the keyboard: the page's messages come and go as it works,
  // which would leave a pointer over the player (see below).
  await page.focus('#make-slideshow');
  await page.keyboard.press('Enter');
  await page.waitForFunction((old) => {
    const href = document.getElementById('slideshow-download').getAttribute('href');
    return (href && href !== old) || !document.getElementById('slideshow-message').hidden;
  }, before, { timeout: 60000 });
  const { name, bytes } = await download(page, '#slideshow-download');
  // Off the page's controls: the player, when the pointer comes over it with
  // no graphics hardware, covers the slide with a notice about it.
  await page.mouse.move(0, 0);
  return { name, bytes, warnings: await shown(page, 'slideshow-warnings') };
}

// The bitmap and the warnings of inkplate for the text as the file `name`.
function nativePage(c, dir, name) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, name), c.bytes);
  const [width, height, fontHeight] = c.options;
  const warnings = runHost('inkplate', ['-o', 'page.bmp', '-W', width, '-H', height, '-f', fontHeight,
    ...(c.direction ? ['--direction', c.direction] : []), name], dir);
  return { expected: fs.readFileSync(path.join(dir, 'page.bmp')), warnings };
}

// The lines of a message element of the page; none while it is hidden.
async function shown(page, id) {
  return page.evaluate((id) => {
    const element = document.getElementById(id);
    return element.hidden ? [] : element.textContent.split('\n').filter((line) => line !== '');
  }, id);
}
const sameLines = (a, b) => a.length === b.length && a.every((line, i) => line === b[i]);

const { origin, close } = await serveFolder(webDir);

let checks = 0, failures = 0;
function report(ok, text) {
  checks++;
  if (!ok) failures++;
  console.log(`  ${ok ? 'ok' : 'FAILED'}: ${text}`);
}

async function download(page, link) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(link)]);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic'],
});
try {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1000, height: 1000 } });
  const page = await context.newPage();
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => report(false, `the page threw: ${error.message}`));
  await page.goto(origin + '/');

  // A PNG picked as an image is refused by name, and not added.
  await page.setInputFiles('#image-input', path.join(fixtures, 'red.png'));
  await page.waitForFunction(() => document.getElementById('image-message').textContent !== '');
  const refusal = await page.textContent('#image-message');
  const listed = await page.locator('#images li').count();
  report(/red\.png/.test(refusal) && /PNG/.test(refusal) && listed === 0, `a PNG is refused by name: "${refusal}"`);

  for (const [index, c] of slideshows.entries()) {
    const { expected, warnings } = nativeSlideshow(c, path.join(workDir, `slideshow${index}`));
    await pickImages(page, c);
    if (c.picked) {
      const last = page.locator(`#images li:nth-child(${c.images.length})`);
      const box = await last.boundingBox();
      await page.locator('#images li:nth-child(1)').dragTo(last, { targetPosition: { x: 20, y: box.height - 3 } });
    }
    if (c.angles) {
      for (const [i, angle] of c.angles.entries()) await page.fill(`#images li:nth-child(${i + 1}) input`, angle);
    }
    const made = await makeInPage(page, c);
    report(made.name === 'slideshow.swf' && made.bytes.equals(expected),
      `slideshow, ${c.name}: ${made.bytes.length} bytes from the page (${made.name}), ${expected.length} native`);
    // The page's angles go to the library as a list named "angles".
    const said = warnings.map((w) => w.replace('angle list angles.txt', 'angle list angles'));
    report(sameLines(made.warnings, said) && (!c.warns || said.length > 0),
      `slideshow, ${c.name}: the page warns as reelwright does (${JSON.stringify(made.warnings)}, native ${JSON.stringify(warnings)})`);
  }

  // The last slideshow plays in the page: points of slide2.jpg, shown at its
  // own size, have its colours.
  await page.waitForTimeout(3000);
  const png = await page.locator('#player > *').screenshot();
  fs.writeFileSync(path.join(workDir, 'player.png'), png);
  const shot = decodePng(png);
  const points = [[160, 60], [60, 200], [260, 200]];
  const wrong = points.filter(([x, y]) => {
    const want = spawnSync('convert', [path.join(examples, 'slide2.jpg'), '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],%[fx:int(255*p{${x},${y}}.b)]`, 'info:'], { encoding: 'utf8' })
      .stdout.split(',').map(Number);
    const got = shot.pixel(Math.round((x * shot.width) / 320), Math.round((y * shot.height) / 240));
    return got.some((v, i) => Math.abs(v - want[i]) > 24);
  });
  report(wrong.length === 0, `the player shows the slide (${points.length - wrong.length} of ${points.length} points)`);
  const pictures = process.env.WEB_SCREENSHOTS;
  if (pictures) await page.screenshot({ path: path.join(pictures, 'web-slideshow.png'), clip: { x: 0, y: 0, width: 1000, height: 800 } });

  // Reordered by keyboard: the first image moved down twice with Alt+↓ is
  // the last, and screen readers are told so.
  const keyed = { images: ['slide2.jpg', 'slide3.jpg', 'slide1.jpg'], picked: ['slide1.jpg', 'slide2.jpg', 'slide3.jpg'], options: ['', '', '', '2'] };
  await pickImages(page, keyed);
  await page.focus('#images li:nth-child(1)');
  await page.keyboard.press('Alt+ArrowDown');
  await page.keyboard.press('Alt+ArrowDown');
  const order = await page.$$eval('#images li', (items) => items.map((item) => item.getAttribute('aria-label')));
  const told = await page.textContent('#images-status');
  const live = await page.getAttribute('#images-status', 'aria-live');
  report(sameLines(order, keyed.images) && told === 'slide1.jpg is now image 3 of 3.' && live === 'polite',
    `images reordered by keyboard: ${order.join(', ')}; told "${told}" (aria-live ${live})`);
  {
    const { expected } = nativeSlideshow({ ...keyed, angles: null }, path.join(workDir, 'keyed'));
    const { bytes } = await makeInPage(page, keyed);
    report(bytes.equals(expected), `slideshow in the keyboard's order: ${bytes.length} bytes from the page, ${expected.length} native`);
  }

  // All images removed at once.
  await page.click('#clear-images');
  const left = await page.locator('#images li').count();
  const cleared = await page.textContent('#images-status');
  const clearHidden = await page.isHidden('#clear-images');
  report(left === 0 && cleared === '3 images removed.' && clearHidden, `"Remove all images": ${left} left, told "${cleared}"`);

  // A CMYK JPEG is taken with reelwright's warning, as it is added and as the
  // slideshow is made.
  {
    const cmyk = { images: ['cmyk.jpg'], from: fixtures, options: ['', '', '', ''] };
    const { expected, warnings } = nativeSlideshow(cmyk, path.join(workDir, 'cmyk'));
    await pickImages(page, cmyk);
    const added = await shown(page, 'image-warnings');
    const made = await makeInPage(page, cmyk);
    report(warnings.length === 1 && sameLines(added, warnings) && sameLines(made.warnings, warnings) && made.bytes.equals(expected),
      `a CMYK JPEG warns as reelwright does: ${JSON.stringify(added)} on adding, ${JSON.stringify(made.warnings)} on making; native ${JSON.stringify(warnings)}`);
    await page.click('#clear-images');
  }

  await page.click('#tab-text');
  // The large CJK face is fetched once, for the first text that needs it.
  const cjkFetches = () => requests.filter((url) => url.endsWith('/wqy-microhei.ttc')).length;
  for (const [index, c] of texts.entries()) {
    if (c.name === 'CJK') report(cjkFetches() === 0, `the CJK face is not fetched before a text needs it (${cjkFetches()} fetches)`);
    const name = `case${index}.txt`;
    const { expected, warnings } = nativePage(c, path.join(workDir, `page${index}`), name);
    for (const [i, id] of ['page-width', 'page-height', 'font-height'].entries()) await page.fill(`#${id}`, String(c.options[i]));
    await page.selectOption('#direction', c.direction ?? 'auto');
    await page.setInputFiles('#text-input', { name, mimeType: 'text/plain', buffer: c.bytes });
    await page.waitForFunction((wanted) => document.getElementById('page-download').download === wanted,
      `case${index}.bmp`, { timeout: 60000 });
    const { bytes } = await download(page, '#page-download');
    const same = bytes.equals(expected);
    if (!same) fs.writeFileSync(path.join(workDir, `page${index}`, 'from-page.bmp'), bytes);
    report(same, `text page, ${c.name}: ${bytes.length} bytes from the page, ${expected.length} native`);
    const pageWarnings = await shown(page, 'text-warnings');
    report(sameLines(pageWarnings, warnings) && (!c.warns || warnings.length > 0),
      `text page, ${c.name}: the page warns as inkplate does (${JSON.stringify(pageWarnings)}, native ${JSON.stringify(warnings)})`);
  }

  report(cjkFetches() === 1, `the CJK face is fetched once (${cjkFetches()} fetches)`);

  // A warning is styled apart from a refusal, and a refusal is the host's
  // own: a bitmap whose pixels pass the library's limit.
  const styles = await page.evaluate(() => ['text-warnings', 'text-message'].map((id) => {
    const style = getComputedStyle(document.getElementById(id));
    return `${style.color} ${style.backgroundColor}`;
  }));
  report(styles[0] !== styles[1], `warnings look unlike refusals (${styles.join(' / ')})`);
  const big = runHost('inkplate', ['-o', 'big.bmp', '-W', 16384, '-H', 16384, 'case0.txt'], path.join(workDir, 'page0'), true);
  await page.fill('#page-width', '16384');
  await page.fill('#page-height', '16384');
  await page.click('#draw');
  await page.waitForFunction(() => !document.getElementById('text-message').hidden, null, { timeout: 60000 });
  const tooLarge = (await shown(page, 'text-message')).join('\n');
  const warningsLeft = await shown(page, 'text-warnings');
  report(tooLarge === big && warningsLeft.length === 0, `a bitmap too large is refused in inkplate's words: "${tooLarge}" (native "${big}")`);

  if (pictures) {
    for (const [id, value] of [['page-width', '640'], ['page-height', '136'], ['font-height', '16']]) await page.fill(`#${id}`, value);
    await page.setInputFiles('#text-input', path.join(examples, 'scripts.txt'));
    await page.waitForFunction(() => document.getElementById('page-download').download === 'scripts.bmp');
    await page.screenshot({ path: path.join(pictures, 'web-text.png'), clip: { x: 0, y: 0, width: 1000, height: 800 } });
  }

  const foreign = requests.filter((url) => !url.startsWith(origin + '/') && !url.startsWith(`blob:${origin}/`));
  report(foreign.length === 0, `${requests.length} requests, ${foreign.length} beyond the page's own files` +
    (foreign.length ? `: ${foreign.slice(0, 3).join(' ')}` : ''));

  // Opened as a file, the page says how to serve it.
  const asFile = await (await browser.newContext()).newPage();
  await asFile.goto(`file://${path.join(webDir, 'index.html')}`);
  const notice = await asFile.isVisible('#served') ? await asFile.textContent('#served') : '';
  report(/http\.server --bind 127\.0\.0\.1/.test(notice), `opened as a file, the page says: "${notice}"`);
} finally {
  await browser.close();
  close();
}
console.log(failures ? `web test: ${failures} of ${checks} checks failed` : `web test: all ${checks} checks passed`);
process.exit(failures ? 1 : 0);
