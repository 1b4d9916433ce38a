import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import {
  tarnPlaceOfOffset, offsetOfTarnPlace, editorPlaceOfTarnPlace, parsePlaceLine, unescapeName,
} from "../../../../src/host/web/workshop/places.mjs";

const bytesOf = s => Uint8Array.from(s, c => c.charCodeAt(0));
const shippedInfo = readFileSync(new URL("../../../../data/info.twc", import.meta.url));
const brokenInfo = bytesOf(shippedInfo.toString("latin1").replace("\r\n3\r\n", "\r\n99999\r\n"));

// Each place as tarn-check and the desktop's report gave it for the file.
const Reported = [
  ["the y offset after six lone CRs", brokenInfo, { line: 10, column: 1 }, { line: 4, column: 1 }],
  ["a field past spaces", bytesOf('Text\r\n"a\rb\rc\nd"\r\n4\r\n  99999\r\n0\r\nmssans\r\n'),
    { line: 7, column: 3 }, { line: 4, column: 3 }],
  ["an LF alone in a text", bytesOf('Text\r\n"a\rb\rc\nd"\r\n4\r\n  99999\r\n0\r\nmssans\r\n'),
    { line: 4, column: 2 }, { line: 2, column: 7 }],
  ["CR CR LF, LF, LF CR", bytesOf('Text\r\n"a\r\r\nb"\r\n\n1\n\r2\r\r\n70000\r\n'),
    { line: 10, column: 1 }, { line: 5, column: 1 }],
  ["an LF at a line's start", bytesOf('Text\r\n"a\r\r\nb"\r\n\n1\n\r2\r\r\n70000\r\n'),
    { line: 5, column: 1 }, { line: 4, column: 1 }],
  ["the end of a file that ends in a lone CR", bytesOf('Text\r\n"x"\r\n1\r\n2\r\n3\r'),
    { line: 6, column: 1 }, { line: 5, column: 3 }],
  ["the end of a file with LF line ends", bytesOf('Text\r\n"x"\n1\n2\n3\r\n'),
    { line: 6, column: 1 }, { line: 3, column: 1 }],
];

test("Tarn's places show on the editor's line and column", () => {
  for (const [what, bytes, tarn, editor] of Reported) {
    const at = editorPlaceOfTarnPlace(bytes, tarn);
    assert.deepEqual({ line: at.line, column: at.column }, editor, what);
    assert.deepEqual(tarnPlaceOfOffset(bytes, offsetOfTarnPlace(bytes, tarn)), tarn, what);
  }
});

test("every offset has a place of its own and is found again from it", () => {
  for (const [what, bytes] of Reported)
    for (let offset = 0; offset <= bytes.length; offset++)
      assert.equal(offsetOfTarnPlace(bytes, tarnPlaceOfOffset(bytes, offset)), offset, `${what}, offset ${offset}`);
});

test("a place the file no longer has is held to its line, or to the end", () => {
  const file = bytesOf("ab\r\ncd\ref");
  const table = [
    [{ line: 1, column: 9 }, 3],   // past line 1: its line end, the LF of its CR LF
    [{ line: 2, column: 9 }, 6],   // past line 2: the lone CR that ends it
    [{ line: 3, column: 0 }, 7],
    [{ line: 7, column: 1 }, 9],
    [{ line: 0, column: 1 }, 0],
  ];
  for (const [place, offset] of table) assert.equal(offsetOfTarnPlace(file, place), offset, JSON.stringify(place));
});

test("place lines are read as the desktop and tarn-check write them", () => {
  const table = [
    ["tarn: app2.twc:6:1: reading the font name: Input past end of file",
      { file: "app2.twc", line: 6, column: 1, message: "reading the font name: Input past end of file" }],
    ["tarn: app2.twc:3:1: the x offset and window 2's place leave 16 bits: Overflow\n",
      { file: "app2.twc", line: 3, column: 1, message: "the x offset and window 2's place leave 16 bits: Overflow" }],
    ["./info.twc:10:1: error: \"Overflow\" reading the y offset field: the desktop stops on its first pass",
      { file: "info.twc", line: 10, column: 1, message: "error: \"Overflow\" reading the y offset field: the desktop stops on its first pass" }],
    ["tarn: fonts/fixed.fnt: Bad record number", { file: "fonts/fixed.fnt", message: "Bad record number" }],
    ["tarn: defpal.tcr: File not found in /tarn: start Tarn in its data folder, name the folder with --data DIR, or make one with --init DIR",
      { file: "defpal.tcr", message: "File not found in /tarn: start Tarn in its data folder, name the folder with --data DIR, or make one with --init DIR" }],
    ["tarn: fonts/a\\rb\\xC3\\xA9.fnt: Bad file name", { file: "fonts/a\rbé.fnt", message: "Bad file name" }],
    ["Shutdown complete.", null],
  ];
  for (const [line, place] of table) assert.deepEqual(parsePlaceLine(line), place, line);
  assert.equal(unescapeName('a\\tb\\"c\\n\\x41ü'), 'a\tb"c\nAü');
});
