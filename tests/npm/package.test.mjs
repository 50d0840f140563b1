// The npm package as a project installs it (from its packed tarball), under
// node's test runner: each bitmap and slideshow byte for byte what the native
// hosts make of the shared examples, warnings through the callback and
// errors as exceptions, both in the hosts' words.
//
//   RW_BIN_DIR=build/tools RW_EXAMPLES=examples RW_FIXTURES=tests/fixtures node --test
//   (run in a project with reelwright-inkplate installed)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { checkImage, drawText, makeSlideshow, readText } from 'reelwright-inkplate';

const binDir = path.resolve(process.env.RW_BIN_DIR);
const examples = path.resolve(process.env.RW_EXAMPLES);
const fixtures = path.resolve(process.env.RW_FIXTURES);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'npm-test-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// A native host's run in a folder of its own holding `files`: its output,
// its warnings and its error, each without the host's prefix.
function native(host, args, files, output) {
  const dir = fs.mkdtempSync(path.join(work, `${host}-`));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const run = spawnSync(path.join(binDir, host), args.map(String), { cwd: dir, encoding: 'utf8' });
  const said = run.stderr.split('\n').filter((line) => line !== '');
  const warnings = said.filter((line) => line.startsWith(`${host}: warning: `)).map((line) => line.slice(host.length + 11));
  const error = run.status === 0 ? null : said.at(-1).slice(host.length + 2);
  const bytes = run.status === 0 ? fs.readFileSync(path.join(dir, output)) : null;
  return { bytes, warnings, error };
}

const example = (name) => fs.readFileSync(path.join(examples, name));

test('drawText draws as inkplate does, with its defaults and options', async (t) => {
  const cases = [
    { name: 'sample.txt', options: {}, args: [] },
    { name: 'scripts.txt', options: { width: 640, height: 136 }, args: ['-W', 640, '-H', 136] },
    { name: 'sample.txt', options: { width: 300, height: 200, fontHeight: 24 }, args: ['-W', 300, '-H', 200, '-f', 24] },
    { name: 'scripts.txt', options: { width: 640, height: 136, direction: 'rtl' }, args: ['-W', 640, '-H', 136, '--direction', 'rtl'] },
    { name: 'scripts.txt', options: { width: 640, height: 136, direction: 'ltr' }, args: ['-W', 640, '-H', 136, '--direction', 'ltr'] },
    { name: 'scripts.txt', options: { width: 640, height: 136, direction: 'auto' }, args: ['-W', 640, '-H', 136, '--direction', 'auto'] },
  ];
  for (const c of cases) {
    await t.test(`${c.name} ${JSON.stringify(c.options)}`, async () => {
      const want = native('inkplate', ['-o', 'page.bmp', ...c.args, c.name], { [c.name]: example(c.name) }, 'page.bmp');
      const warnings = [];
      const bmp = await drawText(example(c.name), { ...c.options, name: c.name, onWarning: (w) => warnings.push(w) });
      assert.ok(bmp instanceof Uint8Array);
      assert.ok(Buffer.from(bmp).equals(want.bytes), `${bmp.length} bytes, native ${want.bytes.length}`);
      assert.deepEqual(warnings, want.warnings);
    });
  }
});

test('a string is the text itself, in UTF-8', async () => {
  const text = 'Grüße, 日本語\n';
  const want = native('inkplate', ['-o', 'page.bmp', '-W', 200, '-H', 40, 'text.txt'], { 'text.txt': text }, 'page.bmp');
  const bmp = await drawText(text, { width: 200, height: 40 });
  assert.ok(Buffer.from(bmp).equals(want.bytes));
});

test('drawText warns through the callback in inkplate\'s words', async () => {
  const lines = Array.from({ length: 70 }, (_, i) => `line ${i + 1} of a text longer than the page is wide\n`).join('');
  const texts = { 'thai.txt': Buffer.from('ภาษาไทย\n'), 'slide1.txt': example('slide1.jpg'), 'lines.txt': Buffer.from(lines) };
  for (const [name, bytes] of Object.entries(texts)) {
    const want = native('inkplate', ['-o', 'page.bmp', '-W', 100, '-H', 40, name], { [name]: bytes }, 'page.bmp');
    assert.ok(want.warnings.length > 0, `inkplate warns of ${name}`);
    const warnings = [];
    const bmp = await drawText(bytes, { width: 100, height: 40, name, onWarning: (w) => warnings.push(w) });
    assert.deepEqual(warnings, want.warnings);
    assert.ok(Buffer.from(bmp).equals(want.bytes));
  }
});

test('drawText rejects in inkplate\'s words', async () => {
  const want = native('inkplate', ['-o', 'page.bmp', '-W', 16384, '-H', 16384, 'text.txt'], { 'text.txt': 'x\n' }, 'page.bmp');
  await assert.rejects(drawText('x\n', { width: 16384, height: 16384 }), { name: 'RangeError', message: want.error });
  for (const options of [{ width: 0 }, { height: 16385 }, { fontHeight: 1.5 }, { fontHeight: 4097 }, { direction: 'up' }]) {
    await assert.rejects(drawText('x\n', options), RangeError, JSON.stringify(options));
  }
});

