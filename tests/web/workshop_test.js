// The workshop beside the desktop in Chromium: edits in the editor against tarn-shot's
// pictures of the same files, tarn-check's findings as one types, a stop and its mark,
// bytes kept exactly, files in and out, kept across a reload, links. Each case in a
// browser context of its own, so that what one keeps is not another's.
//   node workshop_test.js SITE_DIR TARN_SHOT SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core is not installed.
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const lib = require("./lib.js");

const [site, shot, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");
const Arrow = lib.pointerShape(source);

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the workshop was not tested in a browser`);
  process.exit(lib.Skipped);
}

const shipped = name => fs.readFileSync(path.join(data, name), "latin1");
const App2 = shipped("app2.twc"), Info = shipped("info.twc"), Palette = shipped("defpal.tcr");
// The lines of app2.twc as the editor has them (ended at CR LF): 3 the x offset, 5 the colour.
const App2Recoloured = App2.replace(/\r\n0\r\nfixed\r\n$/, "\r\n4\r\nfixed\r\n");
const App2Broken = App2.replace(/\r\n4\r\n3\r\n/, "\r\n40000\r\n3\r\n");
const PaletteBluer = Palette.replace(/^(0,0,0\r\n)0,0,40\r\n/, "$10,0,20\r\n");
for (const [what, changed, from] of [["colour", App2Recoloured, App2], ["x offset", App2Broken, App2],
  ["colour 1", PaletteBluer, Palette]])
  if (changed === from) throw new Error(`the shipped data's ${what} is not where the test expects it`);

function expectSame(differ, what) {
  if (differ.length) throw new Error(`${what}: pixels differ (x, y): ${JSON.stringify(differ)}`);
}
function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}
const pause = ms => new Promise(done => setTimeout(done, ms));

let browser;
// The page with the desktop and the workshop up, in a context of its own (or the one given).
async function open(url, context) {
  context = context || await browser.createBrowserContext();
  const page = await lib.openDesktop(context, url);
  page.on("dialog", dialog => dialog.accept());
  await page.evaluate(() => tarnWorkshop.ready);
  page.context = context;
  return page;
}

async function showTab(page, name) {
  await page.click(`#workshop .tabs button[data-file="${name}"]`);
}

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

async function ctrlS(page) {
  await page.keyboard.down("Control");
  await page.keyboard.press("s");
  await page.keyboard.up("Control");
}

const read = (page, name) => page.evaluate(name => String.fromCharCode(...tarn.readFile(name)), name);
const folderOf = page => page.evaluate(() =>
  Object.fromEntries(tarn.listFiles().map(f => [f.name, String.fromCharCode(...f.bytes)])));
function shippedFolder() {
  const out = {};
  const walk = (dir, prefix) => {
    for (const name of fs.readdirSync(dir).sort()) {
      const full = path.join(dir, name);
      if (fs.statSync(full).isDirectory()) walk(full, `${prefix}${name}/`);
      else if (lib.onPage(prefix + name)) out[prefix + name] = fs.readFileSync(full, "latin1");
    }
  };
  walk(data, "");
  return out;
}
const sorted = folder => JSON.stringify(Object.keys(folder).sort().map(k => [k, folder[k]]));

async function expectPicture(page, files, what) {
  const dir = lib.dataCopy(data, files);
  expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, dir).png, { x: 0, y: 0, shape: Arrow }), what);
}

// Downloads the page offers, caught as bytes (a string of one character a byte).
async function catchDownloads(page) {
  await page.evaluate(() => {
    window.downloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download) return click.call(this);
      downloads.push(fetch(this.href).then(r => r.arrayBuffer())
        .then(b => ({ name: this.download, bytes: String.fromCharCode(...new Uint8Array(b)) })));
    };
  });
}
const downloaded = page => page.evaluate(() => Promise.all(downloads));

function scratchFile(name, bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-workshop-"));
  const file = path.join(dir, name);
  fs.writeFileSync(file, Buffer.from(bytes, "latin1"));
  return file;
}
async function openFiles(page, files) {
  const input = await page.$("#pick-files");
  await input.uploadFile(...files);
}
const message = page => page.evaluate(() => document.getElementById("message").textContent);

