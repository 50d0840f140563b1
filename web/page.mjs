// The page: two tabs, one a slideshow from JPEG files, one a text page as a
// bitmap. The worker asks the library's package, which checks what the
// command-line hosts check: its refusals are shown as errors and its
// warnings, in the hosts' words, apart from them.

const $ = (id) => document.getElementById(id);

const worker = new Worker('worker.mjs', { type: 'module' });
const pending = new Map();
let nextId = 1;
worker.onmessage = ({ data }) => {
  const job = pending.get(data.id);
  if (!job) return;
  if ('progress' in data) {
    job.onProgress?.(data.progress);
    return;
  }
  pending.delete(data.id);
  if ('error' in data) job.reject(new Error(data.error));
  else job.resolve(data);
};
function ask(kind, message = {}, onProgress = null) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject, onProgress });
    worker.postMessage({ id, kind, ...message });
  });
}

// The hosts' limits, asked at once; every handler is in place before they come.
const limitsReady = ask('limits').then((answer) => answer.limits);
const count = (n) => n.toLocaleString('en');

// Tabs.
for (const tab of document.querySelectorAll('[role="tab"]')) {
  tab.addEventListener('click', () => {
    for (const other of document.querySelectorAll('[role="tab"]')) {
      const selected = other === tab;
      other.setAttribute('aria-selected', String(selected));
      $(other.getAttribute('aria-controls')).hidden = !selected;
    }
  });
}

// A whole number from a field within [low, high], its default when empty;
// throws a plain sentence naming the field otherwise.
function fieldNumber(input, name, low, high, fallback) {
  const text = input.value.trim();
  if (text === '' && fallback !== undefined) return fallback;
  const value = Number(text);
  if (text === '' || !Number.isInteger(value) || value < low || value > high) {
    throw new Error(`${name} must be a whole number from ${count(low)} to ${count(high)}.`);
  }
  return value;
}

// Refusals and warnings, each in an element of its own.
function show(id, lines) {
  const element = $(id);
  element.textContent = lines.join('\n');
  element.hidden = lines.length === 0;
}

function dropZone(zone, onFiles) {
  zone.addEventListener('dragover', (event) => {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    zone.classList.add('over');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    onFiles([...event.dataTransfer.files]);
  });
}

// ---- Slideshow ----------------------------------------------------------

const images = [];  // {file, bytes, width, height, item, angle}, in list order
const list = $('images');
let dragged = null;

// The stage the library takes from the first image in the chosen layout.
function defaultStage() {
  return images[0]?.stage[$('layout').value] ?? [320, 240];
}
function showDefaults() {
  const [width, height] = defaultStage();
  $('stage-width').placeholder = String(width);
  $('stage-height').placeholder = String(height);
}

