// What the editor offers as one types in a content file (info.twc, app2.twc): after a
// `$c` in the text field, the 16 colours with a swatch in the colour defpal.tcr gives
// each; in the font field, the names of the files under fonts/ as that field takes
// them. The fields are found as the desktop's field reader finds them, so an offer
// comes only where Tarn would read a text or a font.
//
//   contentFieldAt(text)      the field that text (a content file from its start up to
//                             the cursor, a CR LF as LineEnd) ends in: {field, from},
//                             field 1..6 and from where its text starts, or null
//   colourCodeAt(text, from)  where the digits of a `$c` that runs up to the end of
//                             text start, in a text field starting at from, or -1
//   fontFieldName(name)       the font field's text for fonts/name, or null when the
//                             field cannot name it
//   paletteColours(bytes)     defpal.tcr's 16 colours as "#rrggbb", null for one the
//                             file stops before
//   contentOffers({palette, fontNames, contentFile})   the editor's extension:
//                             palette() the bytes of defpal.tcr, fontNames() the names
//                             of the files under fonts/ ("sub/big.fnt"), contentFile()
//                             whether the editor holds a content file now (either
//                             function may be null: nothing of it is offered)

import { acceptCompletion, autocompletion } from "@codemirror/autocomplete";
import { EditorView, keymap } from "@codemirror/view";
import { Prec } from "@codemirror/state";
import { hexOfComponents, readPalette } from "./palette.mjs";

// One character for a CR LF in the text the fields are read from, so that positions
// stay the editor's: a lone surrogate, which no byte of a code page shows as.
export const LineEnd = "\ud800";
const CR = "\r", LF = "\n", CtrlZ = "\x1a";
const FontField = 6, TextField = 2;
// Which of the six fields are numbers (the x, the y and the colour).
const isNumberField = field => field >= 3 && field <= 5;

export function contentFieldAt(text) {
  const end = text.length;
  let at = 0;
  const next = () => (at >= end || text[at] === CtrlZ ? null : text[at++]);
  // After a closing quote or the space that ends a number: spaces, then one comma or
  // line end belong to the field.
  const finish = () => {
    let c;
    do c = next(); while (c === " ");
    if (c !== null && c !== "," && c !== CR && c !== LineEnd) at--;
  };
  for (let field = 1; field <= FontField; field++) {
    let c;
    do c = next(); while (c === " ");
    if (c === null) return at >= end ? { field, from: end } : null;
    if (!isNumberField(field) && c === '"') {
      const from = at;
      while ((c = next()) !== null && c !== '"');
      if (c === null) return at >= end ? { field, from } : null;
      finish();
      continue;
    }
    const from = at - 1;
    // A CR right after LFs is part of an LF-ended line and ends nothing.
    let afterLf = false, ended = false;
    for (; c !== null; c = next()) {
      if (c === ",") { ended = true; break; }
      if (c === " " && isNumberField(field)) { finish(); ended = true; break; }
      if (c === CR || c === LineEnd) {
        if (afterLf) { afterLf = c === LineEnd; continue; }
        ended = true;
        break;
      }
      afterLf = c === LF;
    }
    if (!ended) return at >= end ? { field, from } : null;
  }
  return null;
}

export function colourCodeAt(text, from) {
  for (let i = from; i < text.length; i++) {
    if (text[i] !== "$") continue;
    if (i + 1 >= text.length) return -1;
    const letter = text[++i];
    if (letter !== "c" && letter !== "C") continue;
    let j = i + 1;
    while (j < text.length && text[j] >= "0" && text[j] <= "9") j++;
    if (j === text.length) return i + 1;
    i = j - 1;
  }
  return -1;
}

// Tarn adds ".fnt" to a font name that holds no dot: such a name is given without it,
// any other whole, and a file without a dot cannot be named at all.
export function fontFieldName(name) {
  // Printable ASCII, and no comma or quote, which would end the field.
  if (!/^[\x21-\x7e]([\x20-\x7e]*[\x21-\x7e])?$/.test(name) || /[,"]/.test(name)) return null;
  const bare = name.endsWith(".fnt") ? name.slice(0, -4) : null;
  if (bare && !bare.includes(".")) return bare;
  return name.includes(".") ? name : null;
}

export function paletteColours(bytes) {
  const { fields } = readPalette(bytes || new Uint8Array(0));
  return Array.from({ length: 16 }, (_, k) =>
    fields.length >= 3 * k + 3 ? hexOfComponents(fields.slice(3 * k, 3 * k + 3).map(f => f.value)) : null);
}

// Options that start with what is typed; unless asked for (Ctrl+Space), none when the
// one left is what is typed, so that Enter after a whole name ends the line.
function offer(from, to, typed, options, explicit) {
  const fitting = options.filter(o => o.label.startsWith(typed));
  if (fitting.length === 0 || (!explicit && fitting.length === 1 && fitting[0].label === typed)) return null;
  return { from, to, options: fitting, filter: false };
}

// How far the run of characters from pos matching `more` goes in its line.
function runEnd(state, pos, more) {
  const line = state.doc.lineAt(pos);
  let to = pos;
  while (to < line.to && more.test(state.sliceDoc(to, to + 1))) to++;
  return to;
}

export function contentOffers({ palette = null, fontNames = null, contentFile = () => true }) {
  const source = context => {
    if (!contentFile()) return null;
    const { state, pos } = context;
    const text = state.doc.sliceString(0, pos, LineEnd);
    const place = contentFieldAt(text);
    if (!place) return null;
    if (place.field === TextField) {
      const code = colourCodeAt(text, place.from);
      if (code < 0) return null;
      const options = paletteColours(palette ? palette() : null).map((hex, k) => ({
        label: String(k), displayLabel: `colour ${k}`, swatch: hex,
      }));
      return offer(code, runEnd(state, pos, /[0-9]/), text.slice(code), options, context.explicit);
    }
    if (place.field === FontField) {
      const names = [...new Set((fontNames ? fontNames() : []).map(fontFieldName).filter(n => n !== null))].sort();
      const typed = text.slice(place.from).replace(/\\/g, "/");
      return offer(place.from, runEnd(state, pos, /[^,"\r]/), typed, names.map(label => ({ label })), context.explicit);
    }
    return null;
  };
  return [
    autocompletion({
      override: [source], icons: false,
      addToOptions: [{ render: swatchOf, position: 20 }],
    }),
    Prec.highest(keymap.of([{ key: "Tab", run: acceptCompletion }])),
    offersTheme,
  ];
}

function swatchOf(completion) {
  if (!("swatch" in completion)) return null;
  const swatch = document.createElement("span");
  swatch.className = "cm-tarn-swatch";
  swatch.setAttribute("aria-hidden", "true");
  if (completion.swatch) swatch.style.background = completion.swatch;
  else swatch.classList.add("cm-tarn-swatch-unread"), swatch.title = "defpal.tcr stops before this colour";
  return swatch;
}

const offersTheme = EditorView.baseTheme({
  ".cm-tarn-swatch": {
    display: "inline-block", width: "1em", height: "1em", marginRight: "0.4em", verticalAlign: "-0.15em",
    border: "1px solid #000", boxSizing: "border-box",
  },
  ".cm-tarn-swatch-unread": { background: "repeating-linear-gradient(45deg, #fff 0 3px, #bbb 3px 6px)" },
});
