// Tarn's files are bytes in the PC code page; the editor shows them as text. A line
// of the editor ends at CR LF only: a lone CR (a line break inside a text) and a
// lone LF stay in their line as the characters U+000D and U+000A, which the editor
// draws as marks. Every byte is one character of the editor and back, so what is
// saved is exactly the bytes shown.
//
// The editor's text is its lines joined by "\r\n", the form CodeMirror takes with
// "\r\n" as its line separator.

const CR = 13, LF = 10;

// The characters of a code page: table is the Unicode character of each of the 256
// bytes, as a code point or a one-character string (Tarn's own table comes from the
// desktop's module). Bytes 0..31 and 127 are
// shown as the control characters they are, not as the pictures the table gives
// them, so that CR and LF keep their meaning and a typed picture is not a control.
// picture is the table's own character of each byte, for drawing the marks of control
// bytes. Throws when two bytes would show as one character.
export function codePageOf(table) {
  if (!table || table.length !== 256) throw new Error("a code page has 256 characters");
  const toChar = new Array(256), toByte = new Map(), picture = new Array(256);
  const codeOf = entry => (typeof entry === "string" && entry.length === 1 ? entry.charCodeAt(0) : Number(entry));
  for (let b = 0; b < 256; b++) {
    const code = b < 32 || b === 127 ? b : codeOf(table[b]);
    // One byte, one UTF-16 unit: editor positions then count bytes.
    if (!Number.isInteger(code) || code < 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF))
      throw new Error(`byte ${b} of the code page is no character of its own: ${table[b]}`);
    const char = String.fromCharCode(code);
    if (toByte.has(char)) throw new Error(`bytes ${toByte.get(char)} and ${b} of the code page show alike`);
    toChar[b] = char;
    toByte.set(char, b);
    picture[b] = b < 32 || b === 127 ? String.fromCharCode(codeOf(table[b])) : char;
  }
  return { toChar, toByte, picture };
}

// The editor's text of a file's bytes.
export function bytesToText(bytes, codePage) {
  let text = "";
  for (let i = 0; i < bytes.length; i++) text += codePage.toChar[bytes[i]];
  return text;
}

// The bytes of the editor's text, or the first character that has no byte (which the
// editor never lets in): {bytes} or {error, position}.
export function textToBytes(text, codePage) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const b = codePage.toByte.get(text[i]);
    if (b === undefined)
      return { error: `"${text[i]}" has no byte in the PC code page`, position: i };
    bytes[i] = b;
  }
  return { bytes };
}

// The editor's lines of a file: its text split at CR LF only.
export function bytesToLines(bytes, codePage) {
  return bytesToText(bytes, codePage).split("\r\n");
}

export function linesToBytes(lines, codePage) {
  return textToBytes(lines.join("\r\n"), codePage);
}

// Where in the editor's text a lone CR now stands right before a lone LF, as an edit
// between them or a CR typed before an LF leaves them: those two bytes are a line
// end, and the editor must show them so. The positions of such CRs, in the text as
// given (a line's text, or the whole text).
export function joinedLineEnds(text) {
  const at = [];
  for (let i = text.indexOf("\r\n"); i >= 0; i = text.indexOf("\r\n", i + 2)) at.push(i);
  return at;
}

// Text typed or pasted into the editor, made fit for it: characters without a byte are
// left out (and named in refused, each once), and the line ends of text from elsewhere
// (LF alone, as most systems copy them) become CR LF, Tarn's line end. A lone CR stays:
// it is a line break inside a text.
export function typedText(text, codePage, { pasted = false } = {}) {
  if (pasted) text = text.replace(/\r?\n/g, "\r\n");
  let kept = "", refused = "";
  for (const char of text) {
    if (char.length === 1 && codePage.toByte.has(char)) kept += char;
    else if (!refused.includes(char)) refused += char;
  }
  return { text: kept, refused };
}

// The byte at a position of the editor's text (positions count a line break as one):
// a CR LF is one position and two bytes.
export function byteOffsetOfPosition(bytes, position) {
  let pos = 0, i = 0;
  for (; i < bytes.length && pos < position; i++, pos++)
    if (bytes[i] === CR && bytes[i + 1] === LF) i++;
  return i;
}

// The editor's place of a byte offset: {line, column} from 1, and the position in the
// editor's text. An offset at the LF of a CR LF is the end of its line.
export function editorPlaceOfOffset(bytes, offset) {
  const end = Math.max(0, Math.min(offset, bytes.length));
  let pos = 0, line = 1, lineStart = 0;
  for (let i = 0; i < end; i++) {
    if (bytes[i] === CR && bytes[i + 1] === LF) {
      if (i + 1 === end) break;
      i++;
      pos++;
      line++;
      lineStart = pos;
    } else pos++;
  }
  return { line, column: pos - lineStart + 1, position: pos };
}
