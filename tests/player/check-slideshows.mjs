// Plays slideshows written by the reelwright host in an independent player
// and checks what it shows.
//
//   node check-slideshows.mjs HOST WORK_DIR NODE_DIR
//
// HOST is the reelwright executable, WORK_DIR an empty folder for fixtures,
// movies and screenshots, NODE_DIR the folder where `npm ci` installed this
// harness's packages (a WebAssembly Flash player and a Chromium driver).
//
// Two independent readers look at every movie:
// - ffmpeg's SWF demuxer decodes each embedded JPEG on its own: every image
//   must be there, in order, and decode to its fixture's colours.
// - The WebAssembly Flash player renders the movie in headless Chromium, its
//   animation frames run by the test, so that frames are sampled at exact
//   movie times: each sampled point of each frame must show the colour of the
//   slide on top.
//
// Fixtures are solid or four-colour JPEGs made with ImageMagick; JPEG is lossy,
// so colours match within a tolerance. Photos in the photo layout (an Exif
// orientation block written by the test, some turned) are compared whole with
// what an image viewer shows of them, ImageMagick's auto-oriented picture
// fitted onto a black stage, by correlation. Exits 0 when every check passed.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

import { decodePng } from './png.mjs';

const [hostPath, workDir, nodeDir] = process.argv.slice(2);
if (!hostPath || !workDir || !nodeDir) {
  console.error('usage: node check-slideshows.mjs HOST WORK_DIR NODE_DIR');
  process.exit(2);
}
const requireFromNodeDir = createRequire(path.join(path.resolve(nodeDir), 'package.json'));
const { chromium } = requireFromNodeDir('playwright-core');
const playerDir = path.dirname(requireFromNodeDir.resolve('@ruffle-rs/ruffle/ruffle.js'));
// The page that embeds a slideshow, as docs/browser.md gives it.
const kPlayerPage = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..',
  'examples', 'player.html');
const kFixturesDir = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'fixtures');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const convertPath = process.env.CONVERT || 'convert';
// The player's renderer ("webgl", "canvas", ...); by default it picks the best
// that works here and says which in its log.
const kRenderer = process.env.PLAYER_RENDERER || null;

// Largest per-channel difference accepted between a rendered or decoded pixel
// and the fixture colour (JPEG quantisation, player smoothing).
const kTolerance = 40;
// CSS pixels per stage pixel: the player is shown 4 times the stage size, so a
// stage pixel is a 4x4 block and a sample at its middle is clear of smoothing.
const kZoom = 4;

const RED = '#ff0000', GREEN = '#00ff00', BLUE = '#0000ff', YELLOW = '#ffff00';

// Stage points (pixel column, row) well inside a 64x48 stage: the middle and
// four points 6 px in from the corners, clear of the 3 px outline.
const kCentre = [32, 24];
const kInsideCorners = [[6, 6], [57, 6], [6, 41], [57, 41]];
const everywhere = (colour) => [kCentre, ...kInsideCorners].map(([x, y]) => ({ x, y, colour }));

// Fixture JPEGs, 64x48, made with ImageMagick. The four-colour one has its
// quadrants red (top left), green (top right), blue (bottom left) and yellow
// (bottom right); full-resolution chroma keeps the colours to their quadrants.
const kFixtures = {
  'red.jpg': ['-size', '64x48', `xc:${RED}`],
  'green.jpg': ['-size', '64x48', `xc:${GREEN}`],
  'blue.jpg': ['-size', '64x48', `xc:${BLUE}`],
  'quad.jpg': ['-size', '32x24', `xc:${RED}`, `xc:${GREEN}`, '+append',
    '(', '-size', '32x24', `xc:${BLUE}`, `xc:${YELLOW}`, '+append', ')', '-append'],
  // Upright portrait and a small landscape, each of three colours.
  'tall.jpg': ['-size', '20x30', `xc:${RED}`, '-size', '20x50', `xc:${GREEN}`, '-append',
    '-size', '20x80', `xc:${BLUE}`, '+append'],
  'small.jpg': ['-size', '8x12', `xc:${RED}`, `xc:${GREEN}`, `xc:${BLUE}`, '+append'],
};
const kQuadPoints = [
  { x: 16, y: 12, colour: RED }, { x: 48, y: 12, colour: GREEN },
  { x: 16, y: 36, colour: BLUE }, { x: 48, y: 36, colour: YELLOW },
];

