// The browser build of JPEGtoSWF, called in headless Chromium as a page
// calls it: its files in the module's in-memory file system. Each case's
// slideshow must be byte for byte what the native reelwright writes from the
// same files and options, and the page may fetch nothing but its own files.
//
//   node check-web.mjs HOST WEB_DIR WORK_DIR NODE_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

const [hostPath, webDir, workDir, nodeDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
if (process.argv.length !== 6) {
  console.error('usage: node check-web.mjs HOST WEB_DIR WORK_DIR NODE_DIR');
  process.exit(2);
}
const { chromium } = createRequire(path.join(path.resolve(nodeDir), 'package.json'))('playwright-core');
const root = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..');
const examples = path.join(root, 'examples');

// Each case: the images (from examples/), the angle lines or null, and the
// stage width, height, frame rate and frames per image.
const cases = [
  {
    name: 'three images, turned, non-default options',
    images: ['slide1.jpg', 'slide2.jpg', 'slide3.jpg'],
    angles: fs.readFileSync(path.join(examples, 'angles.txt'), 'latin1'),
    options: [320, 240, 25, 3],
  },
  { name: 'one image, no angles, one frame', images: ['slide2.jpg'], angles: null, options: [64, 48, 1, 1] },
];

function native(c, dir) {
  fs.mkdirSync(dir, { recursive: true });
  for (const image of c.images) fs.copyFileSync(path.join(examples, image), path.join(dir, image));
  fs.writeFileSync(path.join(dir, 'list.txt'), c.images.join('\n') + '\n');
  const args = ['-o', 'out.swf', '-W', c.options[0], '-H', c.options[1], '-r', c.options[2],
    '-k', c.options[3], '-l', 'list.txt'].map(String);
  if (c.angles !== null) {
    fs.writeFileSync(path.join(dir, 'angles.txt'), c.angles, 'latin1');
    args.push('-a', 'angles.txt');
  }
  const run = spawnSync(hostPath, args, { cwd: dir, encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`reelwright failed: ${run.error ?? run.stderr}`);
  return fs.readFileSync(path.join(dir, 'out.swf'));
}

// Runs in the page: the module loaded as a page loads it, the files written
// into its file system, JPEGtoSWF called with UTF-16 paths.
async function inPage({ files, options }) {
  const { default: Reelwright } = await import('/Reelwright.mjs');
  const module = await Reelwright();
  module.FS.mkdir('/work');
  module.FS.chdir('/work');
  for (const [name, base64] of Object.entries(files)) {
    module.FS.writeFile(name, Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0)));
  }
  const wide = (text) => {
    const bytes = module.lengthBytesUTF16(text) + 2;
    const pointer = module._malloc(bytes);
    module.stringToUTF16(text, pointer, bytes);
    return pointer;
  };
  // No angle list is the empty path, as the hosts give it.
  const paths = [wide('out.swf'), wide('list.txt'), wide('angles.txt' in files ? 'angles.txt' : '')];
  // Twice: the second call replaces the first one's output, through a new
  // file beside it that takes its name, and leaves no other file behind.
  const first = module._JPEGtoSWF(...paths, ...options);
  const result = first === 999 ? module._JPEGtoSWF(...paths, ...options) : first;
  for (const pointer of paths) module._free(pointer);
  const out = module.FS.analyzePath('out.swf').exists ? module.FS.readFile('out.swf') : [];
  const left = module.FS.readdir('/work').filter((name) => !(name in files) && !['.', '..', 'out.swf'].includes(name));
  let binary = '';
  for (const byte of out) binary += String.fromCharCode(byte);
  return { result, swf: btoa(binary), left };
}

const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://localhost').pathname.slice(1);
  const types = { '': 'text/html', 'Reelwright.mjs': 'text/javascript', 'Reelwright.wasm': 'application/wasm' };
  if (!(name in types)) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'content-type': types[name] });
  if (name === '') response.end('<!doctype html><title>web build test</title>');
  else fs.createReadStream(path.join(webDir, name)).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
let failures = 0;
try {
  const page = await browser.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(origin + '/');
  for (const [index, c] of cases.entries()) {
    const expected = native(c, path.join(workDir, `case${index}`));
    const files = { 'list.txt': Buffer.from(c.images.join('\n') + '\n').toString('base64') };
    for (const image of c.images) files[image] = fs.readFileSync(path.join(examples, image)).toString('base64');
    if (c.angles !== null) files['angles.txt'] = Buffer.from(c.angles, 'latin1').toString('base64');
    const { result, swf, left } = await page.evaluate(inPage, { files, options: c.options });
    const got = Buffer.from(swf, 'base64');
    const same = result === 999 && got.equals(expected) && left.length === 0;
    console.log(`  ${same ? 'ok' : 'FAILED'}: ${c.name}: ${got.length} bytes in the page, ${expected.length} native` +
      (left.length ? `; left behind: ${left.join(' ')}` : ''));
    if (!same) failures++;
  }
  const foreign = requests.filter((url) => !url.startsWith(origin + '/'));
  console.log(`  ${foreign.length ? 'FAILED' : 'ok'}: ${requests.length} requests, ${foreign.length} beyond the page's origin`);
  if (foreign.length) failures++;
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `web test: ${failures} of ${cases.length + 1} checks failed` : `web test: all ${cases.length + 1} checks passed`);
process.exit(failures ? 1 : 0);
