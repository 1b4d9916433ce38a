// The page in Chromium: its pictures against tarn-shot's of the same data and
// input, the report and the shutdown in the console panel, keys left to the
// browser, sharpness at every device pixel ratio, and the one-file page.
//   node browser_test.js SITE_DIR ONE_FILE_PAGE TARN_SHOT SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core is not installed.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, oneFile, shot, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");
const Arrow = lib.pointerShape(source);

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: \`npm ci\` could not install it ` +
    "(is the npm registry reachable?), so the page was not tested in a browser");
  process.exit(lib.Skipped);
}

// A drag of window 1 by its title bar, as tarn-shot's script says it.
const DragScript = ["move 60 55", "down", "move 160 255", "up"];
// app2.twc as shipped but in another colour: the same glyphs over the old ones.
const app2 = fs.readFileSync(path.join(data, "app2.twc"), "latin1");
const App2Recoloured = app2.replace(/\r\n0\r\n(\w+)\r\n?$/, "\r\n4\r\n$1\r\n");
if (App2Recoloured === app2) throw new Error("app2.twc's colour field is not where the test expects it");

function expectSame(differ, what) {
  if (differ.length) throw new Error(`${what}: pixels differ (x, y): ${JSON.stringify(differ)}`);
}

function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

async function drag(page, how) {
  const at = (x, y) => lib.rasterToPage(page, x, y);
  if (how === "touch") {
    await page.touchscreen.touchStart(...await at(60, 55));
    await page.touchscreen.touchMove(...await at(160, 255));
    await page.touchscreen.touchEnd();
  } else {
    await page.mouse.move(...await at(60, 55));
    await page.mouse.down();
    await page.mouse.move(...await at(160, 255));
    await page.mouse.up();
  }
  await lib.nextFrames(page);
}

