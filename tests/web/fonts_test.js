// The workshop's fonts tab in the browser: a glyph drawn, an advance changed, a new
// font, undo and redo, sheets in and out, glyphs cut, copied and pasted as sheet
// text. Every font the page saves is compared byte for byte with what the Linux
// build's `tarn-font build` makes of the same sheet, and the desktop's picture with
// tarn-shot's of the same files.
//   node fonts_test.js SITE_DIR TARN_SHOT SOURCE_DIR NODE_MODULES
// tarn-font and tarn-check are those beside TARN_SHOT. Exit code 77 (skipped) when
// puppeteer-core is not installed.
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, shot, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");
const tools = path.dirname(shot);
const Arrow = lib.pointerShape(source);

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the fonts tab was not tested in a browser`);
  process.exit(lib.Skipped);
}

function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

// tarn-font of the Linux build, in a scratch folder: {code, stdout, stderr}.
function tarnFont(args, files = {}) {
  const dir = lib.tempFolder("font-");
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(text, "latin1"));
  const run = child.spawnSync(path.join(tools, "tarn-font"), args, { cwd: dir, encoding: "latin1" });
  return { ...run, dir };
}
const dump = font => {
  const run = tarnFont(["dump", path.join(data, "fonts", font)]);
  if (run.status !== 0) throw new Error(`tarn-font dump ${font}: ${run.stderr}`);
  return run.stdout;
};
// The font tarn-font build makes of a sheet, as a string of one character a byte.
function build(sheet) {
  const run = tarnFont(["build", "in.sheet", "out.fnt"], { "in.sheet": sheet });
  if (run.status !== 0) throw new Error(`tarn-font build: ${run.stderr}`);
  return fs.readFileSync(path.join(run.dir, "out.fnt"), "latin1");
}

// A sheet with one glyph changed: edit({advance, rows}) on its rows of "#" and ".".
function editGlyph(sheet, code, edit) {
  const lines = sheet.split("\n");
  const at = lines.findIndex(l => l.startsWith(`glyph ${code} `));
  const m = /advance (-?\d+) rows (\d+)$/.exec(lines[at]);
  const glyph = { advance: Number(m[1]), rows: lines.slice(at + 1, at + 1 + Number(m[2])).map(r => r.split("")) };
  edit(glyph);
  lines.splice(at, 1 + Number(m[2]), lines[at].replace(/advance .*$/, `advance ${glyph.advance} rows ${glyph.rows.length}`),
    ...glyph.rows.map(r => r.join("")));
  return lines.join("\n");
}

// A blank sheet: every glyph `advance` wide and `rows` rows of nothing.
function blankSheet(advance, rows) {
  let out = "tarn-font sheet 1\n";
  for (let code = 32; code <= 127; code++) {
    const label = code === 127 ? "glyph 127 substitute" : `glyph ${code} '${String.fromCharCode(code)}'`;
    out += `\n${label} advance ${advance} rows ${rows}\n` + `${".".repeat(16)}\n`.repeat(rows);
  }
  return out;
}

const read = (page, name) => page.evaluate(name => String.fromCharCode(...tarn.readFile(name)), name);

// Waits for the file to hold these bytes (a pause in drawing saves it), then says
// what it holds if it never did.
async function expectFile(page, name, want, what) {
  try {
    await page.waitForFunction((name, want) => {
      if (!tarn.listFiles().some(f => f.name === name)) return false;
      const bytes = tarn.readFile(name);
      return bytes.length === want.length && bytes.every((b, i) => b === want.charCodeAt(i));
    }, { timeout: 5000 }, name, want);
  } catch {
    const got = await page.evaluate(name => tarn.listFiles().some(f => f.name === name), name) ? await read(page, name) : null;
    throw new Error(`${what}: ${name} is not what tarn-font build makes of the sheet ` +
      `(${got === null ? "no file" : `${got.length} bytes, want ${want.length}`})`);
  }
}

async function expectPicture(page, files, what) {
  await lib.nextFrames(page);
  const dir = lib.dataCopy(data, files);
  const differ = await lib.canvasAgainstPng(page, lib.tarnShot(shot, dir).png, { x: 0, y: 0, shape: Arrow });
  if (differ.length) throw new Error(`${what}: pixels differ (x, y): ${JSON.stringify(differ)}`);
  // Tarn's own reader takes every glyph of the fonts: tarn-check finds nothing.
  const check = child.spawnSync(path.join(tools, "tarn-check"), ["--quiet"], { cwd: dir, encoding: "latin1" });
  expectEqual(`${check.status} ${check.stdout}${check.stderr}`, "0 ", `${what}: tarn-check of the folder`);
}

let browser;
async function open(url) {
  const page = await lib.openWorkshop(browser, url);
  await fontsTab(page);
  return page;
}
async function fontsTab(page) {
  await page.click('#workshop .tabs button[data-file="fonts/"]');
  await page.waitForSelector('#font-editor section[data-font="fonts/fixed.fnt"] button.glyph');
}
const section = font => `#font-editor section[data-font="fonts/${font}"]`;
const cell = (x, y) => `#font-editor table.pixels td[data-x="${x}"][data-y="${y}"]`;
async function openGlyph(page, font, code) {
  await page.click(`${section(font)} button.glyph[data-code="${code}"]`);
  await page.waitForSelector(cell(0, 0));
}
async function setNumber(page, which, value) {
  await page.evaluate((which, value) => {
    const field = document.querySelector(`#font-editor input.${which}`);
    field.value = String(value);
    field.dispatchEvent(new Event("change"));
  }, which, value);
}
async function centre(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}
// The glyph's picture on the tab against `tarn-font show` of the same font: the same
// renderer's pixels (tarn-font draws at 4, 4 on white; past its picture is white).
async function expectGlyphPicture(page, font, fontBytes, code) {
  await expectTextPicture(page, fontBytes, String.fromCharCode(code),
    `${section(font)} button.glyph[data-code="${code}"] canvas`, `the picture of glyph ${code} in ${font}`);
}
async function expectTextPicture(page, fontBytes, text, selector, what) {
  const run = tarnFont(["show", "f.fnt", "out.png", "--", text], { "f.fnt": fontBytes });
  if (run.status !== 0) throw new Error(`tarn-font show: ${run.stderr}`);
  const png = fs.readFileSync(path.join(run.dir, "out.png")).toString("base64");
  const differ = await page.evaluate(async (png, selector) => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
      { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const off = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    off.drawImage(bitmap, 0, 0);
    const want = off.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.querySelector(selector);
    const got = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const differ = [];
    for (let y = 0; y < canvas.height; y++)
      for (let x = 0; x < canvas.width; x++) {
        const inside = x + 4 < bitmap.width && y + 4 < bitmap.height;
        const w = inside ? want[4 * ((y + 4) * bitmap.width + x + 4)] : 255;
        if (got[4 * (y * canvas.width + x)] !== w) differ.push([x, y]);
      }
    return differ;
  }, png, selector);
  if (differ.length) throw new Error(`${what}: pixels differ (x, y): ${JSON.stringify(differ)}`);
}
const pause = ms => new Promise(done => setTimeout(done, ms));