// The least correlation of a rendered photo slide with its reference over
// every channel of every stage pixel. The reference has no outline, and the
// player smooths the scaled photo: slides as they should be measured 0.88 to
// 0.95; the same references as stored, mirrored, upside down, a quarter off
// or transposed correlate at most 0.52 with the right one (flipped small2.jpg
// aside, whose stripes are the same flipped).
const kMinCorrelation = 0.8;

// Photo fixtures: the four-colour picture with an Exif block of the
// orientation written in after SOI (big-endian TIFF), stored so that it shows
// upright as quad.jpg does; portrait ones are a quarter turn of it.
const kPhotoFixtures = {
  'photo3.jpg': { from: 'quad.jpg', orientation: 3, store: ['-rotate', '180'] },
  'photo6.jpg': { from: 'quad.jpg', orientation: 6, store: ['-rotate', '-90'] },
  'photo5.jpg': { from: 'quad.jpg', orientation: 5, store: ['-transpose'] },
  'photo8.jpg': { from: 'tall.jpg', orientation: 8, store: ['-rotate', '90'] },
  'small2.jpg': { from: 'small.jpg', orientation: 2, store: ['-flop'] },
};

const span = (first, last, points) => {
  const frames = [];
  for (let f = first; f <= last; f++) frames.push({ frame: f, points });
  return frames;
};

