// Tarn's places onto the editor. Tarn says where a fault lies as LINE:COLUMN, counted a
// byte at a time as its fault reports and tarn-check count them: an LF, or a CR not
// followed by LF, ends a line, so a text with line breaks inside it spans several of
// Tarn's lines but one line of the editor, where only CR LF ends a line.

import { editorPlaceOfOffset } from "./bytes.mjs";

const CR = 13, LF = 10;

// Tarn's {line, column} of a byte offset.
export function tarnPlaceOfOffset(bytes, offset) {
  const end = Math.max(0, Math.min(offset, bytes.length));
  let line = 1, column = 1, afterCr = false;
  for (let i = 0; i <= end; i++) {
    // A CR's line end waits for the byte after it.
    const next = i < bytes.length ? bytes[i] : -1;
    if (afterCr && next !== LF) line++, column = 1;
    afterCr = false;
    if (i === end) break;
    if (bytes[i] === LF) line++, column = 1;
    else afterCr = bytes[i] === CR, column++;
  }
  return { line, column };
}

// The byte offset of Tarn's place: the first offset there; a column past its line's end
// gives that line's last offset, a line past the last the end of the file.
export function offsetOfTarnPlace(bytes, place) {
  let line = 1, column = 1, afterCr = false, lastOnLine = -1;
  for (let i = 0; i <= bytes.length; i++) {
    const next = i < bytes.length ? bytes[i] : -1;
    if (afterCr && next !== LF) line++, column = 1;
    afterCr = false;
    if (line > place.line) break;
    if (line === place.line) {
      if (column >= place.column) return i;
      lastOnLine = i;
    }
    if (i === bytes.length) break;
    if (bytes[i] === LF) line++, column = 1;
    else afterCr = bytes[i] === CR, column++;
  }
  return lastOnLine >= 0 ? lastOnLine : place.line < 1 ? 0 : bytes.length;
}

// Where Tarn's place shows in the editor: {line, column} from 1 and the position in the
// editor's text, for marking that line and column.
export function editorPlaceOfTarnPlace(bytes, place) {
  return editorPlaceOfOffset(bytes, offsetOfTarnPlace(bytes, place));
}

// A line that says where something lies, as the desktop adds it to a fatal report
// ("tarn: app2.twc:4:1: reading the y offset: Overflow", "tarn: fonts/fixed.fnt: Bad
// record number") or tarn-check prints it ("app2.twc:2:21: warning: ..."):
// {file, line, column, message}, {file, message} without a place, null for another line.
// The file is the name as the folder has it, "\r" and the like undone.
export function parsePlaceLine(text) {
  const line = text.replace(/\r?\n$/, "");
  let m = /^(?:tarn: )?(.+?):(\d+):(\d+): (.*)$/s.exec(line);
  if (m) return { file: fileName(m[1]), line: Number(m[2]), column: Number(m[3]), message: m[4] };
  m = /^tarn: ([^:]+): (.*)$/s.exec(line);
  if (m) return { file: fileName(m[1]), message: m[2] };
  return null;
}

function fileName(written) {
  return unescapeName(written.replace(/^\.\//, ""));
}

// A name as Tarn writes it on one line (\r \n \t \" and \xNN for the bytes of its
// UTF-8) back to the name.
export function unescapeName(escaped) {
  const bytes = [];
  // The host's names have "/" between folders, so every backslash is an escape.
  for (let i = 0; i < escaped.length; i++) {
    const e = escaped[i] === "\\" ? escaped.slice(i + 1, i + 4) : "";
    if (/^x[0-9A-Fa-f]{2}$/.test(e)) bytes.push(parseInt(e.slice(1), 16)), i += 3;
    else if ("rnt\"".includes(e[0] || "\0")) bytes.push({ r: 13, n: 10, t: 9, '"': 34 }[e[0]]), i += 1;
    else {
      const char = String.fromCodePoint(escaped.codePointAt(i));
      bytes.push(...new TextEncoder().encode(char));
      i += char.length - 1;
    }
  }
  return new TextDecoder().decode(new Uint8Array(bytes));
}
