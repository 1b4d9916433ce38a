// What the workshop keeps, in Chromium: drafts across a reload and a closed page, each
// file's own undo, two pages of one browser on one folder, asking before a page with
// text not saved is closed, and a browser with no room left. Each case in a browser
// context of its own (its own IndexedDB); pages of one case share theirs.
//   node keep_test.js SITE_DIR SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core is not installed.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: what the workshop keeps was not tested in a browser`);
  process.exit(lib.Skipped);
}

const shipped = name => fs.readFileSync(path.join(source, "data", name), "latin1");
const App2 = shipped("app2.twc"), Info = shipped("info.twc");
// app2.twc's line 3 (the x offset) made too big: tarn-check finds a fault, so it stays a draft.
const App2Broken = App2.replace(/\r\n4\r\n3\r\n/, "\r\n40000\r\n3\r\n");
// Its line 5 (the colour) changed: clean, saved on a pause.
const App2Recoloured = App2.replace(/\r\n0\r\nfixed\r\n$/, "\r\n4\r\nfixed\r\n");
const InfoEdited = Info.replace(/mssans\r\n$/, "mssanss\r\n");
for (const [what, changed, from] of [["x offset", App2Broken, App2], ["colour", App2Recoloured, App2],
  ["font name", InfoEdited, Info]])
  if (changed === from) throw new Error(`the shipped data's ${what} is not where the test expects it`);

