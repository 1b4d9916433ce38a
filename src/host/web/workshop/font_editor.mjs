// The fonts tab: every font of the folder as its 96 glyphs, each a small picture
// drawn by Tarn's own renderer; a glyph's pixel grid to draw in; new fonts; sheets
// in and out; a glyph cut, copied and pasted as sheet text (glyph_clipboard.mjs);
// undo and redo for each font. Everything about the files themselves, reading a
// font, the sheets and building a font of one, is the wasm half (in tarn-tools.js,
// tools/tarn_font_page.cpp): tarn-font's own code, so that a font saved here is
// byte for byte what `tarn-font build` makes of its sheet.
//
//   const fonts = createFontEditor({ parent, loadFontModule, files, save, say, restart,
//                                    nameProblem, offerDownload });
//   fonts.show();          the tab shown: the fonts as the folder holds them now
//   fonts.flush();         a save due on the pause, now
//   fonts.undo(), fonts.redo()   the open font's
import { glyphText, pastedGlyph } from "./glyph_clipboard.mjs";

const PauseMs = 300;
const MaxRows = 16383;            // the most rows a glyph record can hold
const Codes = [...Array(95).keys()].map(i => i + 32).concat([127]);
const StartUpFonts = { "mssans.fnt": "the \"Files\" label" };  // drawn only as the desktop starts
const PictureRows = 48;           // a glyph's picture shows at most its top 48 rows
const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const copyGlyphs = glyphs => glyphs.map(g => ({ advance: g.advance, rows: g.rows.slice() }));
const sameGlyph = (a, b) => !!a && !!b && a.advance === b.advance && a.rows.length === b.rows.length &&
  a.rows.every((r, i) => r === b.rows[i]);
const latin1 = bytes => {
  let out = "";
  for (let i = 0; i < bytes.length; i += 8192) out += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return out;
};
const glyphName = code => (code === 127 ? "127, the substitute" : `${code} '${String.fromCharCode(code)}'`);

// The wasm half, with its answers as bytes.
function fontTool(module) {
  const bytesIn = (bytes, call) => {
    const at = module._malloc(Math.max(1, bytes.length));
    module.HEAPU8.set(bytes, at);
    try {
      return call(at);
    } finally {
      module._free(at);
    }
  };
  const text = string => Uint8Array.from(string, c => c.charCodeAt(0) & 255);
  const answer = code => {
    const at = module._FontPageAnswer(), length = module._FontPageAnswerLength();
    const bytes = module.HEAPU8.slice(at, at + length);
    return code === 0 ? { bytes } : { error: latin1(bytes) };
  };
  const withString = (string, call) => bytesIn(text(string + "\0"), call);
  return {
    // The glyphs of a font file: {glyphs: [{advance, rows}] in Codes' order} or {error}.
    read(bytes) {
      const got = answer(bytesIn(bytes, at => module._FontPageRead(at, bytes.length)));
      if (got.error) return got;
      const packed = new Int32Array(got.bytes.buffer, 0, got.bytes.length / 4);
      const glyphs = [];
      for (let at = 0; glyphs.length < Codes.length;) {
        const advance = packed[at], count = packed[at + 1];
        glyphs.push({ advance, rows: Array.from(packed.subarray(at + 2, at + 2 + count)) });
        at += 2 + count;
      }
      return { glyphs };
    },
    // The sheet of the glyphs, as text.
    sheet(glyphs, comment) {
      const packed = glyphs.flatMap(g => [g.advance, g.rows.length, ...g.rows]);
      const bytes = new Uint8Array(Int32Array.from(packed).buffer);
      const got = answer(withString(comment, c => bytesIn(bytes, at => module._FontPageSheet(at, packed.length, c))));
      return got.error ? got : { text: latin1(got.bytes) };
    },
    // The font file of a sheet (bytes), named for its errors: {bytes} or {error}.
    build(sheetBytes, name) {
      return answer(withString(name, n => bytesIn(sheetBytes, at => module._FontPageBuild(at, sheetBytes.length, n))));
    },
    // Each glyph of the font as the renderer draws it: width x height colour indices.
    draw(bytes, width, height) {
      const used = answer(bytesIn(bytes, at => module._FontPageUse(at, bytes.length)));
      if (used.error) return used;
      const pictures = [];
      for (const code of Codes) {
        const got = answer(module._FontPageDraw(code, width, height));
        if (got.error) return got;
        pictures.push(got.bytes);
      }
      return { pictures };
    },
    // A line of text (bytes, the renderer's markup as in a content file) drawn in the
    // font: {pixels} width x height colour indices, or {error}.
    drawText(bytes, line, width, height) {
      const used = answer(bytesIn(bytes, at => module._FontPageUse(at, bytes.length)));
      if (used.error) return used;
      const got = answer(bytesIn(line, at => module._FontPageDrawText(at, line.length, width, height)));
      return got.error ? got : { pixels: got.bytes };
    },
  };
}