// Each case: the host's arguments, what the player must report of the
// header, what ffmpeg must decode (image size and points per embedded JPEG,
// in order) and the points the player must show in each frame.
const kCases = [
  {
    name: 'three slides',
    args: ['-W', '64', '-H', '48', '-r', '12', '-k', '6', 'red.jpg', 'green.jpg', 'blue.jpg'],
    header: { width: 64, height: 48, frameRate: 12, numFrames: 18 },
    jpegs: { width: 64, height: 48, images: [RED, GREEN, BLUE].map((c) => everywhere(c)) },
    frames: [...span(1, 6, everywhere(RED)), ...span(7, 12, everywhere(GREEN)),
      ...span(13, 18, everywhere(BLUE))],
  },
  {
    // In the export layout slides turn about the stage's top-left corner,
    // positive angles clockwise. Turned by 10 degrees, the green slide leaves the stage's
    // top-right corner, where the red slide below still shows (stage point
    // (56, 4) lies 5.4 px outside its top edge); turned by -10 degrees, the
    // blue slide covers that corner again but leaves the bottom-left one to
    // the green slide ((3, 45) lies 4.4 px outside the blue slide's left edge
    // and 3.8 px inside the green slide's bottom edge). The middle always
    // shows the newest slide.
    name: 'turned slides',
    angles: '0\n10\n-10\n',
    args: ['--layout', 'export', '-W', '64', '-H', '48', '-r', '12', '-k', '6', '-a', 'angles.txt',
      'red.jpg', 'green.jpg', 'blue.jpg'],
    header: { width: 64, height: 48, frameRate: 12, numFrames: 18 },
    jpegs: { width: 64, height: 48, images: [RED, GREEN, BLUE].map((c) => everywhere(c)) },
    frames: [
      ...span(1, 6, everywhere(RED)),
      ...span(7, 12, [{ x: 32, y: 24, colour: GREEN }, { x: 56, y: 4, colour: RED },
        { x: 3, y: 45, colour: GREEN }]),
      ...span(13, 18, [{ x: 32, y: 24, colour: BLUE }, { x: 56, y: 4, colour: BLUE },
        { x: 3, y: 45, colour: GREEN }]),
    ],
  },
  {
    // One stage pixel per image pixel, the image's top-left corner at the
    // stage's: each quadrant shows where it is in the image.
    name: 'bitmap placement',
    args: ['-W', '64', '-H', '48', '-r', '25', '-k', '2', 'quad.jpg'],
    header: { width: 64, height: 48, frameRate: 25, numFrames: 2 },
    jpegs: { width: 64, height: 48, images: [kQuadPoints] },
    frames: span(1, 2, kQuadPoints),
  },
  // The photo layout: each photo upright, whole, centred, turned about its
  // own centre; compared with the image viewer's picture.
  ...[
    { name: 'photo upside down (3), larger than the stage', image: 'photo3.jpg', stage: [48, 36] },
    { name: 'photo stored sideways (6) on a portrait stage', image: 'photo6.jpg', stage: [48, 64] },
    { name: 'photo transposed (5) on a landscape stage', image: 'photo5.jpg', stage: [64, 48] },
    { name: 'portrait photo (8) turned by 90', image: 'photo8.jpg', stage: [64, 48], angle: 90 },
    { name: 'small mirrored photo (2) turned by 10', image: 'small2.jpg', stage: [64, 48], angle: 10 },
  ].map(({ name, image, stage, angle }) => ({
    name,
    angles: angle === undefined ? undefined : `${angle}\n`,
    args: ['-W', `${stage[0]}`, '-H', `${stage[1]}`, '-r', '12', '-k', '2',
      ...(angle === undefined ? [] : ['-a', 'angles.txt']), image],
    header: { width: stage[0], height: stage[1], frameRate: 12, numFrames: 2 },
    frames: [{ frame: 1, points: [], reference: { image, angle: angle ?? 0 } }],
  })),
  // One folder of mixed photos (landscape, sideways, portrait, small and
  // mirrored) in both layouts, as docs/reelwright.md shows them: with
  // PICTURES_DIR set, each frame is saved there as LAYOUT-FRAME.png. In the
  // photo layout each frame shows its photo alone on black.
  ...['photo', 'export'].map((layout) => ({
    name: `mixed folder, ${layout} layout`,
    pictures: layout,
    args: ['--layout', layout, '-r', '12', '-k', '1', 'quad.jpg', 'photo6.jpg', 'photo8.jpg',
      'small2.jpg'],
    header: { width: 64, height: 48, frameRate: 12, numFrames: 4 },
    frames: [
      { frame: 1, points: kQuadPoints },
      ...['photo6.jpg', 'photo8.jpg', 'small2.jpg'].map((image, i) => ({
        frame: i + 2, points: [], reference: layout === 'photo' ? { image, angle: 0 } : undefined,
      })),
    ],
  })),
  {
    // A CMYK JPEG (tests/fixtures/cmyk.jpg, red), as players decode it.
    name: 'CMYK photo',
    args: ['-W', '64', '-H', '48', '-r', '12', '-k', '2', 'cmyk.jpg'],
    header: { width: 64, height: 48, frameRate: 12, numFrames: 2 },
    jpegs: { width: 8, height: 8, images: [[{ x: 4, y: 4, colour: RED }]] },
    frames: span(1, 2, [{ x: 32, y: 24, colour: RED }, { x: 12, y: 24, colour: RED }]),
  },
];

// Failed checks by case; the first few of each case are printed.
const kPrintedFailures = 12;
const failures = [];
const failureCount = (caseName) => failures.filter((name) => name === caseName).length;
const fail = (caseName, message) => {
  failures.push(caseName);
  const count = failureCount(caseName);
  if (count <= kPrintedFailures) console.log(`  FAIL ${message}`);
  if (count === kPrintedFailures + 1) console.log('  (further failures of this case are only counted)');
};

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { cwd: workDir, encoding: options.encoding ?? 'utf8',
    maxBuffer: 64 << 20 });
  if (result.error) throw new Error(`${command}: ${result.error.message}`);
  return result;
}

function hex(rgb) {
  return '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join('');
}

function parseHex(colour) {
  return [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
}

function near(rgb, colour) {
  const want = parseHex(colour);
  return rgb.every((v, i) => Math.abs(v - want[i]) <= kTolerance);
}

// The JPEG with an APP1 Exif block after its SOI: IFD0 holding only the
// orientation tag (0x0112, one SHORT).
function withOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4D, 0x4D, 0x00, 0x2A, 0, 0, 0, 8, 0, 1,
    0x01, 0x12, 0x00, 0x03, 0, 0, 0, 1, 0, orientation, 0, 0, 0, 0, 0, 0]);
  const payload = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const length = payload.length + 2;
  return Buffer.concat([jpeg.subarray(0, 2), Buffer.from([0xFF, 0xE1, length >> 8, length & 0xFF]),
    payload, jpeg.subarray(2)]);
}

