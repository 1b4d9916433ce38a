import { test } from "node:test";
import assert from "node:assert/strict";
import {
  LineEnd, colourCodeAt, contentFieldAt, fontFieldName, paletteColours,
} from "../../../../src/host/web/workshop/offers.mjs";

// A content file up to the cursor, "|" the cursor, "~" a CR LF (one editor position).
const upTo = s => s.slice(0, s.indexOf("|")).replaceAll("~", LineEnd);

// Each file up to the cursor and the field the cursor is in, with where its text starts
// (the cursor's own position when it starts there), or null.
const Fields = [
  ["the kind", "Te|", { field: 1, from: 0 }],
  ["the text, just inside its quote", 'Text~"|', { field: 2, from: 6 }],
  ["the text over a lone CR and commas", 'Text~"a,\rb|', { field: 2, from: 6 }],
  ["the text after spaces on a line of its own", 'Text~  "ab|', { field: 2, from: 8 }],
  ["after the closing quote is the x", 'Text~"ab"~1|', { field: 3, from: 10 }],
  ["a space ends a number: the y", 'Text~"ab"~1 |', { field: 4, from: 12 }],
  ["the colour", 'Text~"ab"~1~2~0|', { field: 5, from: 14 }],
  ["the font, on an empty line", 'Text~"ab"~1~2~0~|', { field: 6, from: 16 }],
  ["the font, after spaces", 'Text~"ab"~1~2~0~  ms|', { field: 6, from: 18 }],
  ["the font, fields ended by commas", 'Text,"ab",1,2,0,fi|', { field: 6, from: 16 }],
  ["the font, quoted", 'Text~"ab"~1~2~0~"sub/|', { field: 6, from: 17 }],
  ["a lone LF ends no number: still the colour", 'Text~"ab"~1~2~0\n|', { field: 5, from: 14 }],
  ["a line end after an LF ends nothing", 'Text~"ab"~1~2~0\n~|', { field: 5, from: 14 }],
  ["a quote in a number is no text", 'Text~"ab"~"1~2~0~"|', { field: 6, from: 18 }],
  ["past the sixth field", 'Text~"ab"~1~2~0~fixed~|', null],
  ["after a Ctrl-Z", 'Text~"a\x1ab|', null],
];

test("the field the cursor is in, as the desktop's reader finds the fields", () => {
  for (const [what, file, want] of Fields) assert.deepEqual(contentFieldAt(upTo(file)), want, what);
});

// A text field's text from its start up to the cursor, and where the digits of its
// `$c` start (-1: none runs up to the cursor).
const Codes = [
  ["$c at the cursor", "ab$c|", 4],
  ["$C, either case", "$C|", 2],
  ["digits typed after it", "$c1|", 2],
  ["a colour code ended by a letter", "$c1x|", -1],
  ["a dollar sign written as $$ then c", "$$c|", -1],
  ["$$ then a code", "$$$c|", 4],
  ["a bold code then c", "$bc|", -1],
  ["a dollar sign alone", "ab$|", -1],
  ["a code earlier in the text", "$c4 red $c|", 10],
];

test("a $c code the cursor stands in, read as the desktop reads the markup", () => {
  for (const [what, text, want] of Codes) assert.equal(colourCodeAt(upTo(text), 0), want, what);
});

test("font names as the font field takes them", () => {
  for (const [name, want] of [
    ["fixed.fnt", "fixed"], ["sub/big.fnt", "sub/big"], ["a.b.fnt", "a.b.fnt"], ["v1.2/big.fnt", "v1.2/big.fnt"],
    ["BIG.FNT", "BIG.FNT"], ["notes.txt", "notes.txt"], ["raw", null], ["my font.fnt", "my font"],
    ["x,y.fnt", null], ["caf\u00e9.fnt", null],
  ]) assert.equal(fontFieldName(name), want, name);
});

test("the palette's colours as the desktop makes them: a field modulo 64", () => {
  const bytes = s => Uint8Array.from(s, c => c.charCodeAt(0));
  const rows = Array.from({ length: 16 }, () => "0,0,0");
  rows[1] = "0,0,40", rows[2] = "64,127,-1", rows[15] = "63,63,63";
  const colours = paletteColours(bytes(rows.join("\r\n") + "\r\n"));
  assert.deepEqual([colours[0], colours[1], colours[2], colours[15]], ["#000000", "#0000a2", "#00ffff", "#ffffff"]);
  // A file that stops after colour 1's red: colours 0 known, 1 on not.
  assert.deepEqual(paletteColours(bytes("1,2,3,4")).slice(0, 3), ["#04080c", null, null]);
});
