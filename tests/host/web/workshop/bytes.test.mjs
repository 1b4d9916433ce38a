import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import {
  codePageOf, bytesToText, textToBytes, bytesToLines, linesToBytes, joinedLineEnds,
  typedText, byteOffsetOfPosition, editorPlaceOfOffset,
} from "../../../../src/host/web/workshop/bytes.mjs";
import { TestTable } from "./code_page.mjs";

const page = codePageOf(TestTable);
const bytesOf = s => Uint8Array.from(s, c => c.charCodeAt(0));
const shippedInfo = readFileSync(new URL("../../../../data/info.twc", import.meta.url));

test("a line of the editor ends at CR LF only; lone CRs and LFs stay in their line", () => {
  const cases = [
    ["Text\r\n4\r\n", ["Text", "4", ""]],
    ["a\rb", ["a\rb"]],
    ["a\nb", ["a\nb"]],
    ["a\r\r\nb", ["a\r", "b"]],
    ["a\r\n\nb", ["a", "\nb"]],
    ["\n\r", ["\n\r"]],
    ["\r\n\r\n", ["", "", ""]],
    ["x\r", ["x\r"]],
  ];
  for (const [file, lines] of cases) {
    assert.deepEqual(bytesToLines(bytesOf(file), page), lines, JSON.stringify(file));
    assert.deepEqual(linesToBytes(lines, page).bytes, bytesOf(file), JSON.stringify(file));
  }
});

test("every byte is one character and back, whatever stands around it", () => {
  const all = Uint8Array.from({ length: 256 }, (_, b) => b);
  const text = bytesToText(all, page);
  assert.equal(text.length, 256);
  assert.equal(text[13], "\r");
  assert.equal(text[10], "\n");
  assert.equal(text[1], "\u0001", "a control byte is its control character, not its picture");
  assert.equal(text[0x82], "é");
  assert.deepEqual(textToBytes(text, page).bytes, all);
  // Every pair of bytes, so that CR and LF meet every neighbour.
  const pairs = new Uint8Array(2 * 256 * 256);
  for (let i = 0; i < 65536; i++) pairs[2 * i] = i >> 8, pairs[2 * i + 1] = i & 255;
  assert.deepEqual(linesToBytes(bytesToLines(pairs, page), page).bytes, pairs);
});

test("the shipped info.twc keeps its six lone CRs and its CR LF line ends", () => {
  const lines = bytesToLines(shippedInfo, page);
  assert.equal(lines.length, 7);
  assert.equal([...lines[1]].filter(c => c === "\r").length, 6);
  assert.deepEqual(Buffer.from(linesToBytes(lines, page).bytes), shippedInfo);
});

test("a code page whose bytes would show alike is refused", () => {
  const twice = TestTable.slice();
  twice[0x83] = twice[0x82];
  assert.throws(() => codePageOf(twice), /bytes 130 and 131/);
  const asA = TestTable.slice();
  asA[200] = 65;
  assert.throws(() => codePageOf(asA), /show alike/);
  const astral = TestTable.slice();
  astral[200] = 0x1F600;
  assert.throws(() => codePageOf(astral), /byte 200/);
  assert.throws(() => codePageOf(TestTable.slice(0, 255)), /256/);
});

test("a code page given as strings is the same code page", () => {
  const strings = codePageOf(TestTable.map(code => String.fromCharCode(code)));
  assert.deepEqual(strings.toChar, page.toChar);
  assert.equal(strings.picture[13], "\u266A");
});

test("a character without a byte is no part of the text", () => {
  assert.deepEqual(textToBytes("ab€", page), { error: '"€" has no byte in the PC code page', position: 2 });
  const table = [
    [{ text: "a€b€😀", pasted: false }, { text: "ab", refused: "€😀" }],
    [{ text: "é\u0001", pasted: false }, { text: "é\u0001", refused: "" }],
    [{ text: "\u263A", pasted: false }, { text: "", refused: "\u263A" }],  // a control's picture is no control
    [{ text: "a\nb\r\nc\rd", pasted: true }, { text: "a\r\nb\r\nc\rd", refused: "" }],
    [{ text: "a\nb", pasted: false }, { text: "a\nb", refused: "" }],
  ];
  const picture = codePageOf(TestTable.map((c, b) => (b === 1 ? 0x263A : c)));
  for (const [given, wanted] of table)
    assert.deepEqual(typedText(given.text, picture, { pasted: given.pasted }), wanted, given.text);
});

test("a lone CR right before a lone LF is found: the two are a line end", () => {
  assert.deepEqual(joinedLineEnds("a\r\nb"), [1]);
  assert.deepEqual(joinedLineEnds("\r\n\r\n"), [0, 2]);
  assert.deepEqual(joinedLineEnds("\r\r\n\n"), [1]);
  assert.deepEqual(joinedLineEnds("a\n\rb"), []);
});

test("editor positions and byte offsets map onto each other, a CR LF one position", () => {
  const file = bytesOf('Text\r\n"a\rb\nc"\r\n\r\n4\r\r\n');
  const places = [
    [0, { line: 1, column: 1, position: 0 }],
    [4, { line: 1, column: 5, position: 4 }],   // the CR of CR LF: the end of line 1
    [5, { line: 1, column: 5, position: 4 }],   // its LF: the same place
    [6, { line: 2, column: 1, position: 5 }],
    [8, { line: 2, column: 3, position: 7 }],   // the lone CR
    [9, { line: 2, column: 4, position: 8 }],
    [16, { line: 3, column: 1, position: 13 }],
    [17, { line: 4, column: 1, position: 14 }],
    [18, { line: 4, column: 2, position: 15 }],  // a lone CR before a CR LF
    [20, { line: 4, column: 3, position: 16 }],
    [21, { line: 5, column: 1, position: 17 }],  // the end of the file
    [99, { line: 5, column: 1, position: 17 }],
  ];
  for (const [offset, place] of places) assert.deepEqual(editorPlaceOfOffset(file, offset), place, `offset ${offset}`);
  const text = bytesToText(file, page);
  const editorLength = text.split("\r\n").join("\n").length;
  for (let pos = 0; pos <= editorLength; pos++) {
    const offset = byteOffsetOfPosition(file, pos);
    assert.equal(editorPlaceOfOffset(file, offset).position, pos, `position ${pos}`);
  }
});
