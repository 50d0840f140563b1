// Figures of the browser page (out/web) in headless Chromium, beside the
// native hosts in the same run: the bytes the page fetches (without and with
// the CJK face), the time from opening it to the first slideshow, and the
// time in the page's worker for a slideshow of 200 JPEGs and a 60-line text
// page against the native hosts making the same files.
//
//   node bench/web-bench.mjs BIN_DIR WEB_DIR WORK_DIR NODE_DIR [ROUNDS]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { serveFolder } from '../tests/web/serve.mjs';

const [binDir, webDir, workDir, nodeDir] = process.argv.slice(2, 6).map((arg) => path.resolve(arg));
const rounds = Number(process.argv[6] ?? 5);
const { chromium } = createRequire(path.join(nodeDir, 'package.json'))('playwright-core');
const root = path.join(path.dirname(new URL(import.meta.url).pathname), '..');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The 200-image set of bench/run-bench.py: four noise JPEGs of 300 x 230 at
// quality 92 (about 53 KB), repeated.
fs.mkdirSync(workDir, { recursive: true });
const sources = [0, 1, 2, 3].map((i) => {
  const file = path.join(workDir, `source${i}.jpg`);
  if (!fs.existsSync(file)) {
    spawnSync('convert', ['-seed', String(100 + i), '-size', '300x230', 'xc:', '+noise', 'Random', '-quality', '92', file]);
  }
  return file;
});
const images = Array.from({ length: 200 }, (_, i) => sources[i % 4]);
// The page of bench/run-bench.py: 60 lines of 80 characters.
const lines = Array.from({ length: 60 }, (_, line) =>
  Array.from({ length: 80 }, (_, i) => String.fromCharCode(33 + ((line * 7 + i) % 94))).join(''));
const textFile = path.join(workDir, 'page.txt');
fs.writeFileSync(textFile, lines.join('\n') + '\n');

function nativeMs(host, args) {
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const started = process.hrtime.bigint();
    const run = spawnSync(path.join(binDir, host), args, { cwd: workDir });
    if (run.status !== 0) throw new Error(`${host} failed: ${run.stderr}`);
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  return median(times);
}

// Bytes sent, in all and the player's.
let served = 0, player = 0;
const { origin, close } = await serveFolder(webDir, (bytes, name) => {
  served += bytes;
  if (name.startsWith('/player/')) player += bytes;
});

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update'] });
try {
  const page = await (await browser.newContext({ acceptDownloads: true })).newPage();
  const opened = Date.now();
  await page.goto(origin + '/');
  await page.setInputFiles('#image-input', ['slide1.jpg', 'slide2.jpg', 'slide3.jpg'].map((f) => path.join(root, 'examples', f)));
  await page.waitForFunction(() => document.querySelectorAll('#images li').length === 3);
  await page.click('#make-slideshow');
  await page.waitForFunction(() => document.getElementById('slideshow-download').getAttribute('href'));
  const firstSlideshow = Date.now() - opened;
  await page.click('#tab-text');
  await page.fill('#text-box', 'Latin text, drawn once.');
  await page.waitForFunction(() => document.getElementById('page-download').getAttribute('href'), null, { timeout: 60000 });
  await page.waitForTimeout(500);
  const withoutCjk = served, playerBytes = player;
  const latinPage = await page.getAttribute('#page-download', 'href');
  await page.fill('#text-box', '漢字とかな');
  await page.waitForFunction((old) => document.getElementById('page-download').getAttribute('href') !== old, latinPage,
    { timeout: 60000 });
  const withCjk = served;

  // The worker's own time for each call, in a worker of the bench's own.
  const inPage = await page.evaluate(async ({ images, text, rounds }) => {
    const worker = new Worker('worker.mjs', { type: 'module' });
    let id = 0;
    const ask = (message) => new Promise((resolve, reject) => {
      const mine = ++id;
      worker.addEventListener('message', function listen({ data }) {
        if (data.id !== mine || 'progress' in data) return;
        worker.removeEventListener('message', listen);
        if (data.error) reject(new Error(data.error)); else resolve(data);
      });
      worker.postMessage({ id: mine, ...message });
    });
    const decoded = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const imageBytes = images.map(decoded);
    const textBytes = decoded(text);
    const slideshow = [], page = [];
    for (let i = 0; i < rounds; i++) {
      slideshow.push((await ask({ kind: 'slideshow', images: imageBytes, angles: null, width: 320, height: 240, frameRate: 12, framesPerImage: 1 })).milliseconds);
      page.push((await ask({ kind: 'text', bytes: textBytes, width: 640, height: 480, fontHeight: 8 })).milliseconds);
    }
    const middle = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
    return { slideshow: middle(slideshow), page: middle(page) };
  }, { images: images.map((f) => fs.readFileSync(f).toString('base64')), text: fs.readFileSync(textFile).toString('base64'), rounds });

  const nativeSlideshow = nativeMs('reelwright', ['-o', 'bench.swf', '-W', '320', '-H', '240', '-k', '1', ...images]);
  const nativePage = nativeMs('inkplate', ['-o', 'bench.bmp', '-f', '8', textFile]);
  // The native library in process, where the benchmarks are built.
  const benchBin = path.join(binDir, '..', 'bench', 'text2bmp_bench');
  let nativeCall = null;
  if (fs.existsSync(benchBin)) {
    const out = spawnSync(benchBin, ['--benchmark_filter=^BM_Text2BMP/fontHeight:8/', '--benchmark_format=json'], { encoding: 'utf8' });
    const [result] = JSON.parse(out.stdout).benchmarks;
    nativeCall = result.real_time * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[result.time_unit];
  }
  const mib = (bytes) => `${(bytes / 1048576).toFixed(2)} MiB`;
  console.log(`page fetched: ${mib(withoutCjk)} for a slideshow and a Latin text page (${mib(withoutCjk - playerBytes)} without the player's ${mib(playerBytes)}), ${mib(withCjk)} with the CJK face`);
  console.log(`time from opening the page to the first slideshow (3 images): ${firstSlideshow} ms`);
  console.log(`200 JPEGs of 53 KB: ${inPage.slideshow.toFixed(1)} ms in the page's worker, ${nativeSlideshow.toFixed(1)} ms native reelwright process (x${(inPage.slideshow / nativeSlideshow).toFixed(2)})`);
  console.log(`60 lines of 80 characters, 640 x 480: ${inPage.page.toFixed(2)} ms in the page's worker, ${nativePage.toFixed(2)} ms native inkplate process (x${(inPage.page / nativePage).toFixed(2)})` +
    (nativeCall ? `, ${nativeCall.toFixed(2)} ms a native Text2BMP call in process (x${(inPage.page / nativeCall).toFixed(2)})` : ''));
} finally {
  await browser.close();
  close();
}
