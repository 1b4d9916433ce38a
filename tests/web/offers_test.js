// What the editor offers as one types in a content file: after `$c` in the text the 16
// colours in the folder's own palette, in the font field the folder's fonts; taken with
// Enter or Tab, closed with Esc, the file saved byte for byte as typed. Each case in a
// browser context of its own, on a folder brought in as a zip with a palette of its own
// and a font in a subfolder.
//   node offers_test.js SITE_DIR SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core is not installed.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the editor's offers were not tested in a browser`);
  process.exit(lib.Skipped);
}

const shipped = name => fs.readFileSync(path.join(data, name), "latin1");
const App2 = shipped("app2.twc");
// Colour 4 out of range (70 is 6, 127 is 63, -1 is 63) and colour 9 changed: what the
// swatches must show is the desktop's reading of this file, not the shipped one.
const Rows = shipped("defpal.tcr").split("\r\n");
Rows[4] = "70,127,-1", Rows[9] = "1,2,3";
const Palette = Rows.join("\r\n");
const widen = c => (c << 2) | (c >> 4);
const Swatches = Rows.slice(0, 16).map(row => {
  const [r, g, b] = row.split(",").map(v => widen(((Number(v) % 64) + 64) % 64));
  return `rgb(${r}, ${g}, ${b})`;
});
// app2.twc as the editor has it: line 2 the text (one line, its breaks lone CRs), 6 the font.
const TextLine = 2, FontLine = 6;
if (!/^Text\r\n"[^"]*"\r\n4\r\n3\r\n0\r\nfixed\r\n$/.test(App2)) throw new Error("app2.twc is not as the test expects it");

function expectEqual(got, want, what) {
  const [g, w] = [got, want].map(v => JSON.stringify(v));
  if (g !== w) throw new Error(`${what}: got ${g}, want ${w}`);
}

let browser;
// The page on the shipped folder with Palette for defpal.tcr and fonts/sub/tall.fnt (a
// copy of fixed), brought in as a zip the page's own makeZip makes; app2.twc's tab shown.
async function open(url) {
  const page = await lib.openWorkshop(browser, url);
  const zip = await page.evaluate(palette => {
    const files = new Map(tarnWorkshop.folder);
    files.set("defpal.tcr", Uint8Array.from(palette, c => c.charCodeAt(0)));
    files.set("fonts/sub/tall.fnt", files.get("fonts/fixed.fnt"));
    return btoa(String.fromCharCode(...TarnWorkshop.makeZip(files)));
  }, Palette);
  const file = path.join(lib.tempFolder("offers-"), "folder.zip");
  fs.writeFileSync(file, Buffer.from(zip, "base64"));
  await (await page.$("#pick-files")).uploadFile(file);
  await page.waitForFunction(() => /A data folder of \d+ files was opened/.test(document.getElementById("message").textContent)
    && tarnWorkshop.folder.has("fonts/sub/tall.fnt"), { timeout: 10000 });
  await showTab(page, "app2.twc");
  return page;
}
async function showTab(page, name) {
  await page.click(`#workshop .tabs button[data-file="${name}"]`);
  await page.waitForFunction(name => document.querySelector(`#workshop .tabs button[data-file="${name}"]`)
    .getAttribute("aria-selected") === "true", {}, name);
}

// The cursor in the editor's line (1 the first) at column (1 the first, "end" its end).
async function cursorAt(page, line, column) {
  await page.evaluate((line, column) => {
    const view = tarnWorkshop.editor.view;
    view.focus();
    const l = view.state.doc.line(line);
    view.dispatch({ selection: { anchor: column === "end" ? l.to : l.from + column - 1 } });
  }, line, column);
}
async function ctrl(page, key) {
  await page.keyboard.down("Control");
  await page.keyboard.press(key);
  await page.keyboard.up("Control");
}
// The line emptied, the cursor in it.
async function clearLine(page, line) {
  await page.evaluate(line => {
    const view = tarnWorkshop.editor.view, l = view.state.doc.line(line);
    view.dispatch({ changes: { from: l.from, to: l.to } });
  }, line);
  await cursorAt(page, line, 1);
}
const lineText = (page, line) => page.evaluate(line => tarnWorkshop.editor.view.state.doc.line(line).text, line);
const Offers = ".cm-tooltip-autocomplete ul[role=listbox]";

