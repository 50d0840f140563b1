// Text pages as BMP bitmaps and JPEG slideshows as SWF files, by the
// libraries' own code built to WebAssembly: in Node.js from this package's
// files, in a browser (or a bundle) fetched beside this module. Each call
// checks what the command-line hosts check, refuses in their words (an
// Error) and warns in their words (options.onWarning).
import Inkplate from './Inkplate.mjs';
import PageChecks from './PageChecks.mjs';
import Reelwright from './Reelwright.mjs';

const inNode = typeof process === 'object' && typeof process.versions?.node === 'string';

// One of this package's files, by its name beside this module.
async function packageFile(url) {
  if (inNode) {
    const fs = await import(/* webpackIgnore: true */ /* @vite-ignore */ 'node:fs/promises');
    return new Uint8Array(await fs.readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url} could not be loaded (HTTP ${response.status})`);
  return new Uint8Array(await response.arrayBuffer());
}

// Each module once. In Node.js the WebAssembly comes from the package's
// file; in a browser the module fetches it itself.
const modules = new Map();
function load(factory, wasm) {
  if (!modules.has(factory)) {
    modules.set(factory, (async () => {
      const module = await factory(inNode ? { wasmBinary: await packageFile(wasm) } : {});
      module.FS.mkdir('/work');
      module.FS.chdir('/work');
      return module;
    })());
  }
  return modules.get(factory);
}
const checks = () => load(PageChecks, new URL('./PageChecks.wasm', import.meta.url));

// A NUL-terminated copy of text in the module's memory (UTF-8 or UTF-16),
// passed to fn and freed after.
function withStrings(module, texts, wide, fn) {
  const pointers = texts.map((text) => {
    const bytes = wide ? module.lengthBytesUTF16(text) + 2 : module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(bytes);
    (wide ? module.stringToUTF16 : module.stringToUTF8)(text, pointer, bytes);
    return pointer;
  });
  try {
    return fn(...pointers);
  } finally {
    pointers.forEach((pointer) => module._free(pointer));
  }
}

function readAndRemove(module, name) {
  if (!module.FS.analyzePath(name).exists) return null;
  const bytes = module.FS.readFile(name);
  module.FS.unlink(name);
  return bytes;
}

const count = (n) => n.toLocaleString('en');

let limitsPromise = null;
/** The hosts' limits: most images, frames, stage side, bitmap side, ... */
export function limits() {
  limitsPromise ??= checks().then((module) => JSON.parse(module.UTF8ToString(module._Limits())));
  return limitsPromise;
}

// A whole number option within [low, high], or its default when absent.
function wholeNumber(options, key, low, high, fallback) {
  const value = options[key] ?? fallback;
  if (!Number.isInteger(value) || value < low || value > high) {
    throw new RangeError(`invalid value ${String(value)} for ${key} (a whole number from ${low} to ${high})`);
  }
  return value;
}

function warner(options) {
  return (message) => options.onWarning?.(message);
}

/**
 * What reelwright learns of an image before a slideshow takes it: `problem`
 * is empty for a JPEG the slideshow can show, else what the file is instead
 * ("a PNG image"); `refusal` and `warnings` what reelwright says of it as the
 * image `name`; width, height and components from its first frame header.
 */
export async function checkImage(bytes, name = '#1') {
  const module = await checks();
  const data = module._malloc(Math.max(bytes.length, 1));
  try {
    module.HEAPU8.set(bytes, data);
    return withStrings(module, [name], false,
      (label) => JSON.parse(module.UTF8ToString(module._CheckImage(data, bytes.length, label))));
  } finally {
    module._free(data);
  }
}

// The text's bytes as a file of the checks module, for one call.
async function withTextFile(bytes, fn) {
  const module = await checks();
  module.FS.writeFile('text.txt', bytes);
  try {
    return fn(module);
  } finally {
    module.FS.unlink('text.txt');
  }
}

const textBytes = (text) => (typeof text === 'string' ? new TextEncoder().encode(text) : text);

/** The text as the library reads it (per line: UTF-8 when valid, else Windows-1252; UTF-16 after its mark). */
export function readText(text) {
  return withTextFile(textBytes(text), (module) =>
    withStrings(module, ['text.txt'], false, (path) => module.UTF8ToString(module._ReadText(path))));
}

// The files of the faces the text is drawn from, the library's answer.
function textFaces(bytes) {
  return withTextFile(bytes, (module) => withStrings(module, ['text.txt'], false,
    (path) => JSON.parse(module.UTF8ToString(module._TextFaces(path)))));
}

// The face files written into the text module's /fonts, each fetched or read
// once, when a text first needs it.
const faces = new Map();
async function writeFaces(module, files) {
  await Promise.all(files.map((file) => {
    const name = file.slice(file.lastIndexOf('/') + 1);
    if (!faces.has(name)) {
      faces.set(name, packageFile(new URL(`./fonts/${name}`, import.meta.url)).then((bytes) => {
        module.FS.writeFile(`/fonts/${name}`, bytes);
      }).catch((error) => {
        faces.delete(name);
        throw new Error(`the face ${name} could not be loaded: ${error.message}`);
      }));
    }
    return faces.get(name);
  }));
}

const inkplate = () => load(Inkplate, new URL('./Inkplate.wasm', import.meta.url)).then((module) => {
  if (!module.FS.analyzePath('/fonts').exists) module.FS.mkdir('/fonts');
  return module;
});

const directions = { auto: 0, ltr: 1, rtl: 2 };

/**
 * Draws the text as inkplate does: the first 60 lines in bold Courier New,
 * black on white, into a 24-bit BMP, returned as its bytes. Each line is a
 * paragraph in the direction asked: "auto" (the default) its own, right to
 * left against the right edge where its first strong character is; "ltr"
 * left to right, as Text2BMP draws; "rtl" right to left.
 */
export async function drawText(text, options = {}) {
  const limit = await limits();
  const width = wholeNumber(options, 'width', 1, limit.maxSide, 640);
  const height = wholeNumber(options, 'height', 1, limit.maxSide, 480);
  const fontHeight = wholeNumber(options, 'fontHeight', 1, limit.maxEmPixels, 16);
  const direction = options.direction ?? 'auto';
  if (!Object.hasOwn(directions, direction)) {
    throw new RangeError(`invalid value ${String(direction)} for direction ("auto", "ltr" or "rtl")`);
  }
  const warn = warner(options);
  const refusal = await checks().then((module) => module.UTF8ToString(module._CheckBitmapSize(width, height)));
  if (refusal) throw new RangeError(refusal);
  const bytes = textBytes(text);
  const module = await inkplate();
  await writeFaces(module, await textFaces(bytes));
  module.FS.writeFile('text.txt', bytes);
  let report;
  try {
    report = withStrings(module, ['page.bmp', 'text.txt'], true, (bmp, path) =>
      module.UTF8ToString(module._DrawPage(bmp, path, width, height, fontHeight, directions[direction])));
  } finally {
    module.FS.unlink('text.txt');
  }
  const bmp = readAndRemove(module, 'page.bmp');
  if (!bmp) throw new Error('the bitmap could not be drawn');
  // Each warning says what the text named just before it does.
  const name = options.name ?? 'the text';
  report.split('\n').filter((line) => line !== '').forEach((warning) => warn(`${name} ${warning}`));
  return bmp;
}

/**
 * Makes a slideshow as reelwright does: each JPEG in turn, each slide above
 * the last, returned as the SWF file's bytes. Layout "photo" (the default)
 * shows each photo upright by its Exif orientation, fitted whole and
 * centred; "export" makes JPEGtoSWF's slides.
 */
export async function makeSlideshow(images, options = {}) {
  const limit = await limits();
  const warn = warner(options);
  const names = images.map((_, i) => options.names?.[i] ?? `#${i + 1}`);
  const layout = options.layout ?? 'photo';
  if (layout !== 'photo' && layout !== 'export') {
    throw new RangeError(`invalid value ${String(layout)} for layout ("photo" or "export")`);
  }
  if (images.length === 0) throw new Error('no images given');
  if (images.length > limit.maxImages) throw new RangeError(`too many images (at most ${limit.maxImages})`);
  const frameRate = wholeNumber(options, 'frameRate', 1, 255, 12);
  const framesPerImage = wholeNumber(options, 'framesPerImage', 0, limit.maxFrames, 12);
  const frames = images.length * framesPerImage;
  if (frames > limit.maxFrames) {
    throw new RangeError(`${frames} frames exceed the format's ${count(limit.maxFrames)}; use fewer frames per image`);
  }
  const found = [];
  for (const [i, bytes] of images.entries()) {
    const check = await checkImage(bytes, names[i]);
    if (check.refusal) throw new Error(check.refusal);
    check.warnings.forEach(warn);
    found.push(check);
  }
  const [stageWidth, stageHeight] = found[0].stage[layout];
  const width = wholeNumber(options, 'width', 1, limit.maxStagePixels, stageWidth);
  const height = wholeNumber(options, 'height', 1, limit.maxStagePixels, stageHeight);
  const angleText = options.angles ? options.angles.map((angle) => `${angle}\n`).join('') : null;
  if (angleText !== null) {
    const module = await checks();
    module.FS.writeFile('angles.txt', angleText);
    try {
      withStrings(module, ['angles.txt', 'angles'], false, (path, list) =>
        JSON.parse(module.UTF8ToString(module._CheckAngles(path, list, images.length))).forEach(warn));
    } finally {
      module.FS.unlink('angles.txt');
    }
  }
  if (framesPerImage === 0) {
    const module = await checks();
    withStrings(module, ['framesPerImage: 0'], false, (setting) => warn(module.UTF8ToString(module._NoFramesWarning(setting))));
  }

  const module = await load(Reelwright, new URL('./Reelwright.wasm', import.meta.url));
  const files = images.map((_, i) => `image${String(i + 1).padStart(5, '0')}.jpg`);
  try {
    images.forEach((bytes, i) => {
      module.FS.writeFile(files[i], bytes);
      options.onProgress?.((i + 1) / (images.length + 1));
    });
    module.FS.writeFile('list.txt', files.join('\n') + '\n');
    if (angleText !== null) module.FS.writeFile('angles.txt', angleText);
    withStrings(module, ['slideshow.swf', 'list.txt', angleText !== null ? 'angles.txt' : ''], true,
      (swf, list, angleList) => module._ComposeSlideshow(swf, list, angleList, width, height, frameRate,
        framesPerImage, layout === 'photo' ? 1 : 0));
  } finally {
    for (const name of [...files, 'list.txt', 'angles.txt']) {
      if (module.FS.analyzePath(name).exists) module.FS.unlink(name);
    }
  }
  const swf = readAndRemove(module, 'slideshow.swf');
  if (!swf) throw new Error('the slideshow could not be written');
  options.onProgress?.(1);
  return swf;
}