function makeFixtures() {
  const version = run(convertPath, ['-version']);
  if (!/ImageMagick/.test(version.stdout)) {
    throw new Error(`${convertPath} is not ImageMagick's convert`);
  }
  const quality = ['-sampling-factor', '1x1', '-quality', '95'];
  for (const [name, recipe] of Object.entries(kFixtures)) {
    const result = run(convertPath, [...recipe, ...quality, name]);
    if (result.status !== 0) throw new Error(`convert ${name}: ${result.stderr}`);
  }
  for (const [name, { from, orientation, store }] of Object.entries(kPhotoFixtures)) {
    const result = run(convertPath, [from, ...store, ...quality, `stored-${name}`]);
    if (result.status !== 0) throw new Error(`convert ${name}: ${result.stderr}`);
    const stored = fs.readFileSync(path.join(workDir, `stored-${name}`));
    fs.writeFileSync(path.join(workDir, name), withOrientation(stored, orientation));
  }
  fs.copyFileSync(path.join(kFixturesDir, 'cmyk.jpg'), path.join(workDir, 'cmyk.jpg'));
}

// What an image viewer shows of the photo on the stage: upright, turned by
// the angle (clockwise) on black, fitted whole and centred; raw RGB.
function referenceOf({ image, angle }, width, height) {
  const result = run(convertPath, [image, '-auto-orient', '-background', 'black',
    ...(angle ? ['-rotate', `${angle}`] : []), '-resize', `${width}x${height}`, '-gravity', 'center',
    '-extent', `${width}x${height}`, '-depth', '8', 'rgb:-'], { encoding: 'buffer' });
  if (result.status !== 0) throw new Error(`convert reference of ${image}: ${result.stderr}`);
  return result.stdout;
}

// Pearson's correlation of two equally long lists of numbers.
function correlation(a, b) {
  const n = a.length;
  const mean = (v) => v.reduce((sum, x) => sum + x, 0) / n;
  const ma = mean(a), mb = mean(b);
  let ab = 0, aa = 0, bb = 0;
  for (let i = 0; i < n; i++) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) ** 2;
    bb += (b[i] - mb) ** 2;
  }
  return ab / Math.sqrt(aa * bb);
}

// Runs the host; returns the movie's path, or null after reporting why not.
function writeMovie(c, index) {
  if (c.angles !== undefined) fs.writeFileSync(path.join(workDir, 'angles.txt'), c.angles);
  const movie = `movie${index + 1}.swf`;
  const result = run(hostPath, ['-o', movie, ...c.args]);
  console.log(`  reelwright ${['-o', movie, ...c.args].join(' ')}: exit ${result.status}`);
  if (result.status !== 0) {
    fail(c.name, `reelwright failed: ${result.stderr.trim()}`);
    return null;
  }
  return path.join(workDir, movie);
}

// ffmpeg decodes the embedded JPEGs as the frames of one video stream.
function checkEmbeddedJpegs(c, movie) {
  const result = run('ffmpeg', ['-hide_banner', '-v', 'error', '-i', movie, '-f', 'rawvideo',
    '-pix_fmt', 'rgb24', 'pipe:1'], { encoding: 'buffer' });
  if (result.status !== 0) {
    fail(c.name, `ffmpeg found no image it could decode in the movie: ${result.stderr.toString().trim()}`);
    return;
  }
  const { width, height, images } = c.jpegs;
  const size = width * height * 3;
  const count = result.stdout.length / size;
  if (count !== images.length) {
    fail(c.name, `ffmpeg decoded ${count} images of ${width}x${height}, expected ${images.length}`);
    return;
  }
  images.forEach((points, i) => {
    for (const { x, y, colour } of points) {
      const at = i * size + (y * width + x) * 3;
      const rgb = [...result.stdout.subarray(at, at + 3)];
      if (!near(rgb, colour)) {
        fail(c.name, `embedded image ${i + 1} decodes to ${hex(rgb)} at (${x}, ${y}), expected ${colour}`);
      }
    }
  });
  console.log(`  ffmpeg: ${count} embedded JPEG${count === 1 ? '' : 's'} decoded and checked`);
}