test('readText reads each line as the library does', async () => {
  const bytes = Buffer.concat([Buffer.from('日本\n'), Buffer.from('café\r\n', 'latin1')]);
  assert.equal(await readText(bytes), '日本\ncafé\n');
});

test('makeSlideshow makes what reelwright makes', async (t) => {
  const slides = ['slide1.jpg', 'slide2.jpg', 'slide3.jpg'];
  const files = Object.fromEntries(slides.map((name) => [name, example(name)]));
  const angles = fs.readFileSync(path.join(examples, 'angles.txt'), 'latin1').split(/\r?\n/).slice(0, 3);
  const cases = [
    { options: {}, args: [] },
    { options: { width: 400, height: 300, frameRate: 25, framesPerImage: 3, angles }, args: ['-W', 400, '-H', 300, '-r', 25, '-k', 3, '-a', 'angles.txt'] },
    { options: { layout: 'export' }, args: ['--layout', 'export'] },
    { options: { layout: 'export', angles, framesPerImage: 5 }, args: ['--layout', 'export', '-a', 'angles.txt', '-k', 5] },
    { options: { layout: 'photo', width: 200, height: 300, angles }, args: ['--layout', 'photo', '-W', 200, '-H', 300, '-a', 'angles.txt'] },
  ];
  for (const c of cases) {
    await t.test(JSON.stringify(c.options), async () => {
      const want = native('reelwright', ['-o', 'show.swf', ...c.args, ...slides],
        { ...files, 'angles.txt': angles.join('\n') + '\n' }, 'show.swf');
      const progress = [];
      const swf = await makeSlideshow(slides.map((name) => files[name]), { ...c.options, onProgress: (p) => progress.push(p) });
      assert.ok(Buffer.from(swf).equals(want.bytes), `${swf.length} bytes, native ${want.bytes.length}`);
      assert.equal(progress.at(-1), 1);
    });
  }
});

test('makeSlideshow warns of angles and frames in reelwright\'s words', async () => {
  const slide = example('slide1.jpg');
  const files = { 'a.jpg': slide, 'b.jpg': slide, 'c.jpg': slide };
  const cases = [
    { angles: ['1,5', '45 deg'], args: [] },
    { angles: ['10', '20', '30', '40'], args: [] },
    { angles: ['5', '6', '7'], args: ['-k', 0], options: { framesPerImage: 0 } },
  ];
  for (const c of cases) {
    const want = native('reelwright', ['-o', 'show.swf', '-a', 'angles.txt', ...c.args, 'a.jpg', 'b.jpg', 'c.jpg'],
      { ...files, 'angles.txt': c.angles.join('\n') + '\n' }, 'show.swf');
    assert.ok(want.warnings.length > 0, JSON.stringify(c.angles));
    const warnings = [];
    const swf = await makeSlideshow([slide, slide, slide], { ...c.options, angles: c.angles, onWarning: (w) => warnings.push(w) });
    // The same words, the list and the setting named as the package takes them.
    const said = want.warnings.map((w) => w.replace('angle list angles.txt', 'angle list angles').replace('-k 0', 'framesPerImage: 0'));
    assert.deepEqual(warnings, said);
    assert.ok(Buffer.from(swf).equals(want.bytes));
  }
});

test('makeSlideshow warns and rejects in reelwright\'s words', async () => {
  const cmyk = fs.readFileSync(path.join(fixtures, 'cmyk.jpg'));
  const want = native('reelwright', ['-o', 'show.swf', 'cmyk.jpg'], { 'cmyk.jpg': cmyk }, 'show.swf');
  const warnings = [];
  const swf = await makeSlideshow([cmyk], { names: ['cmyk.jpg'], onWarning: (w) => warnings.push(w) });
  assert.deepEqual(warnings, want.warnings);
  assert.equal(warnings.length, 1);
  assert.ok(Buffer.from(swf).equals(want.bytes));

  const png = fs.readFileSync(path.join(fixtures, 'red.png'));
  const refused = native('reelwright', ['-o', 'show.swf', 'red.png'], { 'red.png': png }, 'show.swf');
  await assert.rejects(makeSlideshow([png], { names: ['red.png'] }), { message: refused.error });
  assert.equal((await checkImage(png)).problem, 'a PNG image');

  const slide = example('slide1.jpg');
  const frames = native('reelwright', ['-o', 'show.swf', '-k', 40000, 'a.jpg', 'b.jpg'], { 'a.jpg': slide, 'b.jpg': slide }, 'show.swf');
  await assert.rejects(makeSlideshow([slide, slide], { framesPerImage: 40000 }), { message: frames.error });
  for (const options of [{ frameRate: 0 }, { frameRate: 256 }, { width: 0 }, { framesPerImage: -1 }, { layout: 'tiled' }]) {
    await assert.rejects(makeSlideshow([slide], options), RangeError, JSON.stringify(options));
  }
  await assert.rejects(makeSlideshow([]), /no images/);
});

test('the declarations name every export', async () => {
  const root = path.dirname(createRequire(import.meta.url).resolve('reelwright-inkplate/package.json'));
  const declarations = fs.readFileSync(path.join(root, 'index.d.ts'), 'utf8');
  const exported = Object.keys(await import('reelwright-inkplate'));
  assert.ok(exported.length >= 5);
  for (const name of exported) assert.match(declarations, new RegExp(`export function ${name}\\(`), name);
});