async function addImages(files) {
  const limits = await limitsReady;
  const refused = [], warnings = [];
  for (const file of files) {
    if (images.length >= limits.maxImages) {
      refused.push(`${file.name} is not added: a slideshow holds at most ${count(limits.maxImages)} images.`);
      continue;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const check = await ask('check', { bytes, name: file.name });
    if (check.refusal) {
      refused.push(check.refusal);
      continue;
    }
    warnings.push(...check.warnings);
    const image = { file, bytes, width: check.width, height: check.height, stage: check.stage };
    image.item = imageItem(image);
    images.push(image);
    list.append(image.item);
  }
  show('image-message', refused);
  show('image-warnings', warnings);
  imagesChanged();
}

// The list's order is the items' order on the page.
function imagesChanged() {
  const order = [...list.children];
  images.sort((a, b) => order.indexOf(a.item) - order.indexOf(b.item));
  $('clear-images').hidden = images.length === 0;
  showDefaults();
}

// Said to screen readers after a move by keyboard.
function announce(text) {
  $('images-status').textContent = text;
}

function removeImage(image) {
  images.splice(images.indexOf(image), 1);
  image.item.remove();
  URL.revokeObjectURL(image.thumbnail.src);
}

function imageItem(image) {
  const item = document.createElement('li');
  item.draggable = true;
  item.tabIndex = 0;
  item.setAttribute('aria-label', image.file.name);
  const thumbnail = image.thumbnail = document.createElement('img');
  thumbnail.src = URL.createObjectURL(image.file);
  thumbnail.alt = '';
  const name = document.createElement('span');
  name.className = 'name';
  name.textContent = `${image.file.name} (${image.width} × ${image.height})`;
  const angle = document.createElement('label');
  angle.textContent = 'Angle ';
  image.angle = document.createElement('input');
  image.angle.type = 'text';
  image.angle.inputMode = 'decimal';
  image.angle.placeholder = '0';
  image.angle.setAttribute('aria-label', `angle of ${image.file.name} in degrees`);
  angle.append(image.angle, '°');
  const remove = document.createElement('button');
  remove.textContent = 'Remove';
  remove.setAttribute('aria-label', `Remove ${image.file.name}`);
  remove.addEventListener('click', () => {
    removeImage(image);
    imagesChanged();
    announce(`${image.file.name} removed.`);
  });
  item.append(thumbnail, name, angle, remove);
  // Alt with the arrow keys moves the focused image up or down the list;
  // Alt with Home or End to its start or end.
  item.addEventListener('keydown', (event) => {
    if (event.target !== item || !event.altKey) return;
    const moves = {
      ArrowUp: () => item.previousElementSibling?.before(item),
      ArrowDown: () => item.nextElementSibling?.after(item),
      Home: () => list.prepend(item),
      End: () => list.append(item),
    };
    if (!(event.key in moves)) return;
    event.preventDefault();
    moves[event.key]();
    item.focus();
    imagesChanged();
    announce(`${image.file.name} is now image ${images.indexOf(image) + 1} of ${images.length}.`);
  });
  item.addEventListener('dragstart', () => {
    dragged = image;
    item.classList.add('dragging');
  });
  item.addEventListener('dragend', () => {
    item.classList.remove('dragging');
    dragged = null;
    imagesChanged();
  });
  item.addEventListener('dragover', (event) => {
    if (!dragged || dragged === image) return;
    event.preventDefault();
    const box = item.getBoundingClientRect();
    if (event.clientY < box.top + box.height / 2) item.before(dragged.item);
    else item.after(dragged.item);
  });
  return item;
}

$('layout').addEventListener('change', showDefaults);

$('clear-images').addEventListener('click', () => {
  const removed = images.length;
  for (const image of [...images]) removeImage(image);
  show('image-message', []);
  show('image-warnings', []);
  imagesChanged();
  announce(`${removed} ${removed === 1 ? 'image' : 'images'} removed.`);
});

$('image-input').addEventListener('change', async (event) => {
  await addImages([...event.target.files]);
  event.target.value = '';
});
dropZone($('image-drop'), addImages);

let slideshowUrl = null;
$('make-slideshow').addEventListener('click', async () => {
  const limits = await limitsReady;
  show('slideshow-message', []);
  show('slideshow-warnings', []);
  let options;
  try {
    if (images.length === 0) throw new Error('Add at least one JPEG image first.');
    options = {
      width: fieldNumber($('stage-width'), 'The stage width', 1, limits.maxStagePixels, null),
      height: fieldNumber($('stage-height'), 'The stage height', 1, limits.maxStagePixels, null),
      frameRate: fieldNumber($('frame-rate'), 'The frame rate', 1, 255, 12),
      framesPerImage: fieldNumber($('frames-per-image'), 'Frames per image', 0, limits.maxFrames, 12),
    };
  } catch (error) {
    show('slideshow-message', [error.message]);
    return;
  }
  // Empty stage fields take the library's default: the first image's sides.
  for (const key of ['width', 'height']) if (options[key] === null) delete options[key];
  // An angle list only when some image has an angle; the others get 0.
  const angles = images.some((image) => image.angle.value.trim() !== '')
    ? images.map((image) => image.angle.value.trim() || '0') : null;
  const progress = $('slideshow-progress');
  progress.hidden = false;
  progress.value = 0;
  $('make-slideshow').disabled = true;
  try {
    const { swf, warnings } = await ask('slideshow', {
      images: images.map((image) => image.bytes), names: images.map((image) => image.file.name), angles,
      layout: $('layout').value, ...options,
    }, (done) => { progress.value = done; });
    show('slideshow-warnings', warnings);
    if (slideshowUrl) URL.revokeObjectURL(slideshowUrl);
    slideshowUrl = URL.createObjectURL(new Blob([swf], { type: 'application/x-shockwave-flash' }));
    $('slideshow-download').href = slideshowUrl;
    $('slideshow-size').textContent = `slideshow.swf, ${count(swf.length)} bytes.`;
    $('slideshow-result').hidden = false;
    const [width, height] = defaultStage();
    play(slideshowUrl, options.width ?? width, options.height ?? height);
  } catch (error) {
    show('slideshow-message', [error.message]);
  } finally {
    progress.hidden = true;
    $('make-slideshow').disabled = false;
  }
});

// The slideshow in the WebAssembly Flash player, from this page's own files.
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: 'player/', autoplay: 'on', unmuteOverlay: 'hidden', splashScreen: false,
  warnOnUnsupportedContent: false, showSwfDownload: false, polyfills: false, openUrlMode: 'deny',
  allowNetworking: 'none', letterbox: 'on',
};
function play(url, width, height) {
  const holder = $('player');
  holder.replaceChildren();
  const player = window.RufflePlayer.newest().createPlayer();
  const scale = Math.min(1, 800 / width);
  player.style.width = `${Math.round(width * scale)}px`;
  player.style.height = `${Math.round(height * scale)}px`;
  holder.append(player);
  player.load({ url });
}