// Serves the documented page, examples/player.html, as a user would: the player's
// files in ruffle/ beside it, and as example.swf the movie of the case at
// current.index.
function startServer(movies, current) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = null, type = 'application/octet-stream';
    if (url.pathname === '/player.html') {
      file = kPlayerPage;
      type = 'text/html';
    } else if (url.pathname === '/example.swf' && movies[current.index]) {
      file = movies[current.index];
      type = 'application/x-shockwave-flash';
    } else if (url.pathname.startsWith('/ruffle/')) {
      const name = path.basename(url.pathname);
      if (/^[\w.-]+\.(js|wasm)$/.test(name)) file = path.join(playerDir, name);
      if (name.endsWith('.js')) type = 'text/javascript';
      if (name.endsWith('.wasm')) type = 'application/wasm';
    }
    if (!file || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'content-type': type });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function screenshot(page, c) {
  const png = await page.screenshot({
    clip: { x: 0, y: 0, width: c.header.width * kZoom, height: c.header.height * kZoom },
  });
  return { png, image: decodePng(png) };
}

const sample = (image, x, y) => image.pixel(x * kZoom + kZoom / 2, y * kZoom + kZoom / 2);

// The page's animation frames are run by the test alone, with time stamps
// from 0 in steps of 16 ms: the player advances its movie by these stamps, so
// what it shows depends on movie time only, never on how fast the machine is.
function driveAnimationFrames() {
  let callbacks = [];
  let now = 0;
  window.requestAnimationFrame = (callback) => {
    callbacks.push(callback);
    return callbacks.length;
  };
  window.cancelAnimationFrame = () => {};
  window.movieTime = () => now;
  // Runs the animation frames due up to the time stamp `until`.
  window.advanceMovieTime = (until) => {
    while (now + 16 <= until) {
      now += 16;
      const due = callbacks;
      callbacks = [];
      for (const callback of due) callback(now);
    }
    return now;
  };
}