// A glyph's section of a sheet, as the clipboard holds it: its glyph line and rows.
function sheetSection(sheet, code) {
  const lines = sheet.split("\n");
  const at = lines.findIndex(l => l.startsWith(`glyph ${code} `));
  return lines.slice(at, at + 1 + Number(/rows (\d+)$/.exec(lines[at])[1])).join("\n") + "\n";
}
// The sheet with glyph `code` given the advance and rows of a section.
const withSection = (sheet, code, text) => editGlyph(sheet, code, g => {
  const lines = text.split("\n");
  g.advance = Number(/advance (-?\d+)/.exec(lines[0])[1]);
  g.rows = lines.slice(1, 1 + Number(/rows (\d+)/.exec(lines[0])[1])).map(r => r.padEnd(16, ".").split(""));
});
// Ctrl+C, Ctrl+X or Ctrl+V as a person presses it, on the grid's cell in the Tab order.
async function shortcut(page, key) {
  await page.focus('#font-editor table.pixels td[tabindex="0"]');
  await page.keyboard.down("Control");
  await page.keyboard.press(key);
  await page.keyboard.up("Control");
}
// Text on the clipboard as a person puts it there: selected in a text field, Ctrl+C.
async function copyText(page, text) {
  await page.evaluate(text => {
    const field = document.body.appendChild(document.createElement("textarea"));
    field.id = "copy-from";
    field.value = text;
    field.focus();
    field.select();
  }, text);
  await page.keyboard.down("Control");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  await page.evaluate(() => document.getElementById("copy-from").remove());
}
async function expectMessage(page, want, what) {
  try {
    await page.waitForFunction(want => document.getElementById("message").textContent === want, { timeout: 5000 }, want);
  } catch {
    expectEqual(await message(page), want, what);
  }
}
const message = page => page.evaluate(() => document.getElementById("message").textContent);