const cases = [
  ["an edit of app2.twc saved shows within two animation frames of its save", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 5, "4", { back: 1 });
    await page.click("#save");
    await lib.nextFrames(page);
    expectEqual(await read(page, "app2.twc"), App2Recoloured, "app2.twc as saved");
    await expectPicture(page, { "app2.twc": App2Recoloured }, "two frames after the save");
  }],

  ["a pause in typing saves a file that checks clean, and only then", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 5, "4", { back: 1 });
    await page.waitForFunction(want => String.fromCharCode(...tarn.readFile("app2.twc")) === want,
      { timeout: 5000 }, App2Recoloured);
    await typeAtLineEnd(page, 3, "0000");
    await pause(1500);
    expectEqual(await read(page, "app2.twc"), App2Recoloured, "app2.twc after a pause on a broken field");
  }],

  ["typing a broken field shows tarn-check's finding under the editor while the desktop runs on", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 3, "0000");
    await page.waitForFunction(() => /error: "Overflow"/.test(document.getElementById("findings").textContent),
      { timeout: 5000 });
    // What the tool says of the same folder, run in it.
    const dir = lib.dataCopy(data, { "app2.twc": App2Broken });
    const tool = child.spawnSync(path.join(path.dirname(shot), "tarn-check"), ["--quiet"], { cwd: dir, encoding: "latin1" });
    const want = tool.stdout.split("\n").filter(l => l.startsWith("app2.twc:"));
    const findings = await page.evaluate(() => [...document.querySelectorAll("#findings li")].map(l => l.textContent));
    expectEqual(findings.join("\n"), want.join("\n"), "the findings against tarn-check's");
    if (!/^app2\.twc:\d+:1: error: "Overflow" reading the x offset field/.test(findings[0]))
      throw new Error(`findings: ${JSON.stringify(findings)}`);
    expectEqual(await page.evaluate(() => tarn.state), "running", "the desktop");
    expectEqual(await page.evaluate(() => document.querySelectorAll(".cm-tarn-error-line").length), 1,
      "lines marked as errors");
  }],

  ["a broken file saved with Ctrl+S stops after its grace with its line marked; Start again after mending", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 3, "0000");
    await ctrlS(page);
    expectEqual(await read(page, "app2.twc"), App2Broken, "app2.twc as saved");
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
    const want = lib.tarnShot(shot, lib.dataCopy(data, { "app2.twc": App2Broken })).stderr;
    const got = await page.evaluate(() => tarn.consoleText() + tarn.placeLines().map(l => `${l}\n`).join(""));
    expectEqual(got, want, "console and place line");
    const place = want.trim().split("\n").pop();
    expectEqual(await page.evaluate(() => document.getElementById("file-place").textContent), place,
      "the place line beside the file");
    const marked = await page.evaluate(() => [...document.querySelectorAll("#editor .cm-tarn-fault-line")]
      .map(l => l.textContent).join("|"));
    expectEqual(marked, "40000", "the line marked");
    const at = await page.evaluate(() => document.querySelector("#editor .cm-tarn-at.cm-tarn-fault").textContent);
    expectEqual(at, "4", "the character marked");
    await typeAtLineEnd(page, 3, "", { back: 4 });
    await ctrlS(page);
    await page.click("#again");
    await page.waitForFunction(() => tarn.state === "running", { timeout: 5000 });
    await lib.nextFrames(page);
    await expectPicture(page, {}, "started again on the mended file");
    expectEqual(await page.evaluate(() => document.querySelectorAll("#editor .cm-tarn-fault-line").length), 0,
      "lines marked after starting again");
  }],

  ["one Start again shows however the desktop ends; window.tarn is the page's object", async ({ url }) => {
    const ends = [
      ["Esc", async page => {
        await page.focus("#stage canvas");
        await page.keyboard.press("Escape");
      }],
      ["a broken file saved", async page => {
        await typeAtLineEnd(page, 3, "0000");
        await ctrlS(page);
      }],
    ];
    for (const [how, end] of ends) {
      const page = await open(url);
      // The page's scripts are modules: no hook between them on window, and the
      // canvas does not stand in for the page's object.
      expectEqual(JSON.stringify(await page.evaluate(() => [window.tarn instanceof Element,
        typeof window.tarn.restart, "tarnFirstFolder" in window])), JSON.stringify([false, "function", false]),
        "window.tarn an element, its restart, a first-folder hook");
      await end(page);
      await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
      await lib.nextFrames(page);
      const shown = () => page.evaluate(() => [...document.querySelectorAll("button")]
        .filter(b => b.textContent.trim() === "Start again" && b.getClientRects().length > 0).map(b => b.id));
      expectEqual(JSON.stringify(await shown()), JSON.stringify(["again"]), `Start again shown after ${how}`);
      if (how !== "Esc") continue;  // the broken file would stop the next start too
      await page.click("#again");
      await page.waitForFunction(() => tarn.state === "running", { timeout: 5000 });
      expectEqual(JSON.stringify(await shown()), "[]", "Start again shown once started again");
    }
  }],

  ["info.twc edited round trip keeps its lone CRs and CR LF line ends byte for byte", async ({ url }) => {
    const page = await open(url);
    await showTab(page, "info.twc");
    // Six lines ended at CR LF (and none after them); the six lone CRs shown as marks.
    expectEqual(await page.evaluate(() => tarnWorkshop.editor.view.state.doc.lines), 7, "the editor's lines");
    expectEqual(await page.evaluate(() => document.querySelectorAll("#editor .cm-tarn-cr").length), 6,
      "the lone CRs marked");
    await typeAtLineEnd(page, 6, "s");
    await page.click("#save");
    expectEqual(await read(page, "info.twc"), Info.replace(/mssans\r\n$/, "mssanss\r\n"), "info.twc edited");
    await typeAtLineEnd(page, 6, "", { back: 1 });
    await page.click("#save");
    expectEqual(await read(page, "info.twc"), Info, "info.twc edited back");
  }],

  ["a palette saved starts the desktop again in its colours", async ({ url }) => {
    const page = await open(url);
    await showTab(page, "defpal.tcr");
    await typeAtLineEnd(page, 2, "20", { back: 2 });
    await ctrlS(page);
    await page.waitForFunction(() => tarn.state === "running" && tarn.firstPictureAt !== null, { timeout: 5000 });
    await pause(100);
    await lib.nextFrames(page);
    await expectPicture(page, { "defpal.tcr": PaletteBluer }, "after the palette's save");
  }],

  ["the fonts/ tab lists each font's name, size and whether it is one", async ({ url }) => {
    const page = await open(url);
    await showTab(page, "fonts/");
    const rows = await page.evaluate(() => [...document.querySelectorAll("#fonts tbody tr")]
      .map(r => [...r.cells].map(c => c.textContent).join(" ")));
    const want = fs.readdirSync(path.join(data, "fonts")).sort().filter(name => lib.onPage(`fonts/${name}`)).map(name => {
      const bytes = fs.readFileSync(path.join(data, "fonts", name));
      return `${name} ${bytes.length} ${bytes[0] === 0 && bytes[1] === 1 ? "yes" : "no: no font header"}`;
    });
    expectEqual(rows.join("\n"), want.join("\n"), "the fonts listed");
  }],

  ["a zip downloaded and opened again gives the same files byte for byte", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 5, "4", { back: 1 });
    await page.click("#save");
    const before = await folderOf(page);
    await catchDownloads(page);
    await page.click("#download");
    const [zip] = await downloaded(page);
    expectEqual(zip.name, "tarn-data.zip", "the download's name");
    // The click may return before its question is answered (Firefox): wait for the page's word.
    await page.evaluate(() => { document.getElementById("message").textContent = ""; });
    await page.click("#shipped");
    await page.waitForFunction(() => tarn.state === "running" && /shipped/.test(document.getElementById("message").textContent));
    expectEqual(sorted(await folderOf(page)), sorted(shippedFolder()), "the folder back at the shipped one");
    await openFiles(page, [scratchFile("tarn-data.zip", zip.bytes)]);
    await page.waitForFunction(() => /opened/.test(document.getElementById("message").textContent), { timeout: 5000 });
    expectEqual(sorted(await folderOf(page)), sorted(before), "the folder opened from the zip");
  }],

  ["an edit whose pause is still due is not carried into the shipped folder gone back to", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 5, "4", { back: 1 });
    // At once, within the editor's half-second pause.
    await page.click("#shipped");
    await page.waitForFunction(() => tarn.state === "running" && /shipped/.test(document.getElementById("message").textContent));
    await pause(1500);
    expectEqual(sorted(await folderOf(page)), sorted(shippedFolder()), "the folder after the pause was due");
    expectEqual(await page.evaluate(() => String.fromCharCode(...tarnWorkshop.editor.bytes())), App2,
      "the editor");
  }],

  ["a reload keeps the edits; \"Back to the shipped desktop\" restores data/", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 5, "4", { back: 1 });
    await page.click("#save");
    await page.evaluate(() => new Promise(done => setTimeout(done, 200)));
    await page.reload();
    await page.waitForFunction(() => tarn.state === "running" && tarn.firstPictureAt !== null, { timeout: 10000 });
    await page.evaluate(() => tarnWorkshop.ready);
    await lib.nextFrames(page);
    expectEqual(await read(page, "app2.twc"), App2Recoloured, "app2.twc after the reload");
    expectEqual(await page.evaluate(() => String.fromCharCode(...tarnWorkshop.editor.bytes())), App2Recoloured,
      "the editor after the reload");
    await expectPicture(page, { "app2.twc": App2Recoloured }, "after the reload");
    await page.click("#shipped");
    await page.waitForFunction(() => tarn.state === "running" && /shipped/.test(document.getElementById("message").textContent));
    expectEqual(sorted(await folderOf(page)), sorted(shippedFolder()), "the folder after going back");
    await page.reload();
    await page.waitForFunction(() => tarn.state === "running", { timeout: 10000 });
    expectEqual(sorted(await folderOf(page)), sorted(shippedFolder()), "the folder after going back and a reload");
  }],

  ["a non-zip, an oversized file and a bad name each get a message and change nothing", async ({ url }) => {
    const page = await open(url);
    const before = sorted(await folderOf(page));
    const bad = [
      ["not-a-zip.zip", "these bytes are no zip", /zip/],
      ["big.twc", "x".repeat(1024 * 1024 + 1), /1 MB|too large|over/i],
      ["a+b.twc", "Text\r\n", /name|\+/],
    ];
    for (const [name, bytes, says] of bad) {
      await page.evaluate(() => { document.getElementById("message").textContent = ""; });
      await openFiles(page, [scratchFile(name, bytes)]);
      await page.waitForFunction(() => document.getElementById("message").textContent !== "", { timeout: 5000 });
      const text = await message(page);
      if (!/^Nothing was changed: /.test(text) || !says.test(text)) throw new Error(`${name}: message ${JSON.stringify(text)}`);
      expectEqual(sorted(await folderOf(page)), before, `the folder after ${name}`);
      expectEqual(await page.evaluate(() => tarn.state), "running", `the desktop after ${name}`);
    }
  }],

  ["a folder without a palette is refused with a message and changes nothing", async ({ url }) => {
    const page = await open(url);
    const before = sorted(await folderOf(page));
    // A zip of the shipped folder with defpal.tcr left out, made by the page's own zip maker.
    const zip = await page.evaluate(() => {
      const files = new Map(tarn.listFiles().filter(f => f.name !== "defpal.tcr").map(f => [f.name, f.bytes]));
      return String.fromCharCode(...TarnWorkshop.makeZip(files));
    });
    await page.evaluate(() => { document.getElementById("message").textContent = ""; });
    await openFiles(page, [scratchFile("no-palette.zip", zip)]);
    await page.waitForFunction(() => document.getElementById("message").textContent !== "", { timeout: 5000 });
    const text = await message(page);
    if (!/^Nothing was changed: .*no palette \(defpal\.tcr\)/.test(text)) throw new Error(`message ${JSON.stringify(text)}`);
    expectEqual(sorted(await folderOf(page)), before, "the folder after the zip without a palette");
    expectEqual(await page.evaluate(() => tarn.state), "running", "the desktop");
    await expectPicture(page, {}, "the desktop after the zip without a palette");
  }],

  ["a folder too big for a link (over 16 KB compressed) gets a message and no link", async ({ url }) => {
    const page = await open(url);
    // 20 KB that do not compress (a fixed xorshift sequence), brought in beside the rest.
    let seed = 2463534242;
    const noise = Array.from({ length: 20 * 1024 }, () => {
      seed ^= seed << 13; seed >>>= 0;
      seed ^= seed >>> 17;
      seed ^= seed << 5; seed >>>= 0;
      return String.fromCharCode(seed & 255);
    }).join("");
    await openFiles(page, [scratchFile("noise.bin", noise)]);
    await page.waitForFunction(() => /Brought in: noise\.bin/.test(document.getElementById("message").textContent),
      { timeout: 5000 });
    await page.click("#share");
    const text = await message(page);
    if (!/^No link: the folder is too big for a link: \d+\.\d KB compressed, over 16\.0 KB/.test(text))
      throw new Error(`message ${JSON.stringify(text)}`);
    expectEqual(await page.evaluate(() => document.getElementById("link").hidden), true, "the link field hidden");
  }],

  ["a shared link opens the same picture as the folder it was made from", async ({ url }) => {
    const page = await open(url);
    await typeAtLineEnd(page, 5, "4", { back: 1 });
    await page.click("#save");
    await page.click("#share");
    const link = await page.evaluate(() => document.getElementById("link").value);
    if (!link.startsWith(`${url}#data=`)) throw new Error(`link ${JSON.stringify(link)}`);
    const other = await open(link);
    expectEqual(await read(other, "app2.twc"), App2Recoloured, "app2.twc from the link");
    expectEqual(sorted(await folderOf(other)), sorted(await folderOf(page)), "the folder from the link");
    await expectPicture(other, { "app2.twc": App2Recoloured }, "the page the link opened");
  }],
];

lib.runCases("the workshop tests", cases, { site, puppeteer, only: process.env.TARN_WORKSHOP_ONLY, started: b => { browser = b; } });
