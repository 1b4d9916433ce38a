// The pictures of the page in docs/web.md, made from the built site in headless
// Chromium (make doc-pictures):
//   web-workshop.png  the desktop with the workshop on app2.twc, a finding under the editor
//   web-fonts.png     the fonts tab, the grid of fixed.fnt's "a" open
//   web-palette.png   the defpal.tcr tab, its palette view above the text
//   web-phone.png     the page on a phone: 390 x 844 CSS pixels at 3 device pixels each
// Each is the PNG Chromium writes, made smaller by optipng when it is installed.
//   node doc_pictures.js SITE_DIR NODE_MODULES OUT_DIR
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, modules, out] = process.argv.slice(2).map(p => path.resolve(p));
const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`no puppeteer-core in ${modules}: run make web-npm first`);
  process.exit(lib.Skipped);
}
process.env.TARN_BROWSER = "chromium";
const optipng = child.spawnSync("optipng", ["-v"]).status === 0;

// A page of its own, the desktop and the workshop up.
async function open(browser, url, viewport) {
  const context = await browser.createBrowserContext();
  const page = await lib.openDesktop(context, url, viewport);
  await page.evaluate(() => tarnWorkshop.ready);
  return page;
}

async function write(name, png) {
  const file = path.join(out, name);
  fs.writeFileSync(file, png);
  if (optipng) child.spawnSync("optipng", ["-quiet", "-o5", "-strip", "all", file]);
  console.log(`${file}: ${fs.statSync(file).size} bytes`);
}

// The side panel from the tabs down to `below` CSS pixels under the bottom of `last`, as a
// picture of its own, the mouse away from it.
async function sidePicture(page, last, below = 8) {
  await page.mouse.move(1, 1);
  const clip = await page.evaluate((last, below) => {
    const side = document.getElementById("side").getBoundingClientRect();
    const tabs = document.querySelector("#workshop .tabs").getBoundingClientRect();
    const end = document.querySelector(last).getBoundingClientRect();
    return { x: side.left, y: tabs.top - 8, width: side.width, height: end.bottom - tabs.top + 8 + below };
  }, last, below);
  return page.screenshot({ clip });
}

// Scrolls the side panel so that `selector`'s top stands `margin` CSS pixels below its top.
const scrollSideTo = (page, selector, margin) => page.evaluate((selector, margin) => {
  const side = document.getElementById("side");
  side.scrollTop += document.querySelector(selector).getBoundingClientRect().top - margin;
}, selector, margin);

const pictures = [
  ["web-workshop.png", async (browser, url) => {
    const page = await open(browser, url, { width: 1180, height: 800 });
    // The x offset made too large for its field: tarn-check's error, the desktop running on.
    await page.evaluate(() => {
      const view = tarnWorkshop.editor.view;
      view.focus();
      view.dispatch({ selection: { anchor: view.state.doc.line(3).to } });
    });
    await page.keyboard.type("0000");
    await page.waitForFunction(() => /error: /.test(document.getElementById("findings").textContent), { timeout: 10000 });
    await scrollSideTo(page, "#side h2", 4);
    // The arrow on the desktop beside the windows; the caret still.
    await page.evaluate(() => document.activeElement.blur());
    await page.mouse.move(...await lib.rasterToPage(page, 560, 420));
    await page.waitForFunction(() => tarn.shownPicture().data[4 * (640 * 422 + 561)] === 255, { timeout: 10000 });
    await lib.nextFrames(page);
    return page.screenshot();
  }],
  ["web-fonts.png", async (browser, url) => {
    const page = await open(browser, url, { width: 1600, height: 1400 });
    await page.click('#workshop .tabs button[data-file="fonts/"]');
    const glyph = '#font-editor section[data-font="fonts/fixed.fnt"] button.glyph[data-code="97"]';
    await page.waitForSelector(glyph);
    await page.click(glyph);
    await page.waitForSelector("#font-editor table.pixels td");
    await page.waitForSelector("#font-editor canvas.preview-picture[role=img]");
    await scrollSideTo(page, "#workshop .tabs", 8);
    return sidePicture(page, '#font-editor section[data-font="fonts/fixed.fnt"] table.glyphs');
  }],
  ["web-palette.png", async (browser, url) => {
    const page = await open(browser, url, { width: 1600, height: 1400 });
    await page.click('#workshop .tabs button[data-file="defpal.tcr"]');
    await page.waitForFunction(() => !document.getElementById("palette").hidden &&
      document.querySelectorAll("#palette input").length > 0, { timeout: 10000 });
    await scrollSideTo(page, "#workshop .tabs", 8);
    return sidePicture(page, "#palette", 80);  // and the first lines of the text
  }],
  ["web-phone.png", async (browser, url) => {
    // The page as it first opens on a phone: Fill, the Esc button.
    const page = await open(browser, url, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await lib.nextFrames(page);
    return page.screenshot();
  }, ["--force-device-scale-factor=3"]],
];

(async () => {
  const server = await lib.serve(site);
  const only = process.env.DOC_PICTURES;  // one picture's name, to make it alone
  for (const [name, make, args = []] of pictures) {
    if (only && name !== only) continue;
    const browser = await lib.launchBrowser(puppeteer, args);
    await write(name, await make(browser, server.url));
    await browser.close();
  }
  await server.close();
})().catch(error => {
  console.log(`the pictures could not be made: ${error.stack}`);
  process.exit(1);
});
