import { test } from "node:test";
import assert from "node:assert/strict";
import { rasterPixels, widenComponent, Width, Height } from "../../../../src/host/web/workshop/picture.mjs";

test("6-bit components widen as the desktop's hosts widen them", () => {
  // Value, and the 8 bits tarn-check --colors shows for it.
  const table = [[0, 0x00], [1, 0x04], [16, 0x41], [32, 0x82], [40, 0xA2], [56, 0xE3], [63, 0xFF]];
  for (const [six, eight] of table) assert.equal(widenComponent(six), eight, String(six));
});

test("each pixel takes its index's colour from the palette", () => {
  const palette = Array.from({ length: 48 }, (_, i) => (i * 5) % 64);
  const indices = new Uint8Array(Width * Height);
  indices[0] = 0, indices[1] = 15, indices[Width * Height - 1] = 7, indices[Width + 3] = 9;
  const { width, height, data } = rasterPixels(indices, palette);
  assert.equal(width, 640), assert.equal(height, 480), assert.equal(data.length, 640 * 480 * 4);
  const at = i => [...data.subarray(4 * i, 4 * i + 4)];
  const colour = k => [0, 1, 2].map(c => widenComponent(palette[3 * k + c])).concat(255);
  assert.deepEqual(at(0), colour(0));
  assert.deepEqual(at(1), colour(15));
  assert.deepEqual(at(Width + 3), colour(9));
  assert.deepEqual(at(Width * Height - 1), colour(7));
  assert.deepEqual(at(2), colour(0));
});