function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}
function expectMatch(got, pattern, what) {
  if (!pattern.test(got)) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${pattern}`);
}
const pause = ms => new Promise(done => setTimeout(done, ms));

let browser;
// The page up with its workshop, in the context given or one of its own; each dialog
// it shows is accepted and its kind noted in page.dialogs.
async function open(url, context) {
  context = context || await browser.createBrowserContext();
  const page = await lib.openDesktop(context, url);
  page.dialogs = [];
  page.on("dialog", dialog => {
    page.dialogs.push(dialog.type());
    dialog.accept();
  });
  await page.evaluate(() => tarnWorkshop.ready);
  page.context = context;
  return page;
}

// A page of several in a context takes input and draws only while in front.
async function front(page) {
  await page.bringToFront();
  await lib.nextFrames(page);
  return page;
}

async function reload(page) {
  await front(page);
  await page.reload();
  await page.waitForFunction(() => window.tarn && tarn.state === "running" && tarn.firstPictureAt !== null,
    { timeout: 10000 });
  await page.evaluate(() => tarnWorkshop.ready);
}

const showTab = (page, name) => page.click(`#workshop .tabs button[data-file="${name}"]`);

// Types at the end of the editor's line (1 the first), after taking back some characters.
async function typeAtLineEnd(page, line, text, { back = 0 } = {}) {
  await page.evaluate(line => {
    const view = tarnWorkshop.editor.view;
    view.focus();
    view.dispatch({ selection: { anchor: view.state.doc.line(line).to } });
  }, line);
  for (let i = 0; i < back; i++) await page.keyboard.press("Backspace");
  if (text) await page.keyboard.type(text);
}

// Ctrl and a key in the editor.
async function withControl(page, key) {
  await page.evaluate(() => tarnWorkshop.editor.view.focus());
  await page.keyboard.down("Control");
  await page.keyboard.press(key);
  await page.keyboard.up("Control");
}

const editorText = page => page.evaluate(() => String.fromCharCode(...tarnWorkshop.editor.bytes()));
const read = (page, name) => page.evaluate(name => String.fromCharCode(...tarn.readFile(name)), name);
const tabLabel = (page, name) => page.evaluate(name =>
  document.querySelector(`#workshop .tabs button[data-file="${name}"]`).textContent, name);
const title = page => page.evaluate(() => document.title);
const message = page => page.evaluate(() => document.getElementById("message").textContent);

// The draft of app2.twc shown on its tab, marked, and not on the desktop.
async function expectApp2Draft(page, what) {
  expectEqual(await tabLabel(page, "app2.twc"), "\u2022 app2.twc", `${what}: app2.twc's tab`);
  expectEqual(await title(page), "\u2022 Tarn", `${what}: the page's title`);
  await showTab(page, "app2.twc");
  expectEqual(await editorText(page), App2Broken, `${what}: app2.twc in the editor`);
  expectEqual(await read(page, "app2.twc"), App2, `${what}: app2.twc on the desktop`);
}

const cases = [
  ["text typed, another tab clicked at once and the page reloaded comes back as a draft", async ({ url }) => {
    for (let round = 1; round <= 3; round++) {
      const page = await open(url);
      await typeAtLineEnd(page, 3, "0000");
      await showTab(page, "info.twc");
      await reload(page);
      await expectApp2Draft(page, `try ${round}`);
      expectMatch(await message(page), /^Drafts kept from before, not saved: app2\.twc\.$/, "the message");
      await page.context.close();
    }
  }],

  ["a closed page's draft is there in a new page, and the tab it was on stays unmarked once saved", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 3, "0000");
    // As a person closes it: the page is asked first, and says it holds text not saved.
    await page.close({ runBeforeUnload: true });
    for (let i = 0; i < 50 && !page.isClosed(); i++) await pause(100);
    expectEqual(page.isClosed(), true, "the page closed");
    expectEqual(page.dialogs.join(","), "beforeunload", "the dialogs as it closed");
    const again = await open(url, page.context);
    await expectApp2Draft(again, "the new page");
    expectEqual(await tabLabel(again, "info.twc"), "info.twc", "info.twc's tab");
    // Saved as it stands ("Save"), it is a draft no more, here or after a reload.
    await again.click("#save");
    expectEqual(await tabLabel(again, "app2.twc"), "app2.twc", "app2.twc's tab once saved");
    expectEqual(await title(again), "Tarn", "the title once saved");
    await pause(200);
    await reload(again);
    expectEqual(await tabLabel(again, "app2.twc"), "app2.twc", "app2.twc's tab after a reload");
    expectEqual(await read(again, "app2.twc"), App2Broken, "app2.twc kept as saved");
  }],

  ["a folder opened over drafts asks first", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 3, "0000");
    await page.evaluate(() => { window.confirm = () => false; });
    const zip = await page.evaluate(() => String.fromCharCode(...TarnWorkshop.makeZip(tarnWorkshop.folder)));
    const file = path.join(fs.mkdtempSync(path.join(require("node:os").tmpdir(), "tarn-keep-")), "data.zip");
    try {
      fs.writeFileSync(file, Buffer.from(zip, "latin1"));
      await (await page.$("#pick-files")).uploadFile(file);
      await page.waitForFunction(() => /Nothing was changed/.test(document.getElementById("message").textContent),
        { timeout: 5000 });
      expectMatch(await message(page), /drafts not saved are kept/, "the message when refused");
      expectEqual(await editorText(page), App2Broken, "app2.twc in the editor");
      expectEqual(await tabLabel(page, "app2.twc"), "\u2022 app2.twc", "app2.twc's tab");
    } finally {
      fs.rmSync(path.dirname(file), { recursive: true, force: true });
    }
  }],

  ["undo and redo belong to each file across tab switches", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 3, "0000");
    await showTab(page, "info.twc");
    await typeAtLineEnd(page, 6, "s");
    await showTab(page, "app2.twc");
    await withControl(page, "z");
    expectEqual(await editorText(page), App2, "app2.twc undone");
    await withControl(page, "y");
    expectEqual(await editorText(page), App2Broken, "app2.twc redone");
    await showTab(page, "info.twc");
    expectEqual(await editorText(page), InfoEdited, "info.twc as left");
    await withControl(page, "z");
    expectEqual(await editorText(page), Info, "info.twc undone");
  }],

  ["two pages on one folder: a save in one shows in the other", async ({ url }) => {
    const one = await open(url);
    const two = await open(url, one.context);
    await front(one);
    await typeAtLineEnd(one, 5, "4", { back: 1 });
    await one.click("#save");
    await two.waitForFunction(want => String.fromCharCode(...tarn.readFile("app2.twc")) === want,
      { timeout: 5000, polling: 50 }, App2Recoloured);
    await front(two);
    expectEqual(await editorText(two), App2Recoloured, "the other page's editor");
    expectEqual(await tabLabel(two, "app2.twc"), "app2.twc", "the other page's tab");
    await reload(two);
    expectEqual(await read(two, "app2.twc"), App2Recoloured, "the other page after a reload");
  }],

  ["two pages on one folder: text not saved in one is kept as a draft when the other saves", async ({ url }) => {
    const one = await open(url);
    const two = await open(url, one.context);
    await typeAtLineEnd(two, 3, "0000");
    await front(one);
    await typeAtLineEnd(one, 5, "4", { back: 1 });
    await one.click("#save");
    await two.waitForFunction(want => String.fromCharCode(...tarn.readFile("app2.twc")) === want,
      { timeout: 5000, polling: 50 }, App2Recoloured);
    await front(two);
    expectMatch(await message(two), /^app2\.twc was saved in another tab of this page\. .*kept as a draft/,
      "the other page's message");
    expectEqual(await editorText(two), App2Broken, "the other page's editor");
    expectEqual(await tabLabel(two, "app2.twc"), "\u2022 app2.twc", "the other page's tab");
    await pause(200);
    await reload(two);
    expectEqual(await tabLabel(two, "app2.twc"), "\u2022 app2.twc", "the other page's tab after a reload");
    expectEqual(await editorText(two), App2Broken, "the other page's draft after a reload");
    expectEqual(await read(two, "app2.twc"), App2Recoloured, "the folder kept, as the first page saved it");
    await reload(one);
    expectEqual(await read(one, "app2.twc"), App2Recoloured, "the first page's save after a reload");
  }],

  ["the buttons stay where they are while tarn-check's findings come in", async ({ url }) => {
    const page = await open(url);
    const places = () => page.evaluate(() => [...document.querySelectorAll("#workshop .buttons button:not([hidden])")]
      .map(b => `${b.id}@${Math.round(b.getBoundingClientRect().top)}`).join(" "));
    const before = await places();
    await typeAtLineEnd(page, 3, "0000");
    await page.waitForFunction(() => document.querySelectorAll("#findings li").length > 0, { timeout: 10000 });
    expectEqual(await places(), before, "the buttons' places");
  }],

  ["closing the page with text not saved asks first; once saved it does not", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 3, "0000");
    await reload(page);
    expectEqual(page.dialogs.join(","), "beforeunload", "the dialogs with a draft");
    await page.click("#save");
    page.dialogs.length = 0;
    // Saved once the page marks nothing as unsaved any more.
    await page.waitForFunction(() => !document.title.startsWith("\u2022"), { timeout: 5000 });
    await reload(page);
    expectEqual(page.dialogs.join(","), "", "the dialogs once saved");
  }],

  ["a browser with no room left: the message says so, the text stays, marked as not kept", async ({ url }) => {
    const page = await open(url);
    await page.evaluate(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };
    });
    await typeAtLineEnd(page, 5, "4", { back: 1 });
    await page.click("#save");
    await page.waitForFunction(() => /not kept/.test(document.getElementById("message").textContent), { timeout: 5000 });
    expectMatch(await message(page), /^app2\.twc is not kept in this browser: the browser has no room left for this page's files: \d+ KB kept\. /,
      "the message");
    const kb = Number(/(\d+) KB kept/.exec(await message(page))[1]);
    expectEqual(kb, 0, "KB kept (nothing was kept before)");
    expectEqual(await editorText(page), App2Recoloured, "the editor");
    expectEqual(await tabLabel(page, "app2.twc"), "\u2022 app2.twc", "app2.twc's tab");
    expectEqual(await title(page), "\u2022 Tarn", "the page's title");
  }],
];

lib.runCases("the keeping tests", cases, { site, puppeteer, only: process.env.TARN_KEEP_ONLY, started: b => { browser = b; } });