// The offers once they show these labels and have stood for a moment (CodeMirror takes
// no key in a list's first 75 ms, so that a key meant for the text is not taken for a
// choice): each option's words, its swatch's colour, whether it is the one selected,
// and what a screen reader is pointed at.
async function offers(page, labels) {
  try {
    await page.waitForFunction((selector, labels) => {
      const list = document.querySelector(selector);
      const got = list ? [...list.querySelectorAll("li[role=option]")].map(li => li.textContent) : [];
      const key = JSON.stringify(got);
      if (key !== JSON.stringify(labels)) return window.offersSeen = null, false;
      if (!window.offersSeen || window.offersSeen.key !== key) window.offersSeen = { key, at: performance.now() };
      return performance.now() - window.offersSeen.at > 120;
    }, { timeout: 5000 }, Offers, labels);
  } catch {
    const got = await page.evaluate(selector => [...document.querySelectorAll(`${selector} li`)].map(li => li.textContent), Offers);
    throw new Error(`the offers: got ${JSON.stringify(got)}, want ${JSON.stringify(labels)}`);
  }
  return page.evaluate(selector => {
    const list = document.querySelector(selector);
    const content = tarnWorkshop.editor.view.contentDOM;
    const options = [...list.querySelectorAll("li[role=option]")];
    return {
      swatches: options.map(li => {
        const swatch = li.querySelector(".cm-tarn-swatch");
        return swatch && swatch.getAttribute("aria-hidden") === "true" ? getComputedStyle(swatch).backgroundColor : null;
      }),
      selected: options.filter(li => li.getAttribute("aria-selected") === "true").map(li => li.textContent),
      // The text's own element names the list and the option a screen reader reads out.
      announced: content.getAttribute("aria-autocomplete") === "list" && content.getAttribute("aria-controls") === list.id
        && document.getElementById(content.getAttribute("aria-activedescendant"))?.textContent,
    };
  }, Offers);
}
const closed = page => page.waitForFunction(selector => !document.querySelector(selector), { timeout: 5000 }, Offers);

// Saved with Ctrl+S: the desktop's file is then exactly want.
async function expectSaved(page, want, what) {
  await ctrl(page, "s");
  await page.waitForFunction(want => String.fromCharCode(...tarn.readFile("app2.twc")) === want, { timeout: 5000 }, want)
    .catch(async () => expectEqual(await page.evaluate(() => String.fromCharCode(...tarn.readFile("app2.twc"))), want, what));
}

const Colours = Array.from({ length: 16 }, (_, k) => `colour ${k}`);
const Fonts = ["fixed", "mssans", "sansbold", "sub/tall"];