// ---- Text page ------------------------------------------------------------

let fileText = null;  // the dropped file's bytes, until the text is edited
let fileName = '';     // the dropped file's name, for warnings
let textName = 'page.bmp';
let pageUrl = null;
let drawing = 0;

async function draw() {
  const limits = await limitsReady;
  let options;
  try {
    options = {
      width: fieldNumber($('page-width'), 'The width', 1, limits.maxSide),
      height: fieldNumber($('page-height'), 'The height', 1, limits.maxSide),
      fontHeight: fieldNumber($('font-height'), 'The font height', 1, limits.maxEmPixels),
      direction: $('direction').value,
    };
  } catch (error) {
    show('text-message', [error.message]);
    show('text-warnings', []);
    return;
  }
  const bytes = fileText ?? new TextEncoder().encode($('text-box').value);
  const name = fileText ? fileName : 'the text';
  const mine = ++drawing;
  try {
    const { bmp, warnings } = await ask('text', { bytes, name, ...options });
    if (mine !== drawing) return;  // a later drawing is on its way
    show('text-message', []);
    show('text-warnings', warnings);
    if (pageUrl) URL.revokeObjectURL(pageUrl);
    pageUrl = URL.createObjectURL(new Blob([bmp], { type: 'image/bmp' }));
    $('page').src = pageUrl;
    $('page-download').href = pageUrl;
    $('page-download').download = textName;
    $('page-download').textContent = `Download ${textName}`;
    $('page-size').textContent = `${options.width} × ${options.height}, ${count(bmp.length)} bytes.`;
    $('text-result').hidden = false;
  } catch (error) {
    if (mine !== drawing) return;
    show('text-message', [error.message]);
    show('text-warnings', []);
  }
}

let timer = 0;
function drawSoon() {
  clearTimeout(timer);
  timer = setTimeout(draw, 300);
}
$('text-box').addEventListener('input', () => {
  fileText = null;
  drawSoon();
});
for (const id of ['page-width', 'page-height', 'font-height']) $(id).addEventListener('input', drawSoon);
$('direction').addEventListener('change', drawSoon);
$('draw').addEventListener('click', () => {
  clearTimeout(timer);
  draw();
});

async function openText([file]) {
  if (!file) return;
  fileText = new Uint8Array(await file.arrayBuffer());
  fileName = file.name;
  textName = `${file.name.replace(/\.[^.]*$/, '') || 'page'}.bmp`;
  // Shown as the library reads it, line by line.
  $('text-box').value = (await ask('readText', { bytes: fileText })).text;
  clearTimeout(timer);
  draw();
}
$('text-input').addEventListener('change', async (event) => {
  await openText([...event.target.files]);
  event.target.value = '';
});
dropZone($('text-drop'), openText);
