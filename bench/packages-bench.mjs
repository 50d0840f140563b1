// The npm package's calls for bench/packages-bench.py, in one Node.js
// process, call after call, each awaited before the next: drawText of a text
// file's bytes and makeSlideshow of the images' bytes, with the hosts'
// defaults (the files read once, before any call). It reads one request a
// line on standard input and answers each with the mean seconds of a call
// and the size of its output:
//   page CALLS    drawText(TEXT_PATH's bytes)
//   show CALLS    makeSlideshow(the bytes of LIST_PATH's images)
//
//   node bench/packages-bench.mjs PACKAGE_DIR TEXT_PATH LIST_PATH
import fs from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { pathToFileURL } from 'node:url';

const [packageDir, textPath, listPath] = process.argv.slice(2, 5);
const { drawText, makeSlideshow } = await import(pathToFileURL(path.join(packageDir, 'index.mjs')).href);
const text = new Uint8Array(fs.readFileSync(textPath));
const images = fs.readFileSync(listPath, 'utf8').split('\n').filter((line) => line !== '')
  .map((file) => new Uint8Array(fs.readFileSync(file)));
const calls = { page: () => drawText(text), show: () => makeSlideshow(images) };

for await (const line of readline.createInterface({ input: process.stdin })) {
  const [kind, count] = line.split(' ');
  const n = Number(count);
  if (!Object.hasOwn(calls, kind) || !Number.isInteger(n) || n < 1) {
    console.error(`packages-bench.mjs: cannot read the request: ${line}`);
    process.exit(2);
  }
  let bytes = 0;
  const started = process.hrtime.bigint();
  for (let i = 0; i < n; i++) bytes = (await calls[kind]()).length;
  const seconds = Number(process.hrtime.bigint() - started) / 1e9 / n;
  process.stdout.write(`${seconds} ${bytes}\n`);
}
