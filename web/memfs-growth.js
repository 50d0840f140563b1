// Linked after each WebAssembly module's own code (--post-js): a file in the
// in-memory file system grows to twice its size whenever a write passes its
// end. Emscripten's own rule grows a file past 1 MiB by an eighth at a time,
// copying it each time: a 25 MB slideshow was copied 27 times over, most of
// the time of the call.
MEMFS.expandFileStorage = function (node, needed) {
  const capacity = node.contents ? node.contents.length : 0;
  if (capacity >= needed) return;
  const grown = new Uint8Array(Math.max(needed, capacity * 2, 256));
  if (node.usedBytes > 0) grown.set(node.contents.subarray(0, node.usedBytes), 0);
  node.contents = grown;
};
