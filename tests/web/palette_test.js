// The palette view on the defpal.tcr tab: a colour picked, a slider moved by the
// keyboard and a number typed rewrite only their fields, byte for byte, and the
// desktop starts again in the colours tarn-shot draws of the same folder; a field
// written as 70 shows as the desktop takes it and stays as written; a palette the
// desktop refuses is shown with its field and reason and is never written.
//   node palette_test.js SITE_DIR TARN_SHOT SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core is not installed.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const lib = require("./lib.js");

const [site, shot, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");
const Arrow = lib.pointerShape(source);

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the palette view was not tested in a browser`);
  process.exit(lib.Skipped);
}

const Palette = fs.readFileSync(path.join(data, "defpal.tcr"), "latin1");
// Each change to the shipped palette the cases make, and what it must leave.
const Orange = Palette.replace("\r\n0,32,32\r\n", "\r\n63,32,0\r\n");        // colour 14 picked as #ff8000
const Darker = Palette.replace(/^(0,0,0\r\n)0,0,40\r\n/, "$10,0,38\r\n");     // colour 1's blue, two steps down
const Wrapped = Palette.replace("\r\n16,6,6\r\n", "\r\n70, 6 ,6\r\n");         // colour 2's red written as 70
const WrappedGreener = Wrapped.replace("\r\n70, 6 ,6\r\n", "\r\n70, 50 ,6\r\n");
const Refused = Palette.replace("\r\n16,6,6\r\n", "\r\n16,6,6.5%\r\n");
for (const [what, changed, from] of [["colour 14", Orange, Palette], ["colour 1", Darker, Palette],
  ["colour 2", Wrapped, Palette], ["colour 2's green", WrappedGreener, Wrapped], ["colour 2's blue", Refused, Palette]])
  if (changed === from) throw new Error(`the shipped palette's ${what} is not where the test expects it`);

function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

let browser;
async function open(url) {
  const page = await lib.openWorkshop(browser, url);
  await page.click('#workshop .tabs button[data-file="defpal.tcr"]');
  return page;
}

// The page on a palette of its own, brought in as a file from the computer.
async function openWith(url, palette) {
  const page = await open(url);
  const dir = lib.tempFolder("palette-");
  fs.writeFileSync(path.join(dir, "defpal.tcr"), Buffer.from(palette, "latin1"));
  await (await page.$("#pick-files")).uploadFile(path.join(dir, "defpal.tcr"));
  await page.waitForFunction(() => /Brought in: defpal\.tcr/.test(document.getElementById("message").textContent),
    { timeout: 5000 });
  fs.rmSync(dir, { recursive: true, force: true });
  return page;
}

const read = page => page.evaluate(() => String.fromCharCode(...tarn.readFile("defpal.tcr")));

// Counts the desktop's starts from now on.
const countStarts = page => page.evaluate(() => {
  window.starts = 0;
  tarn.events.addEventListener("started", () => window.starts++);
});

// defpal.tcr saved as want, the desktop started again on it, and its picture that of
// tarn-shot on the same folder.
async function expectSaved(page, want, what) {
  // Looked at only while a desktop runs: between two there are no files to read.
  await page.waitForFunction(want => tarn.state === "running" && String.fromCharCode(...tarn.readFile("defpal.tcr")) === want,
    { timeout: 5000 }, want).catch(async () => expectEqual(await read(page), want, `${what}: defpal.tcr`));
  await page.waitForFunction(() => window.starts > 0 && tarn.state === "running", { timeout: 5000 });
  await lib.nextFrames(page);
  const dir = lib.dataCopy(data, { "defpal.tcr": want });
  const differ = await lib.canvasAgainstPng(page, lib.tarnShot(shot, dir).png, { x: 0, y: 0, shape: Arrow });
  fs.rmSync(dir, { recursive: true, force: true });
  if (differ.length) throw new Error(`${what}: pixels differ (x, y): ${JSON.stringify(differ)}`);
}

async function selectAll(page, selector) {
  await page.focus(selector);
  await page.$eval(selector, e => e.select());
}

const swatch = (page, k) => page.evaluate(k => getComputedStyle(document.querySelectorAll(".palette-swatch")[k]).backgroundColor, k);
const valueOf = (page, id) => page.$eval(`#${id}`, e => e.value);

const cases = [
  ["a colour picked rounds to 0..63 and rewrites only the fields it changed", async ({ url }) => {
    const page = await open(url);
    await countStarts(page);
    await page.$eval("#palette-14", picker => {
      picker.value = "#ff8000";
      picker.dispatchEvent(new Event("input", { bubbles: true }));
      picker.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await expectSaved(page, Orange, "colour 14 picked");
    expectEqual(await swatch(page, 14), "rgb(255, 130, 0)", "colour 14's swatch");
    expectEqual([await valueOf(page, "palette-14-red"), await valueOf(page, "palette-14-green"),
      await valueOf(page, "palette-14-blue")].join(","), "63,32,0", "colour 14's fields");
  }],

  ["a slider moved by the keyboard, found by its label", async ({ url }) => {
    const page = await open(url);
    const label = await page.$eval('label[for="palette-1-blue-slider"]', l => l.textContent);
    expectEqual(label, "colour 1 blue, slider", "the slider's label");
    await countStarts(page);
    await page.focus("#palette-1-blue-slider");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    expectEqual(await page.evaluate(() => document.activeElement.id), "palette-1-blue-slider", "the focus");
    await expectSaved(page, Darker, "colour 1's blue down two");
    expectEqual(await valueOf(page, "palette-1-blue"), "38", "colour 1's blue field");
    // Each change was an edit of the text: the editor's undo takes them back.
    await page.evaluate(() => tarnWorkshop.editor.view.focus());
    for (let i = 0; i < 2 && await page.$eval("#palette-1-blue", e => e.value) !== "40"; i++) {
      await page.keyboard.down("Control");
      await page.keyboard.press("z");
      await page.keyboard.up("Control");
    }
    expectEqual(await page.evaluate(() => String.fromCharCode(...tarnWorkshop.editor.bytes())), Palette, "the text undone");
    expectEqual(await valueOf(page, "palette-1-blue"), "40", "colour 1's blue field undone");
  }],

  ["a field written as 70 shows as the desktop takes it and stays as written when its colour changes", async ({ url }) => {
    const page = await openWith(url, Wrapped);
    expectEqual(await valueOf(page, "palette-2-red"), "70", "colour 2's red field");
    expectEqual(await valueOf(page, "palette-2-red-slider"), "6", "colour 2's red slider");
    expectEqual(await swatch(page, 2), "rgb(24, 24, 24)", "colour 2's swatch");
    await countStarts(page);
    await selectAll(page, "#palette-2-green");
    await page.keyboard.type("50");
    await page.keyboard.press("Tab");
    await expectSaved(page, WrappedGreener, "colour 2's green typed");
    expectEqual(await valueOf(page, "palette-2-red"), "70", "colour 2's red field after the save");
  }],

  ["a number outside 0..63 typed is refused with a sentence and changes nothing", async ({ url }) => {
    const page = await open(url);
    await selectAll(page, "#palette-3-red");
    await page.keyboard.type("64");
    await page.keyboard.press("Tab");
    const said = await page.$eval(".palette-status", e => e.textContent);
    expectEqual(said, 'colour 3 red: "64" is not a component, a whole number from 0 to 63. defpal.tcr is left as it was.',
      "what the view says");
    expectEqual(await valueOf(page, "palette-3-red"), "32", "colour 3's red field");
    expectEqual(await page.evaluate(() => tarnWorkshop.drafts.has("defpal.tcr")), false, "a draft of defpal.tcr");
    expectEqual(await read(page), Palette, "defpal.tcr");
  }],

  ["a check answered while a number is typed leaves the typing as it stands", async ({ url }) => {
    const page = await open(url);
    await selectAll(page, "#palette-3-red");
    await page.keyboard.type("64");
    // tarn-check's answer for the same bytes, as it comes in while one types.
    await page.evaluate(() => tarnWorkshop.palette.checked([]));
    expectEqual(await valueOf(page, "palette-3-red"), "64", "colour 3's red field while typed");
    await page.keyboard.press("Tab");
    expectEqual(await page.$eval(".palette-status", e => e.textContent),
      'colour 3 red: "64" is not a component, a whole number from 0 to 63. defpal.tcr is left as it was.',
      "what the view says");
    expectEqual(await read(page), Palette, "defpal.tcr");
  }],

  ["a palette the desktop refuses is shown with its field and reason, and never written", async ({ url }) => {
    const page = await openWith(url, Refused);
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
    const problem = await page.$eval(".palette-problem", e => e.textContent);
    expectEqual(problem.replace(/\. The palette view.*/, ""),
      'defpal.tcr:3:6: "Type mismatch" reading the blue of colour 2 (field 9 of 48): the desktop stops at start-up',
      "the view's reason");
    // tarn-check's own finding says the same, in the list under the buttons.
    await page.waitForFunction(() => [...document.querySelectorAll("#findings .error")]
      .some(e => e.textContent.includes('defpal.tcr:3:6: error: "Type mismatch" reading the blue of colour 2')),
    { timeout: 10000 });
    expectEqual(await page.$eval("#palette-2-green-slider", e => e.disabled), true, "a slider of the refused palette");
    // Even an input forced past its disabling writes nothing.
    await page.$eval("#palette-0-red-slider", slider => {
      slider.disabled = false;
      slider.value = "9";
      slider.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await new Promise(done => setTimeout(done, 800));
    expectEqual(await read(page), Refused, "defpal.tcr");
    expectEqual(await page.evaluate(() => tarnWorkshop.drafts.has("defpal.tcr")), false, "a draft of defpal.tcr");
  }],
];

lib.runCases("the palette view's tests", cases, { site, puppeteer, started: b => { browser = b; } });
