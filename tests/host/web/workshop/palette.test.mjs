import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import {
  readPalette, rewriteField, numberFieldValue, componentsOfHex, hexOfComponents,
} from "../../../../src/host/web/workshop/palette.mjs";

const bytesOf = s => Uint8Array.from(s, c => c.charCodeAt(0));
const textOf = b => String.fromCharCode(...b);
const shipped = textOf(readFileSync(new URL("../../../../data/defpal.tcr", import.meta.url)));

// Sixteen colours, one a line, each line given its own end (and the last the end given).
const Rows = ["0,0,0", "0,0,40", "16,6,6", "32,32,32", "36,10,10", "34,0,34", "40,24,0", "63,63,63",
  "21,21,21", "8,20,56", "0,40,0", "0,38,42", "56,8,8", "52,10,52", "0,32,32", "48,48,48"];
const lines = (end, rows = Rows) => rows.map(r => r + end).join("");

// Each fixture, the fields changed ([field, value], field 0 the red of colour 0), and
// the whole file expected afterwards.
const Rewrites = [
  ["the shipped file, colour 1's blue", shipped, [[5, 20]],
    shipped.replace("0,0,40\r\n", "0,0,20\r\n")],
  ["CR LF lines, the first field and the last", lines("\r\n"), [[0, 7], [47, 9]],
    lines("\r\n").replace(/^0,/, "7,").replace(/48\r\n$/, "9\r\n")],
  ["LF lines, each ended by a comma", lines(",\n"), [[3, 63], [4, 1]],
    lines(",\n").replace("\n0,0,40,", "\n63,1,40,")],
  ["odd spacing: spaces after numbers, before and around commas", "  1  2 ,3 ,  4\r\n" + lines("\r\n").slice(7),
    [[1, 60], [2, 61], [3, 62]], "  1  60 ,61 ,  62\r\n" + lines("\r\n").slice(7)],
  ["a tab and an LF inside a number stay, after the new number", "1\t0,2\n0,3\r\n" + lines("\r\n").slice(7),
    [[0, 5], [1, 6]], "5\t,6\n,3\r\n" + lines("\r\n").slice(7)],
  ["fields spread over lines, a lone CR and empty fields", "0\r\n0,\r0\r\n,40\r\n" + lines("\r\n").slice(15),
    [[2, 9], [3, 8], [4, 33], [5, 41]], "0\r\n0,9\r8\r\n33,41\r\n" + lines("\r\n").slice(15)],
  ["bytes after the 48th field are never touched", lines("\r\n") + "99\r\nnotes\n\x1a\x00\xff", [[47, 1]],
    lines("\r\n").replace(/48\r\n$/, "1\r\n") + "99\r\nnotes\n\x1a\x00\xff"],
  ["a value of 70 stays as written when another field changes", lines("\r\n").replace("16,6,6", "70,6,6"), [[7, 5]],
    lines("\r\n").replace("16,6,6", "70,5,6")],
  ["a value changed from 70", lines("\r\n").replace("16,6,6", "70,6,6"), [[6, 16]], lines("\r\n")],
  ["a field that already reads as the value is left as written", lines("\r\n").replace("16,6,6", "&H10,6.4,6%"),
    [[6, 16], [7, 6], [8, 6]], lines("\r\n").replace("16,6,6", "&H10,6.4,6%")],
  ["hexadecimal, an exponent and a type mark are replaced whole", lines("\r\n").replace("16,6,6", "&H10,6E0,6!"),
    [[6, 1], [7, 2], [8, 3]], lines("\r\n").replace("16,6,6", "1,2,3")],
  ["a space that ended the 48th field", lines("\r\n").replace(/48\r\n$/, "48  x"), [[47, 0]],
    lines("\r\n").replace(/48\r\n$/, "0  x")],
];

test("a field rewritten leaves every other byte of the file as it was", () => {
  for (const [what, before, changes, after] of Rewrites) {
    let bytes = bytesOf(before);
    for (const [field, value] of changes) {
      const palette = readPalette(bytes);
      assert.equal(palette.refused, null, `${what}: read before field ${field}`);
      bytes = rewriteField(bytes, palette, field, value);
      assert.equal(readPalette(bytes).fields[field].value, value, `${what}: field ${field} read again`);
    }
    assert.equal(JSON.stringify(textOf(bytes)), JSON.stringify(after), what);
  }
});