// What the buttons under a glyph's grid do to its rows (16-bit masks, bit 15 column
// 0): a pixel's move drops what goes past the edge, and the new row or column is
// empty. Each is one change, for undo.
const mirror16 = mask => {
  let out = 0;
  for (let x = 0; x < 16; x++) if (mask & (0x8000 >> x)) out |= 1 << x;
  return out;
};
const GlyphMoves = [
  ["left", "\u2190", "Shift left by a pixel", rows => rows.map(r => (r << 1) & 0xffff)],
  ["right", "\u2192", "Shift right by a pixel", rows => rows.map(r => r >>> 1)],
  ["up", "\u2191", "Shift up by a pixel", rows => (rows.length ? rows.slice(1).concat([0]) : rows)],
  ["down", "\u2193", "Shift down by a pixel", rows => (rows.length ? [0].concat(rows.slice(0, -1)) : rows)],
  ["flip-across", "\u2194", "Flip left to right", rows => rows.map(mirror16)],
  ["flip-down", "\u2195", "Flip top to bottom", rows => rows.slice().reverse()],
  ["clear", "Clear", "Clear every pixel", rows => rows.map(() => 0)],
];

export function createFontEditor({ parent, loadFontModule, files, save, say, restart, nameProblem, offerDownload }) {
  const doc = parent.ownerDocument;
  const el = (tag, props = {}, ...children) => {
    const node = doc.createElement(tag);
    for (const [k, v] of Object.entries(props)) {
      if (k === "class") node.className = v;
      else if (k.startsWith("on")) node.addEventListener(k.slice(2), v);
      else if (k in node && typeof v !== "string") node[k] = v;
      else node.setAttribute(k, v);
    }
    node.append(...children);
    return node;
  };

  // All the tab holds, in one place.
  const state = {
    tool: null,           // fontTool, once tarn-tools.js is loaded
    loading: null,
    // File name ("fonts/x.fnt") -> {glyphs, seen, undo, redo, timer, error}: seen is
    // the file as it was when the glyphs were last read from it or saved into it.
    fonts: new Map(),
    open: null,           // {name, index}: the glyph whose grid is shown
    stroke: null,         // {ink}: a click or drag being drawn
    keyCell: null,        // {name, index, x, y}: the grid's cell in the Tab order
    preview: "The quick brown fox, 0123",  // the preview line's text
  };
  const list = el("div", { class: "font-list" });
  const grid = el("div", { class: "glyph-editor" });
  const newForm = el("form", { class: "new-font", hidden: true });
  parent.append(el("p", { class: "buttons" },
    el("button", { type: "button", onclick: () => { newForm.hidden = !newForm.hidden; } }, "New font…")), newForm, grid, list);

  // ---- The fonts and their saves ----

  function fontOf(name) {
    const bytes = files().get(name);
    let font = state.fonts.get(name);
    if (font && (!bytes || font.timer || (font.seen && same(font.seen, bytes)))) return font;
    // New, or saved from elsewhere (a folder brought in, another tab): read as it stands.
    const got = state.tool.read(bytes);
    font = { ...(font || { undo: [], redo: [], timer: null }), seen: bytes.slice(), glyphs: got.glyphs || null,
      error: got.error || "" };
    // The glyphs as the tab first read them: those that differ now are marked changed.
    if (!font.opened && font.glyphs) font.opened = copyGlyphs(font.glyphs);
    state.fonts.set(name, font);
    return font;
  }

  // The font's glyphs built as tarn-font builds their sheet, and saved.
  function saveNow(name) {
    const font = state.fonts.get(name);
    clearTimeout(font.timer), font.timer = null;
    const sheet = state.tool.sheet(font.glyphs, "");
    const built = sheet.error ? sheet : state.tool.build(Uint8Array.from(sheet.text, c => c.charCodeAt(0)), name);
    if (built.error) return say(`${name} was not saved: ${built.error}.`, true);
    // A save the page refuses (the desktop starting again) leaves the file as it was,
    // and the glyphs here as they are.
    save(name, built.bytes);
    if (files().has(name)) font.seen = files().get(name).slice();
    showFont(name);
  }
  const saveSoon = name => {
    const font = state.fonts.get(name);
    clearTimeout(font.timer);
    font.timer = setTimeout(() => saveNow(name), PauseMs);
  };

  // One change to a font: what it was goes on its undo list.
  function change(name, how, show = showGrid) {
    // The file as it stands, should another tab of the page have saved it since.
    const font = fontOf(name);
    if (!font.glyphs) return showList();
    font.undo.push(copyGlyphs(font.glyphs));
    font.redo.length = 0;
    how(font.glyphs);
    saveSoon(name);
    show();
  }
  function step(from, to) {
    if (!state.open) return;
    const font = state.fonts.get(state.open.name);
    if (!font[from].length) return;
    font[to].push(copyGlyphs(font.glyphs));
    font.glyphs = font[from].pop();
    saveSoon(state.open.name);
    showGrid();
  }

  // ---- The list: each font and its glyphs' pictures ----

  function pictureCanvas(pixels, width, height) {
    const canvas = el("canvas", { width, height, class: "glyph-picture" });
    const context = canvas.getContext("2d");
    const image = context.createImageData(width, height);
    for (let i = 0; i < pixels.length; i++) {
      const v = pixels[i] === 15 ? 255 : 0;
      image.data.set([v, v, v, 255], 4 * i);
    }
    context.putImageData(image, 0, 0);
    return canvas;
  }

  function fontSection(name) {
    const font = fontOf(name);
    const file = name.slice("fonts/".length);
    const head = el("h3", {}, file);
    const section = el("section", { class: "font", "data-font": name }, head);
    section.addEventListener("dragover", event => { event.preventDefault(); event.stopPropagation(); });
    section.addEventListener("drop", event => {
      event.preventDefault();
      event.stopPropagation();
      const picked = event.dataTransfer.files[0];
      if (picked) sheetIn(name, picked).catch(error => say(`The sheet was not used: ${error.message}.`, true));
    });
    const pick = el("input", { type: "file", accept: ".sheet,.txt,text/plain", hidden: true });
    pick.addEventListener("change", () => {
      if (pick.files[0]) sheetIn(name, pick.files[0]).catch(error => say(`The sheet was not used: ${error.message}.`, true));
      pick.value = "";
    });
    const sheetButton = el("button", { type: "button", class: "sheet-in", title: "Or drop a sheet on this font",
      onclick: () => pick.click() }, "Replace from sheet…");
    if (font.error) {
      section.append(el("p", { class: "problem" }, `Not drawn: ${font.error}.`), el("p", { class: "buttons" }, sheetButton, pick));
      return section;
    }
    section.append(el("p", { class: "buttons" },
      el("button", { type: "button", class: "sheet-out", onclick: () => sheetOut(name) }, "Download sheet"),
      sheetButton, pick));
    if (StartUpFonts[file])
      section.append(el("p", { class: "note" }, `The desktop draws ${StartUpFonts[file]} in ${file} only as it starts: ` +
        "a change to it shows there after ", el("button", { type: "button", onclick: restart }, "Start again"), "."));
    const height = Math.max(1, Math.min(PictureRows, Math.max(...font.glyphs.map(g => g.rows.length))));
    const width = 17;
    const drawn = state.tool.draw(files().get(name), width, height);
    const table = el("table", { class: "glyphs" });
    let row = null;
    Codes.forEach((code, index) => {
      if (index % 16 === 0) table.append(row = el("tr"));
      const picture = drawn.pictures ? pictureCanvas(drawn.pictures[index], width, height) : "?";
      const chosen = state.open && state.open.name === name && state.open.index === index;
      const changed = font.opened && !sameGlyph(font.opened[index], font.glyphs[index]);
      row.append(el("td", {}, el("button", { type: "button", class: changed ? "glyph changed" : "glyph",
        "data-code": String(code), "aria-pressed": String(chosen),
        title: `Glyph ${glyphName(code)}${changed ? ", changed since the tab opened the font" : ""}`,
        onclick: () => openGlyph(name, index) }, picture)));
    });
    section.append(table);
    return section;
  }

  function showFont(name) {
    const old = list.querySelector(`section[data-font="${CSS.escape(name)}"]`);
    if (old) old.replaceWith(fontSection(name));
  }

  function showList() {
    // The .fnt files, and any other file of fonts/ that starts as a font does (a
    // content file may name a font "x.bin").
    const names = [...files()].filter(([n, b]) => n.startsWith("fonts/") &&
      (n.endsWith(".fnt") || (b.length >= 2 && b[0] === 0 && b[1] === 1))).map(([n]) => n).sort();
    list.replaceChildren(...names.map(fontSection));
    if (state.open && !files().has(state.open.name)) state.open = null;
    showGrid();
    showNewForm(names);
  }

  // ---- The grid of the glyph being drawn ----

  function openGlyph(name, index) {
    state.open = { name, index };
    for (const b of list.querySelectorAll("button.glyph")) {
      const mine = b.closest("section").dataset.font === name && Number(b.dataset.code) === Codes[index];
      b.setAttribute("aria-pressed", String(mine));
    }
    showGrid();
  }

  function showGrid() {
    if (!state.open) return grid.replaceChildren();
    // The grid is drawn anew on each change: the focus stays on the cell or button it
    // was on, so that the keys go on working there.
    const focused = grid.contains(doc.activeElement) ? doc.activeElement : null;
    const keep = !focused ? null : focused.matches("td") ? 'table.pixels td[tabindex="0"]'
      : focused.dataset.move ? `button[data-move="${focused.dataset.move}"]`
      : focused.dataset.clip ? `button[data-clip="${focused.dataset.clip}"]`
      : focused.matches("button.undo, button.redo") ? `button.${focused.className}` : null;
    drawGrid();
    const again = keep && grid.querySelector(keep);
    if (again && !again.disabled) again.focus();
  }

  function drawGrid() {
    const { name, index } = state.open;
    const font = state.fonts.get(name), glyph = font.glyphs[index];
    const number = (label, value, min, max, set) => {
      const field = el("input", { type: "number", min: String(min), max: String(max), value: String(value), class: label.toLowerCase() });
      field.addEventListener("change", () => {
        const v = Number(field.value);
        if (!Number.isInteger(v) || v < min || v > max) {
          say(`${label} is a whole number ${min}..${max}; "${field.value}" was not taken.`, true);
          field.value = String(value);
          return;
        }
        if (v !== value) change(name, glyphs => set(glyphs[index], v));
      });
      return el("label", {}, `${label} `, field);
    };
    const table = el("table", { class: "pixels", role: "grid", "aria-label": `The pixels of glyph ${glyphName(Codes[index])}` });
    // The line height: a CR moves the pen down as many rows as "A" has.
    const lineRows = font.glyphs[Codes.indexOf(65)].rows.length;
    glyph.rows.forEach((mask, y) => {
      const row = el("tr", { role: "row", class: y === lineRows - 1 ? "line-height" : "" });
      for (let x = 0; x < 17; x++) {
        // The 17th pixel repeats column 0, as the renderer draws it: shown, not drawn in.
        const bit = x === 16 ? 0x8000 : 0x8000 >> x;
        const cell = el("td", { role: "gridcell", "data-x": String(x), "data-y": String(y),
          "aria-selected": String(!!(mask & bit)), tabindex: "-1" });
        if (x === 16) cell.setAttribute("aria-readonly", "true"), cell.className = "repeat";
        nameCell(cell, !!(mask & bit));
        row.append(cell);
      }
      table.append(row);
    });
    // The keyboard: one cell of the grid is in the Tab order, the arrows move it, Home
    // and End go to the row's ends, Space or Enter sets or clears its ink.
    const keyed = state.keyCell && state.keyCell.index === index && state.keyCell.name === name ? state.keyCell : { x: 1, y: 0 };
    const first = table.querySelector(`td[data-x="${Math.min(keyed.x, 16)}"][data-y="${Math.min(keyed.y, Math.max(0, glyph.rows.length - 1))}"]`);
    if (first) first.tabIndex = 0;
    table.addEventListener("keydown", event => {
      const at = event.target.closest("td");
      if (!at) return;
      let x = Number(at.dataset.x), y = Number(at.dataset.y);
      const rows = glyph.rows.length;
      switch (event.key) {
        case "ArrowLeft": x = Math.max(0, x - 1); break;
        case "ArrowRight": x = Math.min(16, x + 1); break;
        case "ArrowUp": y = Math.max(0, y - 1); break;
        case "ArrowDown": y = Math.min(rows - 1, y + 1); break;
        case "Home": x = 0; break;
        case "End": x = 15; break;
        case " ": case "Enter":
          event.preventDefault();
          if (at.classList.contains("repeat")) return;
          state.stroke = { ink: at.getAttribute("aria-selected") !== "true", started: false };
          paint(at);
          state.stroke = null;
          return;
        default: return;
      }
      event.preventDefault();
      const next = table.querySelector(`td[data-x="${x}"][data-y="${y}"]`);
      if (!next) return;
      at.tabIndex = -1, next.tabIndex = 0;
      state.keyCell = { name, index, x, y };
      next.focus();
    });
    table.addEventListener("focusin", event => {
      const at = event.target.closest("td");
      if (at) state.keyCell = { name, index, x: Number(at.dataset.x), y: Number(at.dataset.y) };
    });
    table.addEventListener("pointerdown", event => {
      const cell = event.target.closest("td");
      if (!cell || cell.classList.contains("repeat")) return;
      event.preventDefault();
      state.stroke = { ink: cell.getAttribute("aria-selected") !== "true", started: false };
      paint(cell);
    });
    table.addEventListener("pointermove", event => {
      if (!state.stroke) return;
      const cell = doc.elementFromPoint(event.clientX, event.clientY);
      if (cell && cell.closest && table.contains(cell) && cell.matches("td:not(.repeat)")) paint(cell);
    });
    grid.replaceChildren(
      el("h3", {}, `${name.slice(6)}: glyph ${glyphName(Codes[index])}`),
      el("p", { class: "buttons" },
        number("Advance", glyph.advance, -32768, 32767, (g, v) => { g.advance = v; }),
        number("Rows", glyph.rows.length, 0, MaxRows, (g, v) => {
          g.rows = v < g.rows.length ? g.rows.slice(0, v) : g.rows.concat(Array(v - g.rows.length).fill(0));
        }),
        el("button", { type: "button", class: "undo", disabled: !font.undo.length, onclick: () => step("undo", "redo") }, "Undo"),
        el("button", { type: "button", class: "redo", disabled: !font.redo.length, onclick: () => step("redo", "undo") }, "Redo")),
      el("p", { class: "buttons glyph-moves" }, ...GlyphMoves.map(([key, label, title, move]) =>
        el("button", { type: "button", class: "move", "data-move": key, title, "aria-label": title,
          onclick: () => change(name, glyphs => { glyphs[index].rows = move(glyphs[index].rows); }) }, label)),
        ...clipButtons.map(([key, label, title, act]) =>
          el("button", { type: "button", class: "clip", "data-clip": key, title, onclick: act }, label))),
      el("p", { class: "note" }, "Column 0 is kept empty: Tarn draws every row 17 pixels wide, and the 17th " +
        "pixel (shaded, on the right) repeats column 0."),
      previewLine(name),
      el("p", { class: "note line-height-note" }, `The line height is the Rows of "A", ${lineRows}: ` +
        (lineRows > 0 && lineRows <= glyph.rows.length ? `the line under row ${lineRows - 1} marks it.` : "past this glyph's rows.")),
      table);
  }

  // The preview: a line the person types, drawn in the font by Tarn's renderer as the
  // desktop would draw it (its markup too), redrawn as they type and as the font changes.
  function previewLine(name) {
    const field = el("input", { type: "text", class: "preview-text", value: state.preview,
      "aria-label": "Preview text", spellcheck: "false" });
    let canvas = el("canvas", { class: "preview-picture", width: 1, height: 1 });
    const note = el("span", { class: "note preview-note" });
    const draw = () => {
      state.preview = field.value;
      const kept = [...field.value].filter(c => c >= " " && c <= "~").join("");
      note.textContent = kept === field.value ? "" : " Only the characters 32 to 126 are drawn here.";
      const font = state.fonts.get(name);
      const height = Math.max(1, Math.min(PictureRows, Math.max(...font.glyphs.map(g => g.rows.length))));
      const got = state.tool.drawText(files().get(name), Uint8Array.from(kept, c => c.charCodeAt(0)), 640, height);
      if (got.error) return void (note.textContent = ` Not drawn: ${got.error}.`);
      // As wide as the ink and pen went: the columns past the last one drawn are left out.
      let width = 1;
      for (let x = 639; x >= 0 && width === 1; x--)
        for (let y = 0; y < height; y++) if (got.pixels[y * 640 + x] !== 15) { width = x + 2; break; }
      const cropped = new Uint8Array(width * height);
      for (let y = 0; y < height; y++) cropped.set(got.pixels.subarray(y * 640, y * 640 + width), y * width);
      const next = pictureCanvas(cropped, width, height);
      next.className = "preview-picture";
      next.setAttribute("role", "img");
      next.setAttribute("aria-label", `The preview: ${kept}`);
      canvas.replaceWith(next);
      canvas = next;
    };
    field.addEventListener("input", () => { draw(); });
    const line = el("p", { class: "preview" }, el("label", {}, "Preview ", field), note, el("br"), canvas);
    queueMicrotask(draw);
    return line;
  }

  // What a screen reader says of a cell: ink or none, its row and column.
  function nameCell(cell, ink) {
    const x = cell.dataset.x, y = cell.dataset.y;
    cell.setAttribute("aria-label", x === "16"
      ? `${ink ? "ink" : "no ink"}, row ${y}, pixel 17, repeating column 0`
      : `${ink ? "ink" : "no ink"}, row ${y}, column ${x}`);
  }

  // One cell of a stroke: the first cell of a stroke is one change, for undo; the
  // rest of the same stroke join it.
  function paint(cell) {
    const { name, index } = state.open;
    const x = Number(cell.dataset.x), y = Number(cell.dataset.y);
    const font = state.fonts.get(name);
    const has = !!(font.glyphs[index].rows[y] & (0x8000 >> x));
    if (has === state.stroke.ink) return;
    const set = glyphs => {
      const rows = glyphs[index].rows;
      rows[y] = state.stroke.ink ? rows[y] | (0x8000 >> x) : rows[y] & ~(0x8000 >> x);
    };
    if (!state.stroke.started) {
      state.stroke.started = true;
      change(name, set, () => showInk(y));
    } else {
      set(font.glyphs);
      saveSoon(name);
      showInk(y);
    }
  }

  // Row y of the grid as the glyph now has it, in place: the stroke goes on over the
  // same cells.
  function showInk(y) {
    const font = state.fonts.get(state.open.name), mask = font.glyphs[state.open.index].rows[y];
    for (const cell of grid.querySelectorAll(`td[data-y="${y}"]`)) {
      const x = Number(cell.dataset.x);
      const ink = !!(mask & (x === 16 ? 0x8000 : 0x8000 >> x));
      cell.setAttribute("aria-selected", String(ink));
      nameCell(cell, ink);
    }
    grid.querySelector("button.undo").disabled = !font.undo.length;
    grid.querySelector("button.redo").disabled = !font.redo.length;
  }
  doc.addEventListener("pointerup", () => { state.stroke = null; });
  doc.addEventListener("pointercancel", () => { state.stroke = null; });

  // ---- The clipboard: a glyph as its section of a sheet ----
  // Ctrl+X, Ctrl+C and Ctrl+V (Cmd on a Mac) with the focus on the grid or its buttons
  // come as the browser's cut, copy and paste events, whose clipboardData every browser
  // gives without asking. The buttons have no such event: they go through
  // navigator.clipboard, which writes on a click, and reads once the browser allows it
  // (Chromium asks for the permission, Firefox shows its own Paste button).

  const clipName = () => `glyph ${glyphName(Codes[state.open.index])} of ${state.open.name.slice(6)}`;
  function openText() {
    const { name, index } = state.open;
    const sheet = state.tool.sheet(state.fonts.get(name).glyphs, "");
    return sheet.error ? sheet : { text: glyphText(sheet.text, Codes[index]) };
  }
  function cleared(word) {
    const { index } = state.open;
    change(state.open.name, glyphs => { glyphs[index].rows = glyphs[index].rows.map(() => 0); });
    say(`${word} ${clipName()}, as sheet text; its pixels are cleared.`);
  }
  function pasteText(text) {
    const { name, index } = state.open;
    const got = pastedGlyph(state.tool, state.fonts.get(name).glyphs, text);
    if (got.error) return say(`Nothing was pasted: ${got.error}.`, true);
    const had = state.fonts.get(name).glyphs[index].rows.length, has = got.glyph.rows.length;
    change(name, glyphs => { glyphs[index] = { advance: got.glyph.advance, rows: got.glyph.rows.slice() }; });
    say(`Pasted glyph ${glyphName(got.code)} onto ${clipName()}` +
      (had === has ? "." : `, with its own ${has} rows where this glyph had ${had}.`));
  }
  const clipFocused = () => state.open && state.tool && grid.contains(doc.activeElement) &&
    !doc.activeElement.matches("input, select, textarea");
  for (const kind of ["copy", "cut", "paste"])
    doc.addEventListener(kind, event => {
      if (!clipFocused() || !event.clipboardData) return;
      event.preventDefault();
      if (kind === "paste") return pasteText(event.clipboardData.getData("text/plain"));
      const got = openText();
      if (got.error) return say(`Nothing was copied: ${got.error}.`, true);
      event.clipboardData.setData("text/plain", got.text);
      if (kind === "cut") cleared("Cut");
      else say(`Copied ${clipName()}, as sheet text.`);
    });
  // A button's work is done once the clipboard has answered, on the glyph open when it
  // was pressed, and only if that glyph is still open and (for Cut) as it was copied.
  const stillOpen = open => state.open && state.open.name === open.name && state.open.index === open.index;
  async function clipButton(kind) {
    const open = state.open, verb = { copy: "copied", cut: "cut", paste: "pasted" }[kind];
    const glyphNow = () => state.fonts.get(open.name).glyphs[open.index];
    try {
      if (!navigator.clipboard) throw new Error("this page has no navigator.clipboard");
      if (kind === "paste") {
        const text = await navigator.clipboard.readText();
        if (!stillOpen(open)) return say("Nothing was pasted: another glyph was opened meanwhile.", true);
        return pasteText(text);
      }
      const got = openText(), copied = copyGlyphs([glyphNow()])[0];
      if (got.error) return say(`Nothing was ${verb}: ${got.error}.`, true);
      await navigator.clipboard.writeText(got.text);
      // Cut clears only what went onto the clipboard.
      if (kind === "cut" && stillOpen(open) && sameGlyph(glyphNow(), copied)) cleared("Cut");
      else say(`Copied glyph ${glyphName(Codes[open.index])} of ${open.name.slice(6)}, as sheet text` +
        (kind === "cut" ? ", and did not clear it: it changed meanwhile." : "."));
    } catch (error) {
      const key = { copy: "C", cut: "X", paste: "V" }[kind];
      say(`Nothing was ${verb}: the browser did not let the page ${kind === "paste" ? "read" : "write to"} the ` +
        `clipboard (${error.message}); Ctrl+${key} (Cmd+${key} on a Mac) on the grid does it.`, true);
    }
  }
  const clipButtons = [
    ["cut", "Cut", "Cut the glyph to the clipboard as sheet text (Ctrl+X)", () => clipButton("cut")],
    ["copy", "Copy", "Copy the glyph to the clipboard as sheet text (Ctrl+C)", () => clipButton("copy")],
    ["paste", "Paste", "Paste a glyph of a sheet from the clipboard (Ctrl+V)", () => clipButton("paste")],
  ];

  // ---- Sheets in and out ----

  function sheetOut(name) {
    const font = state.fonts.get(name);
    const sheet = state.tool.sheet(font.glyphs, `${name.slice(6)}: from Tarn's page`);
    if (sheet.error) return say(`No sheet of ${name}: ${sheet.error}.`, true);
    offerDownload(Uint8Array.from(sheet.text, c => c.charCodeAt(0)), name.slice(6).replace(/\.fnt$/, "") + ".sheet",
      "text/plain");
  }

  async function sheetIn(name, file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const built = state.tool.build(bytes, file.name);
    if (built.error) return say(`The sheet was not used, and nothing was written: ${built.error}.`, true);
    const got = state.tool.read(built.bytes);
    if (got.error) return say(`The sheet was not used, and nothing was written: ${got.error}.`, true);
    const font = state.fonts.get(name);
    if (font.glyphs) font.undo.push(copyGlyphs(font.glyphs)), font.redo.length = 0;
    font.glyphs = got.glyphs;
    font.error = "";
    clearTimeout(font.timer), font.timer = null;
    save(name, built.bytes);
    if (files().has(name)) font.seen = files().get(name).slice();
    showFont(name);
    showGrid();
    say(`${name} is now the font of ${file.name}.`);
  }

  // ---- New fonts ----

  function showNewForm(names) {
    const nameField = el("input", { type: "text", class: "new-name", placeholder: "big", required: true });
    const heightField = el("input", { type: "number", class: "new-height", min: "1", max: String(MaxRows), value: "13" });
    const from = el("select", { class: "new-from" }, el("option", { value: "" }, "blank"),
      ...names.map(n => el("option", { value: n }, `a copy of ${n.slice(6)}`)));
    newForm.replaceChildren(
      el("label", {}, "Name ", nameField), " ", el("label", {}, "Height ", heightField), " ",
      el("label", {}, "From ", from), " ", el("button", { type: "submit" }, "Make"));
    newForm.onsubmit = event => {
      event.preventDefault();
      newFont(nameField.value.trim(), Number(heightField.value), from.value);
    };
  }

  function newFont(given, height, from) {
    if (!given) return say("A new font needs a name.", true);
    const name = `fonts/${given.includes(".") ? given : `${given}.fnt`}`;
    const problem = nameProblem(name);
    if (problem) return say(`No font was made: ${problem}.`, true);
    if (!name.endsWith(".fnt")) return say(`No font was made: a font's name ends in .fnt, and ${name} does not.`, true);
    if (files().has(name)) return say(`No font was made: ${name} is already taken, and is left as it is.`, true);
    let glyphs;
    if (from) {
      glyphs = fontOf(from).glyphs;
      if (!glyphs) return say(`No font was made: ${from} is not a font Tarn can read.`, true);
      glyphs = copyGlyphs(glyphs);
    } else {
      if (!Number.isInteger(height) || height < 1 || height > MaxRows)
        return say(`No font was made: its height is a whole number 1..${MaxRows}.`, true);
      // Blank glyphs as wide as half the height, a space between letters.
      const advance = Math.max(2, Math.round(height / 2));
      glyphs = Codes.map(() => ({ advance, rows: Array(height).fill(0) }));
    }
    state.fonts.set(name, { glyphs, seen: null, undo: [], redo: [], timer: null, error: "" });
    newForm.hidden = true;
    saveNow(name);
    showList();
    openGlyph(name, Codes.indexOf(65));
    say(`${name} was made${from ? ` as a copy of ${from}` : ""}.`);
  }

  return {
    async show() {
      if (!state.tool) {
        state.loading = state.loading || loadFontModule().then(module => { state.tool = fontTool(module); });
        // A load that failed is tried again the next time the tab opens.
        await state.loading.catch(error => {
          state.loading = null;
          throw error;
        });
      }
      showList();
    },
    flush() {
      for (const [name, font] of state.fonts) if (font.timer) saveNow(name);
    },
    undo: () => step("undo", "redo"),
    redo: () => step("redo", "undo"),
    get open() { return state.open; },
  };
}