const cases = [
  ["the first picture is tarn-shot's but for the arrow", async ({ url }) => {
    const page = await open(url);
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, data).png, { x: 0, y: 0, shape: Arrow }),
      "first picture");
  }],

  ["a drag of window 1 with the mouse is tarn-shot's with the same input", async ({ url }) => {
    const page = await open(url);
    await drag(page, "mouse");
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, data, DragScript).png,
      { x: 160, y: 255, shape: Arrow }), "after the drag");
  }],

  ["a drag of window 1 with a finger is tarn-shot's with the same input", async ({ url }) => {
    const page = await open(url, { hasTouch: true });
    await drag(page, "touch");
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, data, DragScript).png,
      { x: 160, y: 255, shape: Arrow }), "after the drag");
  }],

  ["a drag let go beyond the canvas still drops the window", async ({ url }) => {
    const page = await open(url);
    const at = (x, y) => lib.rasterToPage(page, x, y);
    await page.mouse.move(...await at(60, 55));
    await page.mouse.down();
    await page.mouse.move(...await at(900, 255));  // over the console panel
    await page.mouse.up();
    await lib.nextFrames(page);
    const script = ["move 60 55", "down", "move 900 255", "up"];
    // The arrow stops at the right edge of its range there, as on Wayland.
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, data, script).png,
      { x: 639, y: 255, shape: Arrow }), "after the drop");
  }],

  ["a file the page writes shows in the next pass", async ({ url }) => {
    const page = await open(url);
    await page.evaluate(text => tarn.writeFile("app2.twc", text), App2Recoloured);
    await page.waitForFunction(() => new Promise(done => setTimeout(() => done(true), 100)));
    await lib.nextFrames(page);
    const dir = lib.dataCopy(data, { "app2.twc": App2Recoloured });
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, dir).png, { x: 0, y: 0, shape: Arrow }),
      "after the save");
  }],

  ["a file broken in the page shows the report byte for byte after its grace", async ({ url }) => {
    const page = await open(url);
    const broken = "Text\r\n\"broken\"\r\n40000\r\n2\r\n0\r\nfixed\r\n";
    await page.evaluate(text => tarn.writeFile("app2.twc", text), broken);
    await lib.nextFrames(page);
    // Within its grace the file may be in the middle of a save: the desktop runs on.
    expectEqual(await page.evaluate(() => tarn.state), "running", "state right after the save");
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
    const want = lib.tarnShot(shot, lib.dataCopy(data, { "app2.twc": broken })).stderr;
    const got = await page.evaluate(() => tarn.consoleText() + tarn.placeLines().map(l => `${l}\n`).join(""));
    expectEqual(got, want, "console and place line");
    if (!/\r\nOverflow in module TARN040  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n/.test(got))
      throw new Error(`no report in ${JSON.stringify(got)}`);
    const shown = await page.evaluate(() => document.getElementById("place").textContent);
    expectEqual(shown, "tarn: app2.twc:3:1: reading the x offset: Overflow", "the place line beside the console");
  }],

  ["a lasting fault in the \"Files\" label's font stops at the label, as tarn-shot shows it", async ({ url }) => {
    const page = await open(url);
    const broken = "\0\x01";  // a font of two bytes: its record table cut away
    await page.evaluate(text => { tarn.writeFile("fonts/mssans.fnt", text); return tarn.restart(); }, broken);
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
    await lib.nextFrames(page);
    const want = lib.tarnShot(shot, lib.dataCopy(data, { "fonts/mssans.fnt": broken }));
    expectEqual(await page.evaluate(() => tarn.consoleText() + tarn.placeLines().map(l => `${l}\n`).join("")),
      want.stderr, "console and place line against tarn-shot's");
    expectSame(await lib.canvasAgainstPng(page, want.png, null), "the picture under the report");
  }],

  ["Esc gives the dither and \"Shutdown complete.\", and the page starts again on its files", async ({ url }) => {
    const page = await open(url);
    await page.focus("#stage canvas");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
    await lib.nextFrames(page);
    // The first pass drew window 2's text; Esc comes in the next.
    const end = lib.tarnShot(shot, data, ["pass 1", "key esc"]);
    expectSame(await lib.canvasAgainstPng(page, end.png, null), "after Esc");
    expectEqual(await page.evaluate(() => tarn.consoleText()),
      "Tarn 0.4a BETA BETA\r\nLoading...\r\nShutdown complete.\r\n", "console");
    expectEqual(await page.evaluate(() => tarn.consoleText()), end.stderr, "console against tarn-shot's");
    // Start again, on the files as they stand.
    await page.evaluate(text => tarn.writeFile("app2.twc", text), App2Recoloured);
    await page.click("#again");
    await page.waitForFunction(() => tarn.state === "running", { timeout: 5000 });
    await lib.nextFrames(page);
    const dir = lib.dataCopy(data, { "app2.twc": App2Recoloured });
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, dir).png, { x: 0, y: 0, shape: Arrow }),
      "after starting again");
    expectEqual(await page.evaluate(() => tarn.consoleText()), "Tarn 0.4a BETA BETA\r\nLoading...\r\n",
      "console after starting again");
  }],

  ["the browser's own shortcuts reach it; keys that would move the page do not", async ({ url }) => {
    const page = await open(url);
    await page.focus("#stage canvas");
    await page.evaluate(() => {
      window.prevented = [];
      window.addEventListener("keydown", e => prevented.push(`${e.key}:${e.defaultPrevented}`));
    });
    const keys = [["F5"], ["F11"], ["F12"], ["Control", "r"], ["Control", "w"], ["Alt", "f"], ["Tab"],
      ["a"], ["ArrowDown"], [" "], ["PageDown"]];
    for (const combo of keys) {
      for (const k of combo) await page.keyboard.down(k);
      for (const k of combo.slice().reverse()) await page.keyboard.up(k);
      await page.focus("#stage canvas");
    }
    const got = (await page.evaluate(() => prevented)).filter(p => !/^(Control|Alt):/.test(p));
    expectEqual(got.join(" "), "F5:false F11:false F12:false r:false w:false f:false Tab:false " +
      "a:true ArrowDown:true  :true PageDown:true", "default prevented");
  }],

  ["an idle page draws nothing", async ({ url }) => {
    const page = await open(url);
    const draws = await page.evaluate(() => new Promise(done => {
      let count = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) { count++; return put.apply(this, args); };
      // Over a safety pass or two: they read both files and draw the same text again.
      setTimeout(() => done(count), 2500);
    }));
    expectEqual(draws, 0, "pictures put on the canvas while idle");
  }],

  ["in Sharp every raster pixel is a whole block of device pixels at each device pixel ratio", async ({ url }) => {
    for (const ratio of [1, 1.25, 1.5, 2]) {
      for (const [width, height] of [[1100, 600], [1437, 1013]]) {
        // The screen's own ratio, as a display set to it gives it (an emulated one
        // leaves the device pixel sizes the page is told unscaled).
        const screen = await lib.launchBrowser(puppeteer,
          [`--force-device-scale-factor=${ratio}`, `--window-size=${width},${height}`], { defaultViewport: null });
        const page = await lib.openDesktop(screen, url, null);
        // Where Sharp leaves the picture under 60 % of the stage's width (1437 x 1013
        // at 1), the page's own default is Fill.
        await page.evaluate(() => { tarn.scaling = "sharp"; });
        await lib.nextFrames(page);
        const png = (await page.screenshot({ encoding: "base64" }));
        const problem = await page.evaluate(async (png, ratio) => {
          const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
          const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
            { colorSpaceConversion: "none", premultiplyAlpha: "none" });
          const off = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
          off.drawImage(bitmap, 0, 0);
          const screen = off.getImageData(0, 0, bitmap.width, bitmap.height);
          const raster = tarn.shownPicture().data;
          const box = tarn.pictureBox();
          const left = box.left * ratio, top = box.top * ratio, k = box.width * ratio / 640;
          if (Math.abs(left - Math.round(left)) > 0.01 || Math.abs(top - Math.round(top)) > 0.01 ||
              Math.abs(k - Math.round(k)) > 0.001 || Math.abs(box.height * ratio - 480 * k) > 0.01)
            return `picture at ${left}, ${top}, ${k} device pixels a raster pixel`;
          const stage = document.getElementById("stage").getBoundingClientRect();
          const room = Math.floor(Math.min(stage.width * ratio / 640, stage.height * ratio / 480));
          if (Math.round(k) !== room) return `factor ${k}, the stage has room for ${room}`;
          const x0 = Math.round(left), y0 = Math.round(top), f = Math.round(k);
          for (let y = 0; y < 480 * f; y++) {
            for (let x = 0; x < 640 * f; x++) {
              const s = 4 * ((y0 + y) * screen.width + x0 + x), r = 4 * (640 * Math.floor(y / f) + Math.floor(x / f));
              if (screen.data[s] !== raster[r] || screen.data[s + 1] !== raster[r + 1] || screen.data[s + 2] !== raster[r + 2])
                return `device pixel (${x0 + x}, ${y0 + y}) is not raster pixel (${Math.floor(x / f)}, ${Math.floor(y / f)})`;
            }
          }
          return null;
        }, png, ratio);
        await screen.close();
        if (problem) throw new Error(`at ratio ${ratio}, ${width} x ${height}: ${problem}`);
      }
    }
  }],

  ["the full-screen button and Alt+Enter switch full screen, the picture centred there", async ({ url }) => {
    const page = await open(url);
    await page.click("#fullscreen");
    await page.waitForFunction(() => document.fullscreenElement === document.getElementById("stage"));
    await lib.nextFrames(page);
    const centred = await page.evaluate(() => {
      const box = tarn.pictureBox(), room = document.getElementById("stage").getBoundingClientRect();
      return [box.left - room.left === Math.floor((room.width - box.width) / 2),
        box.top - room.top === Math.floor((room.height - box.height) / 2),
        document.activeElement === document.querySelector("#stage canvas")];
    });
    expectEqual(centred.join(" "), "true true true", "centred in full screen, the canvas focused");
    await page.keyboard.down("Alt");
    await page.keyboard.press("Enter");
    await page.keyboard.up("Alt");
    await page.waitForFunction(() => document.fullscreenElement === null);
    expectEqual(await page.evaluate(() => tarn.state), "running", "state after Alt+Enter");
  }],

  ["the one-file page from file:// shows the same picture", async () => {
    const page = await open(`file://${oneFile}`);
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, data).png, { x: 0, y: 0, shape: Arrow }),
      "first picture of the one-file page");
    // Its one module alone: window.tarn is the page's, one Start again once it ends.
    expectEqual(JSON.stringify(await page.evaluate(() => [window.tarn instanceof Element,
      typeof window.tarn.restart, "tarnFirstFolder" in window])), JSON.stringify([false, "function", false]),
      "window.tarn an element, its restart, a first-folder hook");
    await page.focus("#stage canvas");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
    expectEqual(JSON.stringify(await page.evaluate(() => [...document.querySelectorAll("button")]
      .filter(b => b.textContent.trim() === "Start again" && b.getClientRects().length > 0).map(b => b.id))),
    JSON.stringify(["again"]), "Start again shown after Esc");
  }],
];

let browser;
async function open(url, viewport = {}) {
  const page = await lib.openDesktop(browser, url, { width: 1100, height: 600, ...viewport });
  return page;
}

(async () => {
  const server = await lib.serve(site);
  browser = await lib.launchBrowser(puppeteer);
  let failed = 0, passed = 0;
  for (const [name, body] of cases) {
    const pagesBefore = new Set(await browser.pages());
    try {
      await body({ url: server.url });
      const problems = (await browser.pages()).flatMap(p => p.problems || []);
      if (problems.length) throw new Error(`the page reported: ${problems.join("; ")}`);
      console.log(`ok - ${name}`);
      passed++;
    } catch (error) {
      console.log(`not ok - ${name}\n  ${error.message.replace(/\n/g, "\n  ")}`);
      failed++;
    }
    for (const page of await browser.pages()) if (!pagesBefore.has(page)) await page.close();
  }
  await browser.close();
  await server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch(error => {
  console.log(`not ok - the browser tests could not run: ${error.stack}`);
  process.exit(1);
});
