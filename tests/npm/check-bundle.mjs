// The npm package in a browser bundle: a page of a fresh project that
// imports the installed package, bundled by Vite, served and used in
// headless Chromium. What it draws and makes must be byte for byte what the
// native hosts make of the shared examples, with their warnings.
//
//   node check-bundle.mjs BIN_DIR PROJECT_DIR NODE_DIR
//   (PROJECT_DIR has reelwright-inkplate installed; NODE_DIR has vite and
//   playwright-core)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { serveFolder } from '../web/serve.mjs';

if (process.argv.length !== 5) {
  console.error('usage: node check-bundle.mjs BIN_DIR PROJECT_DIR NODE_DIR');
  process.exit(2);
}
const [binDir, projectDir, nodeDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
const { chromium } = createRequire(path.join(nodeDir, 'package.json'))('playwright-core');
const examples = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..', 'examples');
const example = (name) => fs.readFileSync(path.join(examples, name));

// The page: the package's functions on window, bundled into dist/.
const root = path.join(projectDir, 'bundle');
fs.rmSync(root, { recursive: true, force: true });
fs.mkdirSync(root);
fs.writeFileSync(path.join(root, 'index.html'),
  '<!doctype html>\n<meta charset="utf-8">\n<script type="module" src="./main.js"></script>\n');
fs.writeFileSync(path.join(root, 'main.js'),
  "import { drawText, makeSlideshow } from 'reelwright-inkplate';\nwindow.bundled = { drawText, makeSlideshow };\n");
const vite = spawnSync(path.join(nodeDir, 'node_modules', '.bin', 'vite'),
  ['build', root, '--base', './', '--outDir', path.join(root, 'dist'), '--logLevel', 'warn'], { encoding: 'utf8' });
if (vite.status !== 0) {
  console.error(`vite build failed: ${vite.error ?? vite.stderr}`);
  process.exit(1);
}

// A native host's output and warnings (without its prefix) in a folder of its own.
function native(host, args, files, output) {
  const dir = fs.mkdtempSync(path.join(projectDir, `${host}-`));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const run = spawnSync(path.join(binDir, host), args.map(String), { cwd: dir, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${host} failed: ${run.stderr}`);
  const prefix = `${host}: warning: `;
  const warnings = run.stderr.split('\n').filter((line) => line.startsWith(prefix)).map((line) => line.slice(prefix.length));
  return { bytes: fs.readFileSync(path.join(dir, output)), warnings };
}

const slides = ['slide1.jpg', 'slide2.jpg', 'slide3.jpg'];
const angles = ['0', '8', '-8'];
const cases = [
  { name: 'examples/scripts.txt', call: 'drawText', input: example('scripts.txt'), options: { width: 640, height: 136, name: 'scripts.txt' },
    want: () => native('inkplate', ['-o', 'page.bmp', '-W', 640, '-H', 136, 'scripts.txt'], { 'scripts.txt': example('scripts.txt') }, 'page.bmp') },
  { name: 'a Thai line', call: 'drawText', input: Buffer.from('ภาษาไทย\n'), options: { width: 100, height: 20, name: 'thai.txt' },
    want: () => native('inkplate', ['-o', 'page.bmp', '-W', 100, '-H', 20, 'thai.txt'], { 'thai.txt': Buffer.from('ภาษาไทย\n') }, 'page.bmp') },
  { name: 'three slides turned, photo layout', call: 'makeSlideshow', input: slides.map(example), options: { angles },
    want: () => native('reelwright', ['-o', 'show.swf', '-a', 'angles.txt', ...slides],
      { ...Object.fromEntries(slides.map((s) => [s, example(s)])), 'angles.txt': angles.join('\n') + '\n' }, 'show.swf') },
  { name: 'three slides, export layout', call: 'makeSlideshow', input: slides.map(example), options: { layout: 'export', frameRate: 24 },
    want: () => native('reelwright', ['-o', 'show.swf', '--layout', 'export', '-r', 24, ...slides],
      Object.fromEntries(slides.map((s) => [s, example(s)])), 'show.swf') },
];

const { origin, close } = await serveFolder(path.join(root, 'dist'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
});
let failures = 0;
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => { failures++; console.log(`  FAILED: the page threw: ${error.message}`); });
  await page.goto(origin + '/');
  await page.waitForFunction(() => window.bundled !== undefined);
  for (const c of cases) {
    const want = c.want();
    const input = Array.isArray(c.input) ? c.input.map((bytes) => [...bytes]) : [...c.input];
    const got = await page.evaluate(async ({ call, input, options }) => {
      const warnings = [];
      const bytes = Array.isArray(input[0]) ? input.map((b) => new Uint8Array(b)) : new Uint8Array(input);
      const out = await window.bundled[call](bytes, { ...options, onWarning: (w) => warnings.push(w) });
      return { bytes: [...out], warnings };
    }, { call: c.call, input, options: c.options });
    const same = Buffer.from(got.bytes).equals(want.bytes) && JSON.stringify(got.warnings) === JSON.stringify(want.warnings);
    if (!same) failures++;
    console.log(`  ${same ? 'ok' : 'FAILED'}: bundled ${c.call}, ${c.name}: ${got.bytes.length} bytes, native ${want.bytes.length}; ` +
      `warnings ${JSON.stringify(got.warnings)}, native ${JSON.stringify(want.warnings)}`);
  }
} finally {
  await browser.close();
  close();
}
console.log(failures ? `bundle test: ${failures} of ${cases.length} checks failed` : `bundle test: all ${cases.length} checks passed`);
process.exit(failures ? 1 : 0);
