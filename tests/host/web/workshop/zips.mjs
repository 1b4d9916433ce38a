// Zips written byte by byte, as no careful zip tool writes them: sizes that lie, one
// name twice, many entries sharing one deflated body (a zip bomb made in a moment).
import { deflateSync } from "../../../../src/host/web/workshop/node_modules/fflate/esm/index.mjs";

const crcTable = Array.from({ length: 256 }, (_, n) => {
  for (let k = 0; k < 8; k++) n = n & 1 ? 0xEDB88320 ^ (n >>> 1) : n >>> 1;
  return n >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

function record(size, fields, name) {
  const out = new Uint8Array(size + name.length), view = new DataView(out.buffer);
  for (const [at, value, width] of fields)
    width === 4 ? view.setUint32(at, value, true) : view.setUint16(at, value, true);
  out.set(name, size);
  return out;
}

// A zip of [{name, bytes, claimed}], each deflated, its headers giving `claimed` as the
// size (the true one when absent); one bytes object is deflated once however often it
// is given.
export function zipOf(entries) {
  const bodies = new Map(), parts = [], central = [];
  let offset = 0;
  for (const { name, bytes, claimed } of entries) {
    if (!bodies.has(bytes)) bodies.set(bytes, { data: deflateSync(bytes, { level: 9 }), crc: crc32(bytes) });
    const { data, crc } = bodies.get(bytes), n = new TextEncoder().encode(name), size = claimed ?? bytes.length;
    // Flags (UTF-8 names), method (deflate), date, CRC, sizes and name length, as the
    // local header has them from byte 6 and the central one from byte 8.
    const common = start => [[start, 0x800, 2], [start + 2, 8, 2], [start + 6, 33, 2], [start + 8, crc, 4],
      [start + 12, data.length, 4], [start + 16, size, 4], [start + 20, n.length, 2]];
    const local = record(30, [[0, 0x04034B50, 4], [4, 20, 2], ...common(6)], n);
    central.push(record(46, [[0, 0x02014B50, 4], [4, 20, 2], [6, 20, 2], ...common(8), [42, offset, 4]], n));
    parts.push(local, data);
    offset += local.length + data.length;
  }
  const centralSize = central.reduce((sum, c) => sum + c.length, 0);
  const end = record(22, [[0, 0x06054B50, 4], [8, entries.length, 2], [10, entries.length, 2],
    [12, centralSize, 4], [16, offset, 4]], new Uint8Array(0));
  const all = [...parts, ...central, end], out = new Uint8Array(offset + centralSize + 22);
  let put = 0;
  for (const part of all) out.set(part, put), put += part.length;
  return out;
}
