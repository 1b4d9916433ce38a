// The editor beside the desktop: CodeMirror over one of Tarn's files. A lone CR and a
// lone LF show as marks in their line ("CR", "LF"), other control bytes as their
// number; Enter types CR LF, Shift+Enter a lone CR. What it gives back is exactly the
// bytes it shows, and a file loaded into it is given back byte for byte until edited.

import { EditorState, Prec, StateEffect, StateField } from "@codemirror/state";
import { Decoration, EditorView, WidgetType, highlightSpecialChars, keymap } from "@codemirror/view";
import {
  cursorCharLeft, cursorCharRight, cursorDocEnd, cursorDocStart, cursorGroupLeft, cursorGroupRight,
  cursorLineBoundaryBackward, cursorLineBoundaryForward, cursorLineDown, cursorLineUp, cursorPageDown,
  cursorPageUp, deleteGroupBackward, deleteGroupForward, history, historyKeymap, selectAll,
  selectCharLeft, selectCharRight, selectDocEnd, selectDocStart, selectGroupLeft, selectGroupRight,
  selectLineBoundaryBackward, selectLineBoundaryForward, selectLineDown, selectLineUp, selectPageDown,
  selectPageUp,
} from "@codemirror/commands";
import { byteOffsetOfPosition, typedText } from "./bytes.mjs";
import {
  asCodePage, bytesOf, deleteBackward, deleteForward, documentOf, tarnText, typeLineEnd, typeLoneCr,
} from "./editor_text.mjs";
import { contentOffers } from "./offers.mjs";
import { editorPlaceOfTarnPlace, tarnPlaceOfOffset } from "./places.mjs";

