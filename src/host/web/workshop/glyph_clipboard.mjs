// A glyph on the clipboard is its section of a sheet, exactly as tarn-font writes it:
// the glyph line (its code, advance and rows) and that many row lines of "#" and ".".
// So a glyph copied on the page pastes into a sheet file in a text editor, and a
// section copied out of a sheet file pastes onto a glyph here. What comes in is read
// by tarn-font's own sheet reader (the fonts tab's wasm), so it is taken or refused
// by the sheet's rules, in tarn-font's words.
//
//   glyphText(sheet, code)              the section of glyph `code` in a sheet's text
//   pastedGlyph(tool, glyphs, text)     {code, glyph: {advance, rows}} or {error}
const Header = "tarn-font sheet 1";

const indexOf = code => (code === 127 ? 95 : code - 32);
const labelOf = code => (code === 127 ? "glyph 127 substitute" : `glyph ${code} '${String.fromCharCode(code)}'`);

// A sheet's text split into its lines, as tarn-font reads them: each line ends at an
// LF, and a CR, spaces and tabs at its end are not part of it.
const linesOf = text => {
  const lines = text.split("\n");
  if (lines.length > 1 && lines[lines.length - 1] === "") lines.pop();
  return lines.map(l => l.replace(/[\r \t]+$/, ""));
};
const meaningful = line => {
  const first = line.search(/[^ \t]/);
  return first >= 0 && line[first] !== ";";
};

export function glyphText(sheet, code) {
  const lines = sheet.split("\n");
  const at = lines.findIndex(l => l.startsWith(`${labelOf(code)} `));
  const rows = Number(/ rows (\d+)$/.exec(lines[at])[1]);
  return lines.slice(at, at + 1 + rows).join("\n") + "\n";
}

// The glyph of one section of a sheet (text from the clipboard). It is read as part
// of a whole sheet: the header, the text as it came, then the font's other glyphs;
// tarn-font's builder takes it or says what is wrong, and the line it names is
// counted in the text as it came.
export function pastedGlyph(tool, glyphs, text) {
  if (!text) return { error: "the clipboard holds no text" };
  const lines = linesOf(text);
  const given = lines.map((line, at) => ({ line, number: at + 1 })).filter(l => meaningful(l.line));
  const withHeader = given.length > 0 && given[0].line === Header;
  const glyphLines = given.filter(l => /^[ \t]*glyph([ \t]|$)/.test(l.line));
  if (!glyphLines.length && given.length === (withHeader ? 1 : 0))
    return { error: "the clipboard's text holds no glyph (a line such as \"glyph 65 'A' advance 7 rows 13\" and its rows)" };
  if (glyphLines.length > 1)
    return { error: `the clipboard's text holds ${glyphLines.length} glyphs (on lines ${glyphLines[0].number}, ` +
      `${glyphLines[1].number}${glyphLines.length > 2 ? ", …" : ""}), and a paste takes one: ` +
      "a whole sheet goes in by \"Replace from sheet…\"" };
  // The code as tarn-font reads it: that glyph of the font is left out of the rest.
  const word = glyphLines.length ? glyphLines[0].line.trim().split(/[ \t]+/)[1] || "" : "";
  const code = /^[+-]?\d{1,9}$/.test(word) ? Number(word) : NaN;
  const rest = tool.sheet(glyphs, "");
  if (rest.error) return rest;
  const others = rest.text.split("\n\n").slice(1).filter(section => !section.startsWith(`${labelOf(code)} `));
  const offset = withHeader ? 0 : 1;
  const sheet = (withHeader ? "" : `${Header}\n`) + text + (text.endsWith("\n") ? "" : "\n") +
    others.map(section => `\n${section}`).join("") + "\n";
  const built = tool.build(new TextEncoder().encode(sheet), "clipboard");
  if (built.error) {
    const fault = /^clipboard:(\d+): ([^]*)$/.exec(built.error);
    if (!fault) return { error: built.error };
    const reason = fault[2].replace(/on line (\d+)/g, (_, n) => `on line ${Number(n) - offset}`);
    return { error: `the clipboard's text is not a glyph of a sheet (line ${Number(fault[1]) - offset}: ${reason})` };
  }
  const read = tool.read(built.bytes);
  if (read.error) return read;
  return { code, glyph: read.glyphs[indexOf(code)] };
}