const cases = [
  ["a drag across the grid draws ink, saved as tarn-font builds it and drawn as tarn-shot draws it", async ({ url }) => {
    const page = await open(url);
    await openGlyph(page, "fixed.fnt", 65);
    // Row 0 of "A" is blank in fixed: a drag from column 1 to column 4 inks all four.
    const [x1, y1] = await centre(page, cell(1, 0)), [x2, y2] = await centre(page, cell(4, 0));
    await page.mouse.move(x1, y1);
    await page.mouse.down();
    await page.mouse.move(x2, y2, { steps: 6 });
    await page.mouse.up();
    const sheet = editGlyph(dump("fixed.fnt"), 65, g => { for (let x = 1; x <= 4; x++) g.rows[0][x] = "#"; });
    const want = build(sheet);
    await expectFile(page, "fonts/fixed.fnt", want, "after the drag");
    await expectGlyphPicture(page, "fixed.fnt", want, 65);
    // The 17th pixel repeats column 0: shown, and never drawn in.
    await page.click(cell(0, 1));
    await expectFile(page, "fonts/fixed.fnt", build(editGlyph(sheet, 65, g => { g.rows[1][0] = "#"; })), "column 0 inked");
    expectEqual(await page.$eval(cell(16, 1), c => c.getAttribute("aria-selected")), "true", "the 17th pixel of row 1");
    await page.click(cell(0, 1));
    await expectFile(page, "fonts/fixed.fnt", want, "column 0 cleared again");
    await expectPicture(page, { "fonts/fixed.fnt": want }, "the desktop after the drag");
  }],

  ["the grid from the keyboard: arrows move, Space sets ink, each cell read with its row and column", async ({ url }) => {
    const page = await open(url);
    await openGlyph(page, "fixed.fnt", 65);
    // One cell in the Tab order, column 1 of row 0; two right and one down is (3, 1).
    await page.focus('#font-editor table.pixels td[tabindex="0"]');
    for (const key of ["ArrowRight", "ArrowRight", "ArrowDown"]) await page.keyboard.press(key);
    const focused = () => page.evaluate(() => {
      const c = document.activeElement;
      return `${c.dataset.x},${c.dataset.y} ${c.getAttribute("aria-label")}`;
    });
    const before = await focused();
    if (!/^3,1 (ink|no ink), row 1, column 3$/.test(before)) throw new Error(`the focused cell: ${before}`);
    await page.keyboard.press(" ");
    const sheet = editGlyph(dump("fixed.fnt"), 65, g => { g.rows[1][3] = g.rows[1][3] === "#" ? "." : "#"; });
    await expectFile(page, "fonts/fixed.fnt", build(sheet), "after Space");
    const after = await focused();
    expectEqual(after, before.startsWith("3,1 ink") ? "3,1 no ink, row 1, column 3" : "3,1 ink, row 1, column 3",
      "the cell after Space, still focused");
  }],

  ["shift, flip and clear a glyph, each one change that Undo takes back", async ({ url }) => {
    const page = await open(url);
    await openGlyph(page, "fixed.fnt", 65);
    const original = dump("fixed.fnt"), unchanged = build(original);
    const blank = () => ".".repeat(16).split("");
    // What each button makes of the glyph's rows of "#" and ".", 16 columns a row.
    const moves = [
      ["left", g => { g.rows = g.rows.map(r => r.slice(1).concat(["."])); }],
      ["right", g => { g.rows = g.rows.map(r => ["."].concat(r.slice(0, -1))); }],
      ["up", g => { g.rows = g.rows.slice(1).concat([blank()]); }],
      ["down", g => { g.rows = [blank()].concat(g.rows.slice(0, -1)); }],
      ["flip-across", g => { g.rows = g.rows.map(r => r.slice().reverse()); }],
      ["flip-down", g => { g.rows = g.rows.slice().reverse(); }],
      ["clear", g => { g.rows = g.rows.map(blank); }],
    ];
    for (const [move, edit] of moves) {
      await page.click(`#font-editor button.move[data-move="${move}"]`);
      await expectFile(page, "fonts/fixed.fnt", build(editGlyph(original, 65, edit)), move);
      await page.click("#font-editor button.undo");
      await expectFile(page, "fonts/fixed.fnt", unchanged, `${move} undone`);
    }
  }],

  ["a glyph changed since the font was opened is marked in the table; the line height on every grid", async ({ url }) => {
    const page = await open(url);
    const rowsOfA = Number(/glyph 65 'A' advance -?\d+ rows (\d+)/.exec(dump("fixed.fnt"))[1]);
    const changedCodes = () => page.$$eval(`${section("fixed.fnt")} button.glyph.changed`, bs => bs.map(b => b.dataset.code).join(","));
    expectEqual(await changedCodes(), "", "changed glyphs before");
    await openGlyph(page, "fixed.fnt", 66);
    await page.click(cell(1, 0));
    await page.waitForFunction(sel => document.querySelector(sel), { timeout: 5000 },
      `${section("fixed.fnt")} button.glyph.changed[data-code="66"]`);
    expectEqual(await changedCodes(), "66", "changed glyphs after a pixel of B");
    // Undone, B is as it was opened: no mark.
    await page.click("#font-editor button.undo");
    await page.waitForFunction(sel => !document.querySelector(sel), { timeout: 5000 }, `${section("fixed.fnt")} button.glyph.changed`);
    for (const code of [66, 103]) {
      await openGlyph(page, "fixed.fnt", code);
      const marked = await page.$$eval("#font-editor table.pixels tr.line-height", rows => rows.map(r => r.querySelector("td").dataset.y));
      expectEqual(marked.join(","), String(rowsOfA - 1), `the line height on the grid of ${code}`);
    }
  }],

  ["the preview line is drawn as tarn-font shows the same text, and follows the font as it changes", async ({ url }) => {
    const page = await open(url);
    await openGlyph(page, "fixed.fnt", 65);
    const preview = "#font-editor canvas.preview-picture";
    const typePreview = async text => {
      await page.$eval("#font-editor input.preview-text", (field, text) => {
        field.value = text;
        field.dispatchEvent(new Event("input"));
      }, text);
      await page.waitForFunction(text => document.querySelector("#font-editor canvas.preview-picture")
        ?.getAttribute("aria-label") === `The preview: ${text}`, { timeout: 5000 }, text);
    };
    await typePreview("AgA $bTarn");
    await expectTextPicture(page, build(dump("fixed.fnt")), "AgA $bTarn", preview, "the preview of the shipped fixed");
    // A pixel of "A" drawn: the preview shows it once the font is saved.
    await page.click(cell(1, 0));
    const want = build(editGlyph(dump("fixed.fnt"), 65, g => { g.rows[0][1] = "#"; }));
    await expectFile(page, "fonts/fixed.fnt", want, "after a pixel of A");
    await typePreview("AgA");
    await expectTextPicture(page, want, "AgA", preview, "the preview after a pixel of A");
  }],

  ["Advance changed, then undone and redone across a tab switch", async ({ url }) => {
    const page = await open(url);
    const shipped = fs.readFileSync(path.join(data, "fonts/fixed.fnt"), "latin1");
    await openGlyph(page, "fixed.fnt", 66);
    await setNumber(page, "advance", 9);
    const wider = build(editGlyph(dump("fixed.fnt"), 66, g => { g.advance = 9; }));
    await expectFile(page, "fonts/fixed.fnt", wider, "advance 9");
    // Text drawn again in a wider font lands over what was drawn before, as on Linux:
    // the picture to compare is that of a fresh start on the files.
    await page.evaluate(() => tarn.restart());
    await page.waitForFunction(() => tarn.state === "running");
    await expectPicture(page, { "fonts/fixed.fnt": wider }, "the desktop started again with the wider B");
    // Rows too: two more, blank, at the bottom.
    await setNumber(page, "rows", 15);
    const taller = build(editGlyph(dump("fixed.fnt"), 66, g => { g.advance = 9; g.rows.push([..."."], [..."."]); }));
    await expectFile(page, "fonts/fixed.fnt", taller, "rows 15");
    // Outside what a glyph record holds: refused with a sentence, the font as it was.
    for (const [which, value, says] of [["advance", 32768, "Advance is a whole number -32768..32767"],
      ["rows", 16384, "Rows is a whole number 0..16383"], ["rows", -1, "Rows is a whole number 0..16383"],
      ["rows", 1.5, "Rows is a whole number 0..16383"]]) {
      await setNumber(page, which, value);
      expectEqual(await message(page), `${says}; "${value}" was not taken.`, `${which} ${value}`);
      await pause(2 * 300);
      expectEqual(await read(page, "fonts/fixed.fnt"), taller, `fixed.fnt after ${which} ${value}`);
    }
    await page.click('#workshop .tabs button[data-file="app2.twc"]');
    await fontsTab(page);
    await page.click("#font-editor button.undo");
    await expectFile(page, "fonts/fixed.fnt", wider, "undone once, after a tab switch");
    await page.click("#font-editor button.undo");
    await expectFile(page, "fonts/fixed.fnt", shipped, "undone twice");
    await page.click("#font-editor button.redo");
    await expectFile(page, "fonts/fixed.fnt", wider, "redone");
  }],

  ["New font…: a blank one and a copy are what tarn-font builds; a name taken is refused", async ({ url }) => {
    const page = await open(url);
    const make = async (name, height, from) => {
      await page.evaluate((name, height, from) => {
        const form = document.querySelector("#font-editor form.new-font");
        form.hidden = false;
        form.querySelector(".new-name").value = name;
        form.querySelector(".new-height").value = String(height);
        form.querySelector(".new-from").value = from;
        form.requestSubmit();
      }, name, height, from);
    };
    await make("big", 20, "");
    await expectFile(page, "fonts/big.fnt", build(blankSheet(10, 20)), "the blank font");
    await page.waitForSelector(`${section("big.fnt")} button.glyph`);
    // Its "A" is open to draw in: one pixel, saved.
    await page.click(cell(2, 3));
    await expectFile(page, "fonts/big.fnt", build(editGlyph(blankSheet(10, 20), 65, g => { g.rows[3][2] = "#"; })),
      "a pixel in the new font");
    await make("sans2", 1, "fonts/sansbold.fnt");
    await expectFile(page, "fonts/sans2.fnt", build(dump("sansbold.fnt")), "the copy");
    const before = await read(page, "fonts/fixed.fnt");
    await make("fixed", 8, "");
    expectEqual(await message(page), "No font was made: fonts/fixed.fnt is already taken, and is left as it is.",
      "the message");
    expectEqual(await read(page, "fonts/fixed.fnt"), before, "fixed.fnt after the name was refused");
  }],

  ["a sheet out builds into the font; a sheet in with a fault is refused as tarn-font refuses it", async ({ url }) => {
    const page = await open(url);
    await page.evaluate(() => {
      window.downloads = [];
      HTMLAnchorElement.prototype.click = function () {
        downloads.push(fetch(this.href).then(r => r.arrayBuffer())
          .then(b => ({ name: this.download, text: String.fromCharCode(...new Uint8Array(b)) })));
      };
    });
    await page.click(`${section("sansbold.fnt")} button.sheet-out`);
    const [out] = await page.evaluate(() => Promise.all(downloads));
    expectEqual(out.name, "sansbold.sheet", "the sheet's name");
    expectEqual(build(out.text), fs.readFileSync(path.join(data, "fonts/sansbold.fnt"), "latin1"),
      "tarn-font build of the sheet downloaded");
    const input = await page.$(`${section("sansbold.fnt")} input[type=file]`);
    const good = editGlyph(dump("sansbold.fnt"), 120, g => { g.advance = 3; g.rows[0][5] = "#"; });
    const bad = [
      ["short.sheet", good.replace(/\nglyph 88 'X'[^]*?\n\n/, "\n")],
      ["wide.sheet", good.replace(/\n(glyph 65 'A' [^\n]*\n)[^\n]*\n/, "\n$1.................#\n")],
    ];
    for (const [name, sheet] of bad) {
      const run = tarnFont(["build", name, "out.fnt"], { [name]: sheet });
      if (run.status !== 1) throw new Error(`tarn-font build ${name} took it`);
      const file = path.join(run.dir, name);
      await input.uploadFile(file);
      await page.waitForFunction(() => /not used/.test(document.getElementById("message").textContent));
      expectEqual(await message(page),
        `The sheet was not used, and nothing was written: ${run.stderr.trim().replace(/^tarn-font: /, "")}.`,
        `the message for ${name}`);
      expectEqual(await read(page, "fonts/sansbold.fnt"), fs.readFileSync(path.join(data, "fonts/sansbold.fnt"), "latin1"),
        `sansbold.fnt after ${name}`);
      await page.evaluate(() => { document.getElementById("message").textContent = ""; });
    }
    const goodFile = path.join(lib.tempFolder("sheet-"), "good.sheet");
    fs.writeFileSync(goodFile, Buffer.from(good, "latin1"));
    await input.uploadFile(goodFile);
    await expectFile(page, "fonts/sansbold.fnt", build(good), "the sheet brought in");
    // A sheet dropped on a font replaces that font, and is not brought into the folder
    // as a file of its own.
    const dropped = editGlyph(dump("fixed.fnt"), 49, g => { g.rows[2][7] = "#"; });
    await page.evaluate((selector, text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(text, c => c.charCodeAt(0))], "one.sheet"));
      document.querySelector(selector).dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true,
        cancelable: true }));
    }, section("fixed.fnt"), dropped);
    await expectFile(page, "fonts/fixed.fnt", build(dropped), "the sheet dropped");
    const names = await page.evaluate(() => tarn.listFiles().map(f => f.name).filter(n => /one\.sheet$/.test(n)));
    expectEqual(names.join(", "), "", "the sheet as a file of the folder");
  }],

  ["Ctrl+C copies a glyph as its section of the sheet; Ctrl+V pastes it onto a glyph of another font", async ({ url }) => {
    const page = await open(url);
    await openGlyph(page, "fixed.fnt", 65);
    await shortcut(page, "c");
    await expectMessage(page, "Copied glyph 65 'A' of fixed.fnt, as sheet text.", "after Ctrl+C");
    const text = sheetSection(dump("fixed.fnt"), 65);
    await page.evaluate(() => {
      window.pasted = [];
      addEventListener("paste", event => pasted.push(event.clipboardData.getData("text/plain")), true);
    });
    await openGlyph(page, "sansbold.fnt", 66);
    await shortcut(page, "v");
    await expectMessage(page, "Pasted glyph 65 'A' onto glyph 66 'B' of sansbold.fnt.", "after Ctrl+V");
    expectEqual((await page.evaluate(() => pasted)).join("|"), text, "the clipboard's text");
    await expectFile(page, "fonts/sansbold.fnt", build(withSection(dump("sansbold.fnt"), 66, text)), "the glyph pasted");
    expectEqual(await read(page, "fonts/fixed.fnt"), fs.readFileSync(path.join(data, "fonts/fixed.fnt"), "latin1"),
      "fixed.fnt after the copy");
  }],

  ["sheet text made by hand, or copied out of a sheet file, pastes onto the glyph open", async ({ url }) => {
    const page = await open(url);
    const fromFile = fs.readFileSync(path.join(data, "fonts/fixed.sheet"), "latin1");
    // A section of the shipped sheet file as a text editor copies it, with the blank
    // line before it; one made by hand with the sheet's header, a comment, CR LF line
    // ends, rows shorter than 16 and another height.
    const byHand = "tarn-font sheet 1\r\n; a dot\r\nglyph 46 '.' advance 3 rows 3\r\n\r\n.#\r\n.##  \r\n...\r\n";
    const table = [
      ["sansbold.fnt", 103, "\n" + sheetSection(fromFile, 103), sheetSection(fromFile, 103),
        "Pasted glyph 103 'g' onto glyph 103 'g' of sansbold.fnt."],
      ["fixed.fnt", 66, byHand, "glyph 46 '.' advance 3 rows 3\n.#\n.##\n...\n",
        "Pasted glyph 46 '.' onto glyph 66 'B' of fixed.fnt, with its own 3 rows where this glyph had 13."],
    ];
    for (const [font, code, text, as, says] of table) {
      await copyText(page, text);
      await openGlyph(page, font, code);
      await shortcut(page, "v");
      await expectMessage(page, says, `the message for ${JSON.stringify(text)}`);
      await expectFile(page, `fonts/${font}`, build(withSection(dump(font), code, as)), `${font} after the paste`);
    }
    // The grid has the 3 rows now, and the focus is still on it, for the next key.
    expectEqual(await page.$$eval("#font-editor table.pixels tr", rows => rows.length), 3, "the rows of B's grid");
    expectEqual(await page.evaluate(() => !!document.activeElement.closest("#font-editor table.pixels")), true,
      "the focus on the grid after the paste");
    // Ctrl+V in the preview field pastes text there, and leaves the glyph alone.
    const before = await read(page, "fonts/fixed.fnt");
    await copyText(page, "glyph 65 'A' advance 6 rows 0\n");
    await page.$eval("#font-editor input.preview-text", field => { field.value = ""; field.focus(); });
    await page.keyboard.down("Control");
    await page.keyboard.press("v");
    await page.keyboard.up("Control");
    await page.waitForFunction(() => document.querySelector("#font-editor input.preview-text").value !== "", { timeout: 5000 });
    expectEqual(await page.$eval("#font-editor input.preview-text", f => f.value.trim()), "glyph 65 'A' advance 6 rows 0",
      "the preview's text");
    await pause(2 * 300);
    expectEqual(await read(page, "fonts/fixed.fnt"), before, "fixed.fnt after a paste into the preview");
  }],

  ["text that is no glyph of a sheet is refused in tarn-font's words, and nothing changes", async ({ url }) => {
    const page = await open(url);
    const shipped = fs.readFileSync(path.join(data, "fonts/fixed.fnt"), "latin1");
    const refused = "Nothing was pasted: the clipboard's text is not a glyph of a sheet";
    const table = [
      ["hello there", `${refused} (line 1: expected a glyph line, a row of "#" and ".", or a ";" comment).`],
      ["..#..\n", `${refused} (line 1: a row line outside a glyph).`],
      ["glyph 65 'A' advance 6 rows 2\n..#\n", `${refused} (line 1: glyph 65 'A': 1 row lines follow, but its line says rows 2).`],
      ["; one too many\nglyph 65 'A' advance 6 rows 1\n.#\n#.\n",
        `${refused} (line 4: more row lines than glyph 65 'A' on line 2 says (rows 1)).`],
      ["glyph 65 'B' advance 6 rows 0", `${refused} (line 1: glyph 65 is written "glyph 65 'A'").`],
      ["glyph 200 'x' advance 6 rows 0", `${refused} (line 1: the glyph's code is a number 32..127).`],
      ["glyph 65 'A' advance 6 rows 1\n..................#\n", `${refused} (line 2: a row is at most 16 pixels wide).`],
      ["; nothing but a comment\n", "Nothing was pasted: the clipboard's text holds no glyph " +
        "(a line such as \"glyph 65 'A' advance 7 rows 13\" and its rows)."],
      [dump("fixed.fnt"), "Nothing was pasted: the clipboard's text holds 96 glyphs (on lines 4, 19, …), and a paste " +
        "takes one: a whole sheet goes in by \"Replace from sheet…\"."],
    ];
    await openGlyph(page, "fixed.fnt", 65);
    for (const [text, says] of table) {
      await copyText(page, text);
      await shortcut(page, "v");
      await expectMessage(page, says, `the message for ${JSON.stringify(text)}`);
      await pause(2 * 300);
      expectEqual(await read(page, "fonts/fixed.fnt"), shipped, `fixed.fnt after ${JSON.stringify(text)}`);
      expectEqual(await page.$eval("#font-editor button.undo", b => b.disabled), true, "Undo after a refused paste");
    }
  }],

  ["Ctrl+X or Cut cuts a glyph, Ctrl+V puts it onto another, and Undo takes back each in turn", async ({ url }) => {
    const page = await open(url);
    const original = dump("fixed.fnt");
    const cuts = [["Ctrl+X", 65, 66, () => shortcut(page, "x")],
      ["Cut", 67, 68, () => page.click('#font-editor button[data-clip="cut"]')]];
    const states = [original];
    for (const [how, from, onto, cut] of cuts) {
      await openGlyph(page, "fixed.fnt", from);
      await cut();
      await expectMessage(page, `Cut glyph ${from} '${String.fromCharCode(from)}' of fixed.fnt, as sheet text; ` +
        "its pixels are cleared.", `after ${how}`);
      const text = sheetSection(states.at(-1), from);
      states.push(editGlyph(states.at(-1), from, g => { g.rows = g.rows.map(r => r.map(() => ".")); }));
      await expectFile(page, "fonts/fixed.fnt", build(states.at(-1)), `${how}: cut`);
      await openGlyph(page, "fixed.fnt", onto);
      await shortcut(page, "v");
      states.push(withSection(states.at(-1), onto, text));
      await expectFile(page, "fonts/fixed.fnt", build(states.at(-1)), `${how}: pasted onto ${onto}`);
    }
    // Each cut and each paste is one step back.
    for (states.pop(); states.length; states.pop()) {
      await page.click("#font-editor button.undo");
      await expectFile(page, "fonts/fixed.fnt", build(states.at(-1)), `undone to step ${states.length - 1}`);
    }
  }],

  ["copied in one page, pasted in another: the keys, and the buttons where the browser lets them", async ({ url }) => {
    const context = await browser.createBrowserContext();
    if (lib.browserName() === "chromium")
      await context.overridePermissions(new URL(url).origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    const pages = [];
    for (let i = 0; i < 2; i++) {
      const page = await lib.openDesktop(context, url);
      page.on("dialog", dialog => dialog.accept());
      await page.evaluate(() => tarnWorkshop.ready);
      await fontsTab(page);
      pages.push(page);
    }
    const [one, two] = pages;
    const original = dump("sansbold.fnt");
    const steps = [
      ["the keys", 65, 66, async () => shortcut(one, "c"), async () => shortcut(two, "v")],
      ["the buttons", 97, 98, () => one.click('#font-editor button[data-clip="copy"]'),
        () => two.click('#font-editor button[data-clip="paste"]')],
    ];
    let want = original;
    for (const [how, from, onto, copy, paste] of steps) {
      await one.bringToFront();
      await openGlyph(one, "fixed.fnt", from);
      await copy();
      await expectMessage(one, `Copied glyph ${from} '${String.fromCharCode(from)}' of fixed.fnt, as sheet text.`, `${how}: copied`);
      await two.bringToFront();
      await openGlyph(two, "sansbold.fnt", onto);
      await paste();
      want = withSection(want, onto, sheetSection(dump("fixed.fnt"), from));
      await expectFile(two, "fonts/sansbold.fnt", build(want), `${how}: pasted in the other page`);
    }
  }],

  ["the Paste button, the clipboard not to be read: a sentence says so, and nothing changes", async ({ url }) => {
    const context = await browser.createBrowserContext();
    // Chromium is told the page may not read the clipboard; Firefox asks the person
    // with a button of its own, which a test cannot press, so there the page is given
    // a clipboard that refuses as Chromium's does.
    if (lib.browserName() === "chromium") await context.overridePermissions(new URL(url).origin, []);
    const page = await lib.openDesktop(context, url);
    await page.evaluate(() => tarnWorkshop.ready);
    if (lib.browserName() !== "chromium")
      await page.evaluate(() => Object.defineProperty(navigator.clipboard, "readText",
        { value: () => Promise.reject(new DOMException("Read permission denied.", "NotAllowedError")) }));
    await fontsTab(page);
    await openGlyph(page, "fixed.fnt", 65);
    await page.click('#font-editor button[data-clip="paste"]');
    await page.waitForFunction(() => /^Nothing was pasted/.test(document.getElementById("message").textContent),
      { timeout: 5000 });
    const said = await message(page);
    if (!/^Nothing was pasted: the browser did not let the page read the clipboard \(.+\); Ctrl\+V \(Cmd\+V on a Mac\) on the grid does it\.$/.test(said))
      throw new Error(`the message: ${said}`);
    await pause(2 * 300);
    expectEqual(await read(page, "fonts/fixed.fnt"), fs.readFileSync(path.join(data, "fonts/fixed.fnt"), "latin1"),
      "fixed.fnt after the refused read");
    expectEqual(await page.$eval("#font-editor button.undo", b => b.disabled), true, "Undo after the refused read");
  }],
];

lib.runCases("the fonts tests", cases, { site, puppeteer, only: process.env.TARN_FONTS_ONLY, started: b => { browser = b; } });