// createEditor({parent, codePage, bytes, ...}) makes the editor in parent:
//   codePage   the 256 characters of the PC code page (numbers or strings)
//   bytes      the file to show (Uint8Array)
//   onChange(bytes)   after every edit, for the findings as one types
//   onPause(bytes)    once typing has paused for pauseMs (500 ms), for saving
//   onSave(bytes)     Ctrl+S (Cmd+S): save as it stands, broken or not
//   onRefused(chars)  typed or pasted characters that have no byte, left out
//   palette()         the bytes of defpal.tcr, for the colours offered after `$c`
//   fontNames()       the names of the files under fonts/, offered in the font field
//   contentFile()     whether the file shown is a content file, where those are offered
// and gives back
//   view              the EditorView
//   bytes()           the bytes shown; edited: whether they are the file's no more
//   load(bytes)       another file (or the same afresh): no history, no marks
//   open(name, bytes) the file of that name: its own history and marks back when the
//                     editor last held it with these very bytes, else as load
//   mark(places, {reveal})   marks Tarn's places [{line, column, kind, message}],
//                     kind "fault" (the default), "error" or "warning"; mark([]) clears;
//                     reveal puts the cursor on the first and scrolls to it
//   cursorPlace()     Tarn's {line, column} of the cursor
//   goTo(place)       the cursor on Tarn's {line, column} (column 1 when none), in view
//   flush()           a pause that is due runs now (before switching files, say)
//   focus(), destroy()
export function createEditor({
  parent, codePage, bytes = new Uint8Array(0), pauseMs = 500,
  onChange = () => {}, onPause = () => {}, onSave = () => {}, onRefused = () => {},
  label = "Text", palette = null, fontNames = null, contentFile = () => true,
}) {
  const page = asCodePage(codePage);
  let file = bytes, edited = false, timer = null;
  // Each file's own state (its history with it) while another is shown, by name.
  let current = null;
  const held = new Map();

  const shown = () => (edited ? bytesOf(view.state, page) : file);
  const pause = () => { timer = null; onPause(shown()); };

  const extensions = [
    tarnText(page, { onRefused }),
    history(),
    Prec.high(keymap.of([
      { key: "Enter", run: typeLineEnd, shift: typeLoneCr },
      { key: "Mod-s", preventDefault: true, run: () => {
        clearTimeout(timer), timer = null;
        onSave(shown());
        return true;
      } },
    ])),
    keymap.of([...movingKeys, ...historyKeymap]),
    highlightSpecialChars({ render: code => byteMark(code, page), addSpecialChars: /[\t\u00a0]/ }),
    EditorView.clipboardInputFilter.of(text => {
      const fit = typedText(text, page, { pasted: true });
      if (fit.refused) onRefused(fit.refused);
      return fit.text;
    }),
    EditorView.lineWrapping,
    EditorView.contentAttributes.of({ "aria-label": label }),
    placeMarks,
    theme,
    palette || fontNames ? contentOffers({ palette, fontNames, contentFile }) : [],
    EditorView.updateListener.of(update => {
      if (!update.docChanged) return;
      edited = true;
      onChange(shown());
      clearTimeout(timer);
      timer = setTimeout(pause, pauseMs);
    }),
  ];
  const stateOf = bytes => EditorState.create({ doc: documentOf(bytes, page), extensions });
  const view = new EditorView({ state: stateOf(file), parent });

  return {
    view,
    bytes: shown,
    get edited() { return edited; },
    load(bytes) {
      clearTimeout(timer), timer = null;
      file = bytes, edited = false;
      view.setState(stateOf(file));
    },
    open(name, bytes) {
      clearTimeout(timer), timer = null;
      if (current !== null) held.set(current, { state: view.state, file, edited });
      current = name;
      const was = held.get(name);
      if (was && sameBytes(was.edited ? bytesOf(was.state, page) : was.file, bytes)) {
        file = was.file, edited = was.edited;
        view.setState(was.state);
      } else {
        file = bytes, edited = false;
        view.setState(stateOf(file));
      }
    },
    mark(places, { reveal = false } = {}) {
      const now = shown();
      // A place with no line (a missing file, a font) marks nothing in a text.
      const marks = places.filter(p => Number.isInteger(p.line)).map(p => ({
        at: editorPlaceOfTarnPlace(now, p).position, kind: p.kind || "fault", message: p.message || "",
      }));
      const update = { effects: setMarks.of(marks) };
      if (reveal && marks.length) Object.assign(update, { selection: { anchor: marks[0].at }, scrollIntoView: true });
      view.dispatch(update);
    },
    goTo(place) {
      const at = editorPlaceOfTarnPlace(shown(), { column: 1, ...place }).position;
      view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
      view.focus();
    },
    cursorPlace() {
      const now = shown();
      return tarnPlaceOfOffset(now, byteOffsetOfPosition(now, view.state.selection.main.head));
    },
    flush() {
      if (timer !== null) clearTimeout(timer), pause();
    },
    focus() { view.focus(); },
    destroy() { clearTimeout(timer), timer = null; view.destroy(); },
  };
}

const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

// CodeMirror's standard keys, but for Enter (above) and deleting, which here takes one
// character: a file of Tarn's has no indentation to take away whole.
const movingKeys = [
  { key: "ArrowLeft", run: cursorCharLeft, shift: selectCharLeft, preventDefault: true },
  { key: "Mod-ArrowLeft", mac: "Alt-ArrowLeft", run: cursorGroupLeft, shift: selectGroupLeft, preventDefault: true },
  { mac: "Cmd-ArrowLeft", run: cursorLineBoundaryBackward, shift: selectLineBoundaryBackward, preventDefault: true },
  { key: "ArrowRight", run: cursorCharRight, shift: selectCharRight, preventDefault: true },
  { key: "Mod-ArrowRight", mac: "Alt-ArrowRight", run: cursorGroupRight, shift: selectGroupRight, preventDefault: true },
  { mac: "Cmd-ArrowRight", run: cursorLineBoundaryForward, shift: selectLineBoundaryForward, preventDefault: true },
  { key: "ArrowUp", run: cursorLineUp, shift: selectLineUp, preventDefault: true },
  { mac: "Cmd-ArrowUp", run: cursorDocStart, shift: selectDocStart },
  { key: "ArrowDown", run: cursorLineDown, shift: selectLineDown, preventDefault: true },
  { mac: "Cmd-ArrowDown", run: cursorDocEnd, shift: selectDocEnd },
  { key: "PageUp", run: cursorPageUp, shift: selectPageUp },
  { key: "PageDown", run: cursorPageDown, shift: selectPageDown },
  { key: "Home", run: cursorLineBoundaryBackward, shift: selectLineBoundaryBackward, preventDefault: true },
  { key: "Mod-Home", run: cursorDocStart, shift: selectDocStart },
  { key: "End", run: cursorLineBoundaryForward, shift: selectLineBoundaryForward, preventDefault: true },
  { key: "Mod-End", run: cursorDocEnd, shift: selectDocEnd },
  { key: "Mod-a", run: selectAll },
  { key: "Backspace", run: deleteBackward, shift: deleteBackward },
  { key: "Delete", run: deleteForward },
  { key: "Mod-Backspace", mac: "Alt-Backspace", run: deleteGroupBackward },
  { key: "Mod-Delete", mac: "Alt-Delete", run: deleteGroupForward },
];

