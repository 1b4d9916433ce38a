// The palette view's reader (palette.mjs) against the desktop's own, through tarn-check
// of a Linux build: on the shipped palette and on palettes made from it with bytes the
// field reader treats apart (separators, spaces, tabs, LFs, Ctrl-Z, NULs, marks, signs,
// hexadecimal, exponents) put in at random places (a fixed seed), both must read the same
// number of fields, the same values (modulo 64 where tarn-check shows only those), and
// stop at the same field for the same reason, at the same place. And each palette read
// whole, with one field rewritten (rewriteField), reads in tarn-check as before but for
// that field, which reads as its new value.
//   node palette_reader_test.js TARN_SHOT SOURCE_DIR   (tarn-check beside tarn-shot)
// Exit code 77 (skipped) without tarn-check.
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const [shot, source] = process.argv.slice(2).map(p => p && path.resolve(p));
const check = shot && path.join(path.dirname(shot), "tarn-check");
if (!check || !source || !fs.existsSync(check)) {
  console.log(`SKIPPED: no tarn-check beside tarn-shot (${shot || "not given"}): the palette reader was not compared with it`);
  process.exit(77);
}

const Pieces = [",", " ", "  ", "\r", "\r\n", "\n", "\t", "\x1a", "\0", "%", "&", "&H", "&O", "!", "#", "-", "+",
  ".", "5", "E", "e-", "D2", "9", "x", '"', "70", "128", "-1", "40000", "&HFFFF", "2.5", "1E9", ",,"];

(async () => {
  const { readPalette, paletteFieldName, rewriteField } = await import(path.join(source, "src/host/web/workshop/palette.mjs"));
  const { tarnPlaceOfOffset } = await import(path.join(source, "src/host/web/workshop/places.mjs"));
  const shipped = fs.readFileSync(path.join(source, "data/defpal.tcr"), "latin1");
  let seed = 12345;
  const random = n => {
    seed ^= seed << 13; seed >>>= 0;
    seed ^= seed >>> 17;
    seed ^= seed << 5; seed >>>= 0;
    return seed % n;
  };
  const cases = [shipped, shipped.replace(/\r\n/g, ",\n"), shipped.replace(/\r\n/g, "\n")];
  for (let n = 0; n < 300; n++) {
    let text = shipped;
    for (let k = 1 + random(3); k > 0; k--) {
      const at = random(text.length + 1), cut = random(3);
      text = text.slice(0, at) + Pieces[random(Pieces.length)] + text.slice(at + cut);
    }
    cases.push(text);
  }

  // What tarn-check reads of a palette.
  function toolRead(text) {
    fs.writeFileSync(path.join(dir, "defpal.tcr"), Buffer.from(text, "latin1"));
    const out = child.spawnSync(check, [dir], { encoding: "latin1" }).stdout.split("\n");
    const tool = { values: [], outside: {}, refused: null };
    for (const line of out) {
      let m = / (\d+) of 48 fields read$/.exec(line);
      if (m) tool.read = Number(m[1]);
      m = /^\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+#/.exec(line);
      if (m) tool.values.push(...m.slice(2).map(Number));
      m = /defpal\.tcr:\d+:\d+: warning: (.+) is (-?\d+): components/.exec(line);
      if (m) tool.outside[m[1]] = Number(m[2]);
      m = /defpal\.tcr:(\d+):(\d+): error: "(.+?)" reading the .* \(field (\d+) of 48\)/.exec(line);
      if (m) tool.refused = { line: +m[1], column: +m[2], reason: m[3], field: m[4] - 1 };
    }
    // tarn-check names the values outside 0..63, unless the lines run together.
    if (out.some(line => /warning: (LF-only line ends|a line ends with LF alone)/.test(line))) tool.outside = null;
    return tool;
  }

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-palette-"));
  const failures = [];
  try {
    for (const text of cases) {
      const tool = toolRead(text);
      const bytes = Uint8Array.from(text, c => c.charCodeAt(0));
      const got = readPalette(bytes);
      const mine = {
        read: got.fields.length,
        values: got.fields.slice(0, got.fields.length - got.fields.length % 3).map(f => f.value & 63),
        outside: {},
        refused: got.refused && { ...tarnPlaceOfOffset(bytes, got.refused.offset), reason: got.refused.reason, field: got.refused.field },
      };
      if (tool.outside) got.fields.forEach((f, i) => { if (f.value < 0 || f.value > 63) mine.outside[paletteFieldName(i)] = f.value; });
      if (!tool.outside) mine.outside = null;
      const a = JSON.stringify(mine), b = JSON.stringify({ read: tool.read, values: tool.values, outside: tool.outside, refused: tool.refused });
      if (a !== b) failures.push(`${JSON.stringify(text)}\n  palette.mjs: ${a}\n  tarn-check:  ${b}`);
      if (got.refused) continue;
      const field = random(48), value = random(64);
      const rewritten = String.fromCharCode(...rewriteField(bytes, got, field, value));
      const after = toolRead(rewritten), want = tool.values.slice();
      want[field] = value;
      if (after.refused || JSON.stringify(after.values) !== JSON.stringify(want))
        failures.push(`${JSON.stringify(text)} with field ${field} made ${value}: ${JSON.stringify(rewritten)}\n` +
          `  tarn-check reads ${JSON.stringify(after)}`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  for (const f of failures.slice(0, 5)) console.log(`not ok - ${f}`);
  if (failures.length) {
    console.log(`${failures.length} of the palettes read differently`);
    process.exit(1);
  }
  console.log("ok - palette.mjs reads every palette as tarn-check does");
})().catch(error => {
  console.log(`not ok - the palette reader's test could not run: ${error.stack}`);
  process.exit(1);
});