test("the fields read as the desktop reads them, the modulo left to the view", () => {
  const table = [
    ["the shipped file", shipped, Rows.flatMap(r => r.split(",").map(Number))],
    ["70 and -1 as written", lines("\r\n").replace("16,6,6", "70,-1,  6"), [0, 0, 0, 0, 0, 40, 70, -1, 6]],
    ["fields spread over lines", "0\r\n0,\r0\r\n,40\r\n" + lines("\r\n").slice(15), [0, 0, 0, 0, 0, 40, 16]],
    ["an LF alone ends no field: 6 and 3 are 63", "6\n3 1\r\n2,", [63, 1, 2]],
  ];
  for (const [what, text, want] of table) {
    const got = readPalette(bytesOf(text)).fields.slice(0, want.length).map(f => f.value);
    assert.deepEqual(got, want, what);
  }
});

test("a palette the desktop would refuse names the field and the reason, and is not rewritten", () => {
  const table = [
    ["47 fields", lines("\r\n").replace(/,48\r\n$/, "\r\n"), 47, "Input past end of file"],
    ["Ctrl-Z ends the file", lines("\r\n").replace("63,63,63", "63,\x1a63,63"), 22, "Input past end of file"],
    ["LF lines run together: 33 fields", lines("\n"), 33, "Input past end of file"],
    ["a value outside -32768..32767", lines("\r\n").replace("16,6,6", "16,32768,6"), 7, "Overflow"],
    ["&HFFFF is 65535", lines("\r\n").replace("16,6,6", "&HFFFF,6,6"), 6, "Overflow"],
    ["a whole-number mark after a fraction", lines("\r\n").replace("16,6,6", "16,6,6.5%"), 8, "Type mismatch"],
    ["an empty file", "", 0, "Input past end of file"],
  ];
  for (const [what, text, field, reason] of table) {
    const palette = readPalette(bytesOf(text));
    assert.deepEqual(palette.refused && [palette.refused.field, palette.refused.reason], [field, reason], what);
    assert.throws(() => rewriteField(bytesOf(text), palette, 0, 1), /refuses/, what);
  }
  assert.equal(readPalette(bytesOf(lines("\r\n").replace("16,6,6", "16,32767,-32768"))).refused, null);
});

test("number fields read as the field reader reads them", () => {
  const table = [
    ["42", 42], ["+42", 42], ["-42", -42], ["2.5", 2], ["3.5", 4], ["2.51", 3], ["1E2", 100], ["1d2", 100],
    ["25E-1", 2], ["&HFF", 255], ["&hff", 255], ["&O17", 15], ["&17", 15], ["12abc", 12], ["abc", 0],
    ['"12"', 0], ["", 0], ["12!", 12], ["12#", 12], ["12%", 12], ["12&", 12], ["1\t2", 12], ["1\n2", 12],
    ["-32768", -32768], ["0.00005E5", 5], ["32767.4", 32767],
    ["1.5%", "Type mismatch"], ["1E1&", "Type mismatch"], ["40000%", "Type mismatch"],
    ["32768", "Overflow"], ["32767.5", "Overflow"], ["-32769", "Overflow"], ["1E9", "Overflow"],
  ];
  for (const [raw, want] of table) {
    const got = numberFieldValue(raw);
    assert.deepEqual(got.error || got.value, want, JSON.stringify(raw));
  }
});

test("a picked colour rounds to the nearest 0..63 component", () => {
  const table = [
    ["#000000", [0, 0, 0]], ["#ffffff", [63, 63, 63]], ["#ff8000", [63, 32, 0]],
    ["#808080", [32, 32, 32]], ["#7e7e7e", [31, 31, 31]], ["#0A1B2C", [2, 7, 11]],
  ];
  for (const [hex, want] of table) assert.deepEqual(componentsOfHex(hex), want, hex);
  for (let c = 0; c < 64; c++) assert.deepEqual(componentsOfHex(hexOfComponents([c, c, c])), [c, c, c], `component ${c}`);
  assert.equal(hexOfComponents([70, -1, 32]), "#18ff82");
});