// The mark of a byte that would not show as itself: CR and LF alone, the other control
// bytes, the tab and the no-break space, as a small label that any font can draw:
// "CR", "LF", or the byte in hexadecimal.
function byteMark(code, page) {
  const mark = document.createElement("span");
  const byte = page.toByte.get(String.fromCharCode(code));
  mark.className = "cm-tarn-byte";
  if (code === 13) {
    mark.className += " cm-tarn-cr";
    mark.textContent = "CR";
    mark.title = "CR alone: a line break inside a text (Shift+Enter types one)";
  } else if (code === 10) {
    mark.className += " cm-tarn-lf";
    mark.textContent = "LF";
    mark.title = "LF alone: no line end for Tarn; inside a text it draws as a box";
  } else {
    const hex = byte === undefined ? "??" : byte.toString(16).toUpperCase().padStart(2, "0");
    mark.textContent = hex;
    mark.title = `byte ${byte} (${page.picture[byte]} on a PC)`;
  }
  return mark;
}

// Marks of Tarn's places: the line and the character there (or the end of its line).
const setMarks = StateEffect.define();

class EndMark extends WidgetType {
  constructor(kind, message) { super(); this.kind = kind, this.message = message; }
  eq(other) { return other.kind === this.kind && other.message === this.message; }
  toDOM() {
    const mark = document.createElement("span");
    mark.className = `cm-tarn-at cm-tarn-${this.kind}`;
    mark.title = this.message;
    return mark;
  }
}

const placeMarks = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    marks = marks.map(tr.changes);
    for (const effect of tr.effects) {
      if (!effect.is(setMarks)) continue;
      const ranges = [];
      for (const { at, kind, message } of effect.value) {
        const line = tr.state.doc.lineAt(at);
        ranges.push(Decoration.line({ class: `cm-tarn-${kind}-line` }).range(line.from));
        ranges.push(at < line.to
          ? Decoration.mark({ class: `cm-tarn-at cm-tarn-${kind}`, attributes: { title: message } }).range(at, at + 1)
          : Decoration.widget({ widget: new EndMark(kind, message), side: 1 }).range(at));
      }
      marks = Decoration.set(ranges, true);
    }
    return marks;
  },
  provide: field => EditorView.decorations.from(field),
});

const theme = EditorView.baseTheme({
  ".cm-tarn-byte": {
    color: "#a04000", background: "#fff2e0", border: "1px solid #e0b080", borderRadius: "3px",
    fontSize: "70%", padding: "0 1px", margin: "0 1px", verticalAlign: "1px",
  },
  ".cm-tarn-fault-line, .cm-tarn-error-line": { background: "#ffe8e8" },
  ".cm-tarn-warning-line": { background: "#fff8d8" },
  ".cm-tarn-at": { textDecoration: "underline wavy", textDecorationColor: "#d00000" },
  ".cm-tarn-at.cm-tarn-warning": { textDecorationColor: "#b08000" },
  "span.cm-tarn-at:empty": { borderLeft: "2px solid #d00000", marginRight: "-2px" },
});
