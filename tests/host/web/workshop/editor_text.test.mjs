import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { EditorSelection, EditorState } from "./packages.mjs";
import {
  asCodePage, tarnText, documentOf, bytesOf, typeLineEnd, typeLoneCr, deleteBackward, deleteForward,
} from "../../../../src/host/web/workshop/editor_text.mjs";
import { TestTable } from "./code_page.mjs";

const page = asCodePage(TestTable);
const bytes = s => Uint8Array.from(s, c => c.charCodeAt(0));
const text = b => String.fromCharCode(...b);

function stateOf(file, cursor = 0, heard = []) {
  return EditorState.create({
    doc: documentOf(bytes(file), page),
    selection: EditorSelection.single(cursor),
    extensions: tarnText(page, { onRefused: chars => heard.push(chars) }),
  });
}

function run(command, state) {
  let after = state;
  command({ state, dispatch: tr => (after = tr.state) });
  return after;
}

test("the shipped info.twc is six lines in the editor and its bytes unchanged", () => {
  const shipped = readFileSync(new URL("../../../../data/info.twc", import.meta.url));
  const state = EditorState.create({ doc: documentOf(shipped, page), extensions: tarnText(page) });
  assert.equal(state.doc.lines, 7);
  assert.deepEqual(Buffer.from(bytesOf(state, page)), shipped);
});

test("Enter types CR LF, Shift+Enter a lone CR", () => {
  const state = stateOf('"ab"', 2);
  const enter = run(typeLineEnd, state);
  assert.equal(text(bytesOf(enter, page)), '"a\r\nb"');
  assert.equal(enter.doc.lines, 2);
  const shift = run(typeLoneCr, state);
  assert.equal(text(bytesOf(shift, page)), '"a\rb"');
  assert.equal(shift.doc.lines, 1);
  assert.equal(shift.selection.main.head, 3);
});

test("a lone CR that comes to stand before a lone LF becomes the line end they are", () => {
  // Each case: the file, an edit of its document, the file after it, the editor's lines
  // after it and where the cursor ends.
  const cases = [
    ["what stood between them deleted", "a\rx\nb", { changes: { from: 2, to: 3 } }, "a\r\nb", 2, 1],
    ["a lone CR typed before a lone LF", "a\nb", null, "a\r\nb", 2, 2],
    ["a lone LF pasted after a lone CR", "a\rb", { changes: { from: 2, insert: "\n" }, selection: { anchor: 3 } }, "a\r\nb", 2, 2],
    ["two in one line", "\rx\ny\rz\n", { changes: [{ from: 1, to: 2 }, { from: 5, to: 6 }] }, "\r\ny\r\n", 3, 1],
    ["a CR before a CR LF stays", "a\rx\r\nb", { changes: { from: 2, to: 3 } }, "a\r\r\nb", 2, 1],
  ];
  for (const [what, file, edit, after, lines, cursor] of cases) {
    const state = stateOf(file, 1);
    const next = edit ? state.update(edit).state : run(typeLoneCr, state);
    assert.equal(text(bytesOf(next, page)), after, what);
    assert.equal(next.doc.lines, lines, what);
    assert.equal(next.selection.main.head, cursor, what);
  }
});

test("characters without a byte are left out and named", () => {
  const heard = [];
  const state = stateOf("ab", 1, heard);
  const next = state.update({ changes: { from: 1, insert: "x€y😀é" } }).state;
  assert.equal(text(bytesOf(next, page)), "axy\x82b");
  assert.deepEqual(heard, ["€😀"]);
  assert.equal(next.selection.main.head, 4);
  const only = state.update({ changes: { from: 1, insert: "€" } }).state;
  assert.equal(text(bytesOf(only, page)), "ab");
  assert.equal(only.doc, state.doc);
});

test("Backspace and Delete take one character, a line end being one", () => {
  const cases = [
    [deleteBackward, "a\r\nb", 2, "ab", 1],    // at the start of line 2: the CR LF
    [deleteBackward, "a\rb", 2, "ab", 1],       // the lone CR
    [deleteForward, "a\r\nb", 1, "ab", 1],
    // The lone CR and lone LF it brings together are a line end.
    [deleteBackward, "x\r\r\n\ny", 3, "x\r\ny", 2],
  ];
  for (const [command, file, cursor, after, head] of cases) {
    const next = run(command, stateOf(file, cursor));
    assert.equal(text(bytesOf(next, page)), after, JSON.stringify(file));
    assert.equal(next.selection.main.head, head, JSON.stringify(file));
  }
});