// Loads one movie into a fresh page, then samples every listed frame in the
// middle of its time.
async function checkInPlayer(c, index, browser, baseUrl) {
  const page = await browser.newPage({ viewport: { width: 320, height: 320 } });
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push(`page error: ${error.message}`));
  try {
    await page.addInitScript(driveAnimationFrames);
    // The player's settings for a test: no splash screen or overlays, the
    // movie stretched to the element.
    await page.addInitScript((renderer) => {
      window.RufflePlayer = {
        config: {
          autoplay: 'on', unmuteOverlay: 'hidden', splashScreen: false, letterbox: 'off',
          contextMenu: 'off', warnOnUnsupportedContent: false, logLevel: 'warn',
          preferredRenderer: renderer,
        },
      };
    }, kRenderer);
    await page.goto(`${baseUrl}player.html`);
    // The player that replaced the page's embed, moved to the top-left corner
    // at kZoom times the stage's size.
    await page.waitForSelector('ruffle-embed', { timeout: 30_000 });
    await page.evaluate(({ width, height }) => {
      const player = document.querySelector('ruffle-embed');
      player.id = 'player';
      player.style.cssText =
        `display: block; position: fixed; left: 0; top: 0; width: ${width}px; height: ${height}px`;
    }, { width: c.header.width * kZoom, height: c.header.height * kZoom });

    // Loading compiles the player's WebAssembly and starts the movie.
    const loadStart = Date.now();
    const deadline = loadStart + 90_000;
    let metadata = null;
    while (Date.now() < deadline) {
      metadata = await page.evaluate(() => {
        const player = document.getElementById('player').ruffle();
        return player.readyState === 2 && player.isPlaying ? player.metadata : null;
      });
      if (metadata) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const loadMs = Date.now() - loadStart;
    if (!metadata) {
      fail(c.name, `the player did not start the movie within 90 s; page log:\n    ${log.join('\n    ')}`);
      return;
    }
    const expected = { ...c.header, swfVersion: 3, backgroundColor: '#000000' };
    for (const [key, value] of Object.entries(expected)) {
      const got = typeof value === 'string' ? String(metadata[key]).toLowerCase() : metadata[key];
      if (got !== value) fail(c.name, `the player reads ${key} ${metadata[key]}, expected ${value}`);
    }

    // Frame 1 is on screen from the animation frame that first changes the
    // picture; later frames follow at the frame rate, each change falling on
    // the first animation frame at or after its time.
    const frameTime = 1000 / c.header.frameRate;
    const before = (await screenshot(page, c)).png;
    let start = null;
    for (let time = 16; time <= 3000; time += 16) {
      await page.evaluate((until) => window.advanceMovieTime(until), time);
      if (!(await screenshot(page, c)).png.equals(before)) {
        start = time;
        break;
      }
    }
    if (start === null) {
      fail(c.name, 'the player showed nothing within 3 s of movie time');
      return;
    }

    let shown = 0, failedFrames = 0;
    for (const { frame, points, reference: frameReference } of c.frames) {
      // Half a frame in: at least a quarter of a frame clear of either change.
      const target = start + (frame - 1) * frameTime + frameTime / 2;
      await page.evaluate((until) => window.advanceMovieTime(until), target);
      const { png, image } = await screenshot(page, c);
      let frameOk = true;
      if (process.env.PICTURES_DIR && c.pictures) {
        fs.writeFileSync(path.join(process.env.PICTURES_DIR, `${c.pictures}-${frame}.png`), png);
      }
      if (frameReference) {
        const { width, height } = c.header;
        const reference = referenceOf(frameReference, width, height);
        const shown = [];
        for (let y = 0; y < height; y++) {
          for (let x = 0; x < width; x++) shown.push(...sample(image, x, y));
        }
        const r = correlation(shown, [...reference]);
        console.log(`  frame ${frame}: correlation with the image viewer's picture ${r.toFixed(3)}`);
        if (!(r >= kMinCorrelation)) {
          frameOk = false;
          fail(c.name, `frame ${frame} correlates ${r.toFixed(3)} with the reference, below ${kMinCorrelation}`);
        }
      }
      for (const { x, y, colour } of points) {
        const rgb = sample(image, x, y);
        if (!near(rgb, colour)) {
          frameOk = false;
          fail(c.name, `frame ${frame} shows ${hex(rgb)} at stage point (${x}, ${y}), expected ${colour}`);
        }
      }
      if (!frameOk && ++failedFrames <= 3) {
        const file = path.join(workDir, `case${index + 1}-frame${frame}.png`);
        fs.writeFileSync(file, png);
        console.log(`       screenshot: ${file}`);
      }
      if (frameOk) shown++;
    }
    const renderer = log.find((line) => /Used renderer/.test(line))?.match(/Used renderer: ([\w-]+)/)?.[1];
    console.log(`  player (renderer ${renderer ?? 'unknown'}, loaded in ${loadMs} ms, frame 1 at ` +
      `${start} ms): ${shown} of ${c.frames.length} frames as expected`);
  } finally {
    await page.close();
  }
}

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  makeFixtures();
  const movies = kCases.map((c, i) => {
    console.log(`case ${i + 1}: ${c.name}`);
    const movie = writeMovie(c, i);
    if (movie && c.jpegs) checkEmbeddedJpegs(c, movie);
    return movie;
  });

  const current = { index: 0 };
  const server = await startServer(movies, current);
  const baseUrl = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    for (const [i, c] of kCases.entries()) {
      if (!movies[i]) continue;
      console.log(`case ${i + 1} in the player: ${c.name}`);
      current.index = i;
      await checkInPlayer(c, i, browser, baseUrl);
    }
  } finally {
    await browser.close();
    server.close();
  }

  if (failures.length) {
    const perCase = kCases.map((c) => [c.name, failureCount(c.name)])
      .filter(([, count]) => count > 0).map(([name, count]) => `${name}: ${count}`);
    console.log(`\n${failures.length} check(s) failed (${perCase.join(', ')}); see the FAIL lines above`);
    process.exit(1);
  }
  console.log('\nevery slideshow played as expected');
}

main().catch((error) => {
  console.error(`player test: ${error.stack || error}`);
  process.exit(1);
});
