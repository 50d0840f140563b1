// The browser page (out/web), used in headless Chromium as a person uses it:
// files picked in its inputs, fields filled, buttons pressed, results taken
// as downloads. Each slideshow and each bitmap must be byte for byte what the
// native hosts write from the same files and options; the player in the page
// must show the slide; a PNG picked as an image is refused by name; and the
// page may fetch nothing but its own files.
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
// frames per image ('' for the field's default). With `picked`, the images
// are picked in that order and the first is then dragged to the end.
const angleLines = fs.readFileSync(path.join(examples, 'angles.txt'), 'latin1').split(/\r?\n/);
const slideshows = [
  {
    name: 'three images, turned, non-default options',
    images: ['slide1.jpg', 'slide2.jpg', 'slide3.jpg'],
    picked: ['slide3.jpg', 'slide1.jpg', 'slide2.jpg'],
    angles: angleLines.slice(0, 3),
    options: ['400', '300', '25', '3'],
  },
  { name: 'one image, every option its default', images: ['slide2.jpg'], angles: null, options: ['', '', '', ''] },
];

// Text pages: the file's bytes, and width, height and font height.
const utf16 = (text) => Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
const texts = [
  { name: 'ASCII', bytes: fs.readFileSync(path.join(examples, 'sample.txt')), options: [640, 480, 16] },
  { name: 'Latin-1 accents, Windows-1252', bytes: Buffer.from('Café crème, naïve façade: 10 €\n', 'latin1'), options: [320, 64, 20] },
  { name: 'CJK', bytes: Buffer.from('漢字とかな、한국어\n中文文本\n'), options: [300, 80, 24] },
  { name: 'Arabic line', bytes: Buffer.from('Text: مرحبا بالعالم 123\n'), options: [400, 40, 18] },
  { name: 'every script of examples/scripts.txt', bytes: fs.readFileSync(path.join(examples, 'scripts.txt')), options: [640, 136, 16] },
  { name: 'UTF-16 with its mark', bytes: utf16('UTF-16: Ünïcödé\r\nΣ λόγος\r\n'), options: [240, 60, 16] },
];

function runHost(host, args, cwd) {
  const run = spawnSync(path.join(binDir, host), args.map(String), { cwd, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${host} failed: ${run.error ?? run.stderr}`);
}

function nativeSlideshow(c, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const image of c.images) fs.copyFileSync(path.join(examples, image), path.join(dir, image));
  // The page makes the export's slides (JPEGtoSWF); the host's default is
  // the photo layout.
  const args = ['-o', 'out.swf', '--layout', 'export', ...c.images];
  ['-W', '-H', '-r', '-k'].forEach((flag, i) => { if (c.options[i] !== '') args.push(flag, c.options[i]); });
  if (c.angles) {
    fs.writeFileSync(path.join(dir, 'angles.txt'), c.angles.join('\n') + '\n', 'latin1');
    args.push('-a', 'angles.txt');
  }
  runHost('reelwright', args, dir);
  return fs.readFileSync(path.join(dir, 'out.swf'));
}

function nativePage(c, dir) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'text.txt'), c.bytes);
  const [width, height, fontHeight] = c.options;
  runHost('inkplate', ['-o', 'page.bmp', '-W', width, '-H', height, '-f', fontHeight, 'text.txt'], dir);
  return fs.readFileSync(path.join(dir, 'page.bmp'));
}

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
    const expected = nativeSlideshow(c, path.join(workDir, `slideshow${index}`));
    await page.evaluate(() => document.querySelectorAll('#images li button').forEach((button) => button.click()));
    await page.setInputFiles('#image-input', (c.picked ?? c.images).map((image) => path.join(examples, image)));
    await page.waitForFunction((n) => document.querySelectorAll('#images li').length === n, c.images.length);
    if (c.picked) {
      const last = page.locator(`#images li:nth-child(${c.images.length})`);
      const box = await last.boundingBox();
      await page.locator('#images li:nth-child(1)').dragTo(last, { targetPosition: { x: 20, y: box.height - 3 } });
    }
    if (c.angles) {
      for (const [i, angle] of c.angles.entries()) await page.fill(`#images li:nth-child(${i + 1}) input`, angle);
    }
    for (const [i, id] of ['stage-width', 'stage-height', 'frame-rate', 'frames-per-image'].entries()) {
      await page.fill(`#${id}`, c.options[i]);
    }
    const before = await page.getAttribute('#slideshow-download', 'href');
    await page.click('#make-slideshow');
    await page.waitForFunction((old) => {
      const href = document.getElementById('slideshow-download').getAttribute('href');
      return (href && href !== old) || document.getElementById('slideshow-message').textContent !== '';
    }, before, { timeout: 60000 });
    const { name, bytes } = await download(page, '#slideshow-download');
    report(name === 'slideshow.swf' && bytes.equals(expected),
      `slideshow, ${c.name}: ${bytes.length} bytes from the page (${name}), ${expected.length} native`);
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

  await page.click('#tab-text');
  for (const [index, c] of texts.entries()) {
    const expected = nativePage(c, path.join(workDir, `page${index}`));
    for (const [i, id] of ['page-width', 'page-height', 'font-height'].entries()) await page.fill(`#${id}`, String(c.options[i]));
    const name = `case${index}.txt`;
    await page.setInputFiles('#text-input', { name, mimeType: 'text/plain', buffer: c.bytes });
    await page.waitForFunction((wanted) => document.getElementById('page-download').download === wanted,
      `case${index}.bmp`, { timeout: 60000 });
    const { bytes } = await download(page, '#page-download');
    const same = bytes.equals(expected);
    if (!same) fs.writeFileSync(path.join(workDir, `page${index}`, 'from-page.bmp'), bytes);
    report(same, `text page, ${c.name}: ${bytes.length} bytes from the page, ${expected.length} native`);
  }

  if (pictures) {
    for (const [id, value] of [['page-width', '640'], ['page-height', '136'], ['font-height', '16']]) await page.fill(`#${id}`, value);
    await page.setInputFiles('#text-input', path.join(examples, 'scripts.txt'));
    await page.waitForFunction(() => document.getElementById('page-download').download === 'scripts.bmp');
    await page.screenshot({ path: path.join(pictures, 'web-text.png'), clip: { x: 0, y: 0, width: 1000, height: 800 } });
  }

  const foreign = requests.filter((url) => !url.startsWith(origin + '/') && !url.startsWith(`blob:${origin}/`));
  report(foreign.length === 0, `${requests.length} requests, ${foreign.length} beyond the page's own files` +
    (foreign.length ? `: ${foreign.slice(0, 3).join(' ')}` : ''));
} finally {
  await browser.close();
  close();
}
console.log(failures ? `web test: ${failures} of ${checks} checks failed` : `web test: all ${checks} checks passed`);
process.exit(failures ? 1 : 0);
