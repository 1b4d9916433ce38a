// The editor's state for a file of Tarn's: CodeMirror's document holds the file's bytes
// as bytes.mjs shows them, a line ending at CR LF only. Whatever the editing, the
// document stays text whose bytes show as it does: a character without a byte never
// gets in, and a lone CR that comes to stand right before a lone LF becomes the line end
// those two bytes are.

import { ChangeSet, EditorSelection, EditorState, Transaction } from "@codemirror/state";
import { bytesToText, codePageOf, joinedLineEnds, textToBytes, typedText } from "./bytes.mjs";

// A code page as bytes.mjs makes it, from itself or from its table.
export function asCodePage(codePage) {
  return codePage && codePage.toByte ? codePage : codePageOf(codePage);
}

// The state extension: the line separator and the filter that keeps the document so.
// onRefused(characters) hears of characters left out.
export function tarnText(codePage, { onRefused = () => {} } = {}) {
  return [
    EditorState.lineSeparator.of("\r\n"),
    EditorState.transactionFilter.of(tr => keepTarnText(tr, codePage, onRefused)),
  ];
}

function keepTarnText(tr, codePage, onRefused) {
  if (!tr.docChanged) return tr;
  const fitting = [];
  let refused = "";
  tr.changes.iterChanges((fromA, toA, fromB, toB, inserted) => {
    const fit = typedText(inserted.sliceString(0, inserted.length, "\r\n"), codePage);
    for (const char of fit.refused) if (!refused.includes(char)) refused += char;
    fitting.push({ from: fromA, to: toA, insert: fit.text });
  });
  let first = tr, changes = tr.changes, selection = tr.newSelection;
  if (refused) {
    onRefused(refused);
    changes = tr.startState.changes(fitting);
    if (changes.empty) return {};
    selection = EditorSelection.single(changes.mapPos(fitting[fitting.length - 1].to, 1));
    first = { changes, selection, scrollIntoView: true, userEvent: tr.annotation(Transaction.userEvent) };
  }
  const doc = changes.apply(tr.startState.doc);
  const ends = joinedInTouchedLines(doc, changes);
  if (ends.length === 0) return first;
  // The cursor that stood between the two goes after the line end they become.
  const joined = ChangeSet.of(ends.map(at => ({ from: at, to: at + 2, insert: "\r\n" })), doc.length, "\r\n");
  return [first, { changes: joined, selection: selection.map(joined, 1), sequential: true }];
}

// Where a lone CR stands right before a lone LF in a line the changes touched.
function joinedInTouchedLines(doc, changes) {
  const ends = [];
  let done = 0;
  changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    const first = doc.lineAt(Math.max(0, fromB - 1)).number;
    const last = doc.lineAt(Math.min(doc.length, toB + 1)).number;
    for (let n = Math.max(first, done + 1); n <= last; n++) {
      const line = doc.line(n);
      for (const at of joinedLineEnds(line.text)) ends.push(line.from + at);
      done = n;
    }
  });
  return ends;
}

// The document of a file's bytes, and the bytes of a document.
export function documentOf(bytes, codePage) {
  return bytesToText(bytes, codePage);
}

export function bytesOf(state, codePage) {
  return textToBytes(state.sliceDoc(0, state.doc.length), codePage).bytes;
}

// Enter: a line end, CR LF, with nothing more (no indent: a field's leading spaces
// are Tarn's to skip, and inside a text they would show).
export function typeLineEnd({ state, dispatch }) {
  dispatch(state.update(state.replaceSelection("\r\n"), { scrollIntoView: true, userEvent: "input" }));
  return true;
}

// Shift+Enter: a lone CR, a line break inside a text.
export function typeLoneCr({ state, dispatch }) {
  dispatch(state.update(state.replaceSelection("\r"), { scrollIntoView: true, userEvent: "input" }));
  return true;
}

// Backspace and Delete: the selection, or one character (a line end is one).
const deleting = forward => ({ state, dispatch }) => {
  if (state.readOnly) return false;
  const change = state.changeByRange(range => {
    const from = range.empty && !forward ? Math.max(0, range.from - 1) : range.from;
    const to = range.empty && forward ? Math.min(state.doc.length, range.to + 1) : range.to;
    return from === to ? { range } : { changes: { from, to }, range: EditorSelection.cursor(from) };
  });
  if (change.changes.empty) return false;
  dispatch(state.update(change, {
    scrollIntoView: true, userEvent: forward ? "delete.forward" : "delete.backward",
  }));
  return true;
};

export const deleteBackward = deleting(false);
export const deleteForward = deleting(true);
