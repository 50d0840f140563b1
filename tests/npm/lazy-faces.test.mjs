// The large CJK face is read only for a text that needs it: with the face
// taken out of a copy of the installed package, Latin text still draws, and
// a CJK text fails naming the face, drawing nothing, so that it draws whole
// once the face is back.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

test('the CJK face is read only when a text needs it', async () => {
  const installed = path.dirname(createRequire(import.meta.url).resolve('reelwright-inkplate/package.json'));
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'npm-faces-'));
  try {
    fs.cpSync(installed, copy, { recursive: true });
    fs.rmSync(path.join(copy, 'fonts', 'wqy-microhei.ttc'));
    const { drawText } = await import(pathToFileURL(path.join(copy, 'index.mjs')));
    const bmp = await drawText('Latin, Ελληνικά, Кириллица\n', { width: 300, height: 20 });
    assert.equal(bmp.length, 54 + 300 * 3 * 20);
    await assert.rejects(drawText('日本語\n'), /wqy-microhei\.ttc could not be loaded/);
    // Nothing was drawn without it: once the face is there, the text draws
    // as it does from the whole package.
    fs.copyFileSync(path.join(installed, 'fonts', 'wqy-microhei.ttc'), path.join(copy, 'fonts', 'wqy-microhei.ttc'));
    const whole = await import('reelwright-inkplate');
    const [late, intact] = await Promise.all([drawText('日本語\n'), whole.drawText('日本語\n')]);
    assert.ok(Buffer.from(late).equals(Buffer.from(intact)));
  } finally {
    fs.rmSync(copy, { recursive: true, force: true });
  }
});
