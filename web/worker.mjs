// The page's worker: it holds the library's package (lib/, the npm package
// of this project) and does every job the page asks for, so that the page
// stays responsive. Each message is {id, kind, ...}; each answer carries the
// same id, with `error` set when the job failed.
import { checkImage, drawText, limits, makeSlideshow, readText } from './lib/index.mjs';

const jobs = {
  async limits() {
    return { limits: await limits() };
  },

  // What reelwright says of an image before it makes a slideshow of it.
  check({ bytes, name }) {
    return checkImage(bytes, name);
  },

  async readText({ bytes }) {
    return { text: await readText(bytes) };
  },

  async slideshow({ id, images, names, angles, layout, width, height, frameRate, framesPerImage }) {
    const warnings = [];
    const started = performance.now();
    const swf = await makeSlideshow(images, {
      names, angles, layout, width, height, frameRate, framesPerImage,
      onWarning: (warning) => warnings.push(warning),
      onProgress: (progress) => postMessage({ id, progress }),
    });
    return { swf, warnings, milliseconds: performance.now() - started };
  },

  async text({ bytes, name, width, height, fontHeight, direction }) {
    const warnings = [];
    const started = performance.now();
    const bmp = await drawText(bytes, {
      name, width, height, fontHeight, direction, onWarning: (warning) => warnings.push(warning),
    });
    return { bmp, warnings, milliseconds: performance.now() - started };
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
