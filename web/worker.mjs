// The page's worker: it holds the WebAssembly modules with their in-memory
// file systems and does every job the page asks for, so that the page stays
// responsive. Each message is {id, kind, ...}; each answer carries the same
// id, with `error` set when the job failed.
import { decodeText } from './decode.mjs';
import Inkplate from './Inkplate.mjs';
import PageChecks from './PageChecks.mjs';
import Reelwright from './Reelwright.mjs';

// Each module once; the exports' files live in /work of their file system.
const modules = {};
function load(name, factory) {
  modules[name] ??= factory().then((module) => {
    if (module.FS) {
      module.FS.mkdir('/work');
      module.FS.chdir('/work');
    }
    return module;
  });
  return modules[name];
}

// The faces the text module reads, in its chain's order; each is written
// into /fonts when first needed.
let faces = null;
const written = new Set();
async function inkplate() {
  const module = await load('inkplate', async () => {
    const m = await Inkplate();
    m.FS.mkdir('/fonts');
    return m;
  });
  faces ??= fetch('fonts/fonts.json').then((response) => response.json());
  await writeFaces(module, [(await faces)[0]]);
  return module;
}

async function writeFaces(module, wanted) {
  const missing = wanted.filter((face) => !written.has(face.file));
  const bytes = await Promise.all(missing.map(async (face) => {
    const response = await fetch(`fonts/${face.file}`);
    if (!response.ok) throw new Error(`the face ${face.file} could not be loaded`);
    return new Uint8Array(await response.arrayBuffer());
  }));
  missing.forEach((face, i) => {
    module.FS.writeFile(`/fonts/${face.file}`, bytes[i]);
    written.add(face.file);
  });
}

const holds = (face, codePoint) => face.ranges.some(([low, high]) => codePoint >= low && codePoint <= high);

// Every face behind the primary that holds a character of the text the
// primary lacks: the library then finds each character's face as it would
// with all of them there.
async function facesFor(module, bytes) {
  const [primary, ...chain] = await faces;
  const lacking = new Set();
  for (const ch of decodeText(bytes)) {
    const codePoint = ch.codePointAt(0);
    if (codePoint >= 0x20 && !holds(primary, codePoint)) lacking.add(codePoint);
  }
  if (lacking.size === 0) return;
  const wanted = chain.filter((face) => [...lacking].some((codePoint) => holds(face, codePoint)));
  await writeFaces(module, wanted);
}

// A NUL-terminated UTF-16 copy of text in the module's memory, freed by the
// caller.
function wide(module, text) {
  const bytes = module.lengthBytesUTF16(text) + 2;
  const pointer = module._malloc(bytes);
  module.stringToUTF16(text, pointer, bytes);
  return pointer;
}

function callWithPaths(module, fn, paths, numbers) {
  const pointers = paths.map((path) => wide(module, path));
  try {
    return fn(...pointers, ...numbers);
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

const jobs = {
  async limits() {
    const module = await load('checks', PageChecks);
    return { limits: JSON.parse(module.UTF8ToString(module._Limits())) };
  },

  // What reelwright says of an image before it makes a slideshow of it.
  async check({ bytes }) {
    const module = await load('checks', PageChecks);
    const data = module._malloc(Math.max(bytes.length, 1));
    const problem = module._malloc(256);
    const sides = module._malloc(12);
    try {
      module.HEAPU8.set(bytes, data);
      const ok = module._CheckImage(data, bytes.length, problem, 256, sides) === 1;
      const [width, height, components] = new Int32Array(module.HEAPU8.buffer, sides, 3);
      return { ok, problem: module.UTF8ToString(problem), width, height, components };
    } finally {
      [data, problem, sides].forEach((pointer) => module._free(pointer));
    }
  },

  // The images in their order, each under a name of its own, with a list
  // and, when any image has an angle, an angle list of one line each.
  async slideshow({ id, images, angles, width, height, rate, frames }) {
    const module = await load('reelwright', Reelwright);
    const names = images.map((_, i) => `image${String(i + 1).padStart(5, '0')}.jpg`);
    try {
      images.forEach((bytes, i) => {
        module.FS.writeFile(names[i], bytes);
        postMessage({ id, progress: (i + 1) / (images.length + 1) });
      });
      module.FS.writeFile('list.txt', names.join('\n') + '\n');
      if (angles) module.FS.writeFile('angles.txt', angles.join('\n') + '\n');
      const started = performance.now();
      callWithPaths(module, module._JPEGtoSWF, ['slideshow.swf', 'list.txt', angles ? 'angles.txt' : ''],
        [width, height, rate, frames]);
      const milliseconds = performance.now() - started;
      const swf = readAndRemove(module, 'slideshow.swf');
      if (!swf) throw new Error('the slideshow could not be written');
      return { swf, milliseconds };
    } finally {
      for (const name of [...names, 'list.txt', 'angles.txt']) {
        if (module.FS.analyzePath(name).exists) module.FS.unlink(name);
      }
    }
  },

  async text({ bytes, width, height, fontHeight }) {
    const module = await inkplate();
    await facesFor(module, bytes);
    module.FS.writeFile('text.txt', bytes);
    const started = performance.now();
    callWithPaths(module, module._Text2BMP, ['page.bmp', 'text.txt'], [height, width, fontHeight]);
    const milliseconds = performance.now() - started;
    module.FS.unlink('text.txt');
    const bmp = readAndRemove(module, 'page.bmp');
    if (!bmp) throw new Error('the bitmap could not be drawn');
    return { bmp, milliseconds };
  },
};

onmessage = async ({ data }) => {
  try {
    const result = await jobs[data.kind](data);
    const transfer = ['swf', 'bmp'].filter((key) => key in result).map((key) => result[key].buffer);
    postMessage({ id: data.id, ...result }, transfer);
  } catch (error) {
    postMessage({ id: data.id, error: String(error.message ?? error) });
  }
};