const cases = [
  ["$c in the text offers the 16 colours in the folder's palette; Enter takes one, saved byte for byte", async ({ url }) => {
    const page = await open(url);
    await cursorAt(page, TextLine, 2);
    await page.keyboard.type("$c");
    const shown = await offers(page, Colours);
    expectEqual(shown.swatches, Swatches, "the swatches");
    expectEqual([shown.selected, shown.announced], [["colour 0"], "colour 0"], "the option selected and announced");
    for (let i = 0; i < 4; i++) await page.keyboard.press("ArrowDown");
    expectEqual((await offers(page, Colours)).announced, "colour 4", "announced after four arrows down");
    await page.keyboard.press("Enter");
    await closed(page);
    await expectSaved(page, App2.replace('"$c1', '"$c4$c1'), "colour 4 taken");
    // Digits typed narrow the list; one typed whole leaves nothing to offer.
    await page.keyboard.type(" $c1");
    expectEqual((await offers(page, ["colour 1", "colour 10", "colour 11", "colour 12", "colour 13", "colour 14",
      "colour 15"])).swatches, [1, 10, 11, 12, 13, 14, 15].map(k => Swatches[k]), "the swatches after $c1");
    await page.keyboard.press("ArrowDown");
    await offers(page, ["colour 1", "colour 10", "colour 11", "colour 12", "colour 13", "colour 14", "colour 15"]);
    await page.keyboard.press("Tab");
    await closed(page);
    await expectSaved(page, App2.replace('"$c1', '"$c4 $c10$c1'), "colour 10 taken with Tab");
  }],

  ["$c outside the text offers nothing, typed or asked for with Ctrl+Space", async ({ url }) => {
    const page = await open(url);
    let want = App2;
    // The kind, after the text's closing quote (the x), the colour, the font, each its line's end.
    for (const line of [1, TextLine, 5, FontLine]) {
      await cursorAt(page, line, "end");
      await page.keyboard.type("$c");
      await ctrl(page, " ");
      const lines = want.split("\r\n");
      lines[line - 1] += "$c";
      want = lines.join("\r\n");
      // Nothing is what is waited for here, so the wait is for a while: long past the
      // 100 ms CodeMirror lets pass before it asks.
      const shown = await page.waitForFunction(s => document.querySelector(s), { timeout: 400 }, Offers)
        .then(() => true, () => false);
      if (shown) throw new Error(`offers at the end of line ${line}`);
    }
    // The same keys inside the text do offer: the test would see them.
    await cursorAt(page, TextLine, 2);
    await page.keyboard.type("$c");
    await offers(page, Colours);
    await page.keyboard.press("Escape");
    await closed(page);
    await expectSaved(page, want.replace('"$c1', '"$c$c1'), "the file after it all");
  }],

  ["Esc closes the offers with nothing inserted", async ({ url }) => {
    const page = await open(url);
    await cursorAt(page, TextLine, 2);
    await page.keyboard.type("$c");
    await offers(page, Colours);
    await page.keyboard.press("Escape");
    await closed(page);
    expectEqual(await lineText(page, TextLine), App2.split("\r\n")[1].replace('"', '"$c'), "the text line");
    await expectSaved(page, App2.replace('"$c1', '"$c$c1'), "saved after Esc");
  }],

  ["the font field offers the folder's fonts, one in a subfolder, by what is typed", async ({ url }) => {
    const page = await open(url);
    // The shipped fonts/ also holds README and the .sheet files: no fonts, not offered.
    for (const [typed, want] of [["", Fonts], ["s", ["sansbold", "sub/tall"]], ["sub\\", ["sub/tall"]],
      ["m", ["mssans"]], ["f", ["fixed"]]]) {
      await clearLine(page, FontLine);
      if (typed) await page.keyboard.type(typed);
      else await ctrl(page, " ");
      const shown = await offers(page, want);
      expectEqual(shown.announced, want[0], `announced after "${typed}"`);
      await page.keyboard.press("Escape");
      await closed(page);
    }
    await clearLine(page, FontLine);
    await page.keyboard.type("su");
    await offers(page, ["sub/tall"]);
    await page.keyboard.press("Tab");
    await closed(page);
    await expectSaved(page, App2.replace("\r\nfixed\r\n", "\r\nsub/tall\r\n"), "sub/tall taken");
  }],

  ["a font made in the fonts tab is offered afterwards", async ({ url }) => {
    const page = await open(url);
    await page.click('#workshop .tabs button[data-file="fonts/"]');
    await page.waitForSelector('#font-editor section[data-font="fonts/fixed.fnt"] button.glyph');
    await page.evaluate(() => {
      const form = document.querySelector("#font-editor form.new-font");
      form.hidden = false;
      form.querySelector(".new-name").value = "zed";
      form.requestSubmit();
    });
    await page.waitForFunction(() => tarnWorkshop.folder.has("fonts/zed.fnt"), { timeout: 5000 });
    await showTab(page, "app2.twc");
    await cursorAt(page, FontLine, "end");
    for (let i = 0; i < 5; i++) await page.keyboard.press("Backspace");
    await page.keyboard.type("z");
    await offers(page, ["zed"]);
    await page.keyboard.press("Enter");
    await closed(page);
    await expectSaved(page, App2.replace("\r\nfixed\r\n", "\r\nzed\r\n"), "zed taken");
  }],
];

lib.runCases("the editor's offers", cases, {
  site, puppeteer, only: process.env.TARN_OFFERS_ONLY, started: b => { browser = b; },
});
