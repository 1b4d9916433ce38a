// The page for a phone and for anyone: Sharp or Fill, the Esc button a finger gets,
// the light scheme. A phone (390 x 844 CSS pixels, 3 device pixels to one) gets
// Fill across its width with every device pixel the raster pixel nearest it, a
// finger still drags as tarn-shot's same input shows, a drag's pictures on the
// screen stay whole blocks or nearest pixels, the choices survive a reload,
// and the scheme changes the page around the picture, never the picture.
//   node scale_test.js SITE_DIR TARN_SHOT SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core is not installed.
"use strict";
const path = require("node:path");
const lib = require("./lib.js");

const [site, shot, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");
const Arrow = lib.pointerShape(source);

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: \`npm ci\` could not install it ` +
    "(is the npm registry reachable?), so the page was not tested in a browser");
  process.exit(lib.Skipped);
}

const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const Desk = { width: 1100, height: 600 };
// Firefox's own word for a touch screen's pointer: coarse, no hover (Chromium's
// comes with the touch the viewport emulates).
const CoarsePrefs = { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1 };

function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

function expectSame(differ, what) {
  if (differ.length) throw new Error(`${what}: pixels differ (x, y): ${JSON.stringify(differ)}`);
}

// Every device pixel of the picture on the screen against the raster pixel nearest
// its centre (or the one beside it, where that centre falls within a hair of the
// edge between two): null, or the first pixel that is neither. A smoothed picture
// has blends at every edge between colours; a misplaced one the wrong raster pixel.
async function nearestProblem(page) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async png => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
      { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const ratio = devicePixelRatio;
    if (bitmap.width !== Math.round(innerWidth * ratio)) return `a screenshot ${bitmap.width} wide at ratio ${ratio}`;
    const off = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    off.drawImage(bitmap, 0, 0);
    const screen = off.getImageData(0, 0, bitmap.width, bitmap.height);
    const raster = tarn.shownPicture().data;
    const box = tarn.pictureBox();
    const [x0, y0, w, h] = [box.left, box.top, box.width, box.height].map(v => v * ratio);
    if ([x0, y0, w, h].some(v => Math.abs(v - Math.round(v)) > 0.01)) return `picture at ${x0}, ${y0}, ${w} x ${h} device pixels`;
    const near = (d, size, count) => {
      const s = (d + 0.5) * count / size, n = Math.floor(s), out = [n];
      if (s - n < 0.02 && n > 0) out.push(n - 1);
      if (s - n > 0.98 && n < count - 1) out.push(n + 1);
      return out;
    };
    const W = Math.round(w), H = Math.round(h), X = Math.round(x0), Y = Math.round(y0);
    for (let y = 0; y < H; y++) {
      const rows = near(y, H, 480);
      for (let x = 0; x < W; x++) {
        const s = 4 * ((Y + y) * screen.width + X + x);
        const match = rows.some(r => near(x, W, 640).some(c => {
          const i = 4 * (640 * r + c);
          return screen.data[s] === raster[i] && screen.data[s + 1] === raster[i + 1] && screen.data[s + 2] === raster[i + 2];
        }));
        if (!match) return `device pixel (${X + x}, ${Y + y}) is none of raster pixels ${near(x, W, 640)} x ${rows}`;
      }
    }
    return null;
  }, png);
}

// The place of raster pixel (x, y), moved by a pixel or so to one a whole CSS pixel
// lands in (a touch comes in whole CSS pixels, and in Fill on a phone a CSS pixel
// spans more than one raster pixel): [rasterX, rasterY, pageX, pageY].
async function wholePlace(page, x, y) {
  const box = await page.evaluate(() => tarn.pictureBox());
  const onAxis = (v, start, size, count) => {
    const c = Math.round(start + (v + 0.5) * size / count);
    return [Math.floor((c - start) * count / size), c];
  };
  const [rx, px] = onAxis(x, box.left, box.width, 640), [ry, py] = onAxis(y, box.top, box.height, 480);
  return [rx, ry, px, py];
}

const shownAt = page => page.evaluate(() => ({ scaling: tarn.scaling, fill: document.getElementById("fill").checked,
  box: tarn.pictureBox(), width: document.getElementById("stage").getBoundingClientRect().width }));

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => window.tarn && tarn.state === "running" && tarn.firstPictureAt !== null,
    { timeout: 10000 });
  await lib.nextFrames(page);
}

// A fresh page of its own (nothing kept from another case) in the phone's browser,
// or on the desk in the main one.
async function open(where, url) {
  const context = await (where === Phone ? phone : browser).createBrowserContext();
  contexts.push(context);
  return lib.openDesktop(context, url, where);
}

const cases = [
  ["a phone gets Fill across its width, each device pixel the raster pixel nearest it", async ({ url }) => {
    const page = await open(Phone, url);
    const at = await shownAt(page);
    expectEqual(`${at.scaling} ${at.fill}`, "fill true", "scaling and the switch");
    expectEqual(`${at.box.left} ${at.box.width}`, `0 ${at.width}`, "the picture's left and width against the stage's");
    expectEqual(at.width, 390, "the stage's width");
    const problem = await nearestProblem(page);
    if (problem) throw new Error(problem);
  }],

  ["Fill chosen on the desk fills the stage, nearest too; Sharp there is the default", async ({ url }) => {
    const page = await open(Desk, url);
    expectEqual(`${(await shownAt(page)).scaling} ${(await shownAt(page)).box.width}`, "sharp 640", "the desk's default");
    await page.click("label:has(#fill)");
    await lib.nextFrames(page);
    const at = await shownAt(page);
    expectEqual(`${at.scaling} ${at.box.width}`, `fill ${Math.min(at.width, 800)}`, "Fill on the desk");
    const problem = await nearestProblem(page);
    if (problem) throw new Error(problem);
  }],

  ["a finger's drag in Fill moves window 1 as tarn-shot's same input shows", async ({ url }) => {
    const page = await open(Phone, url);
    const [x0, y0, px0, py0] = await wholePlace(page, 60, 55);
    const [x1, y1, px1, py1] = await wholePlace(page, 160, 255);
    await page.touchscreen.touchStart(px0, py0);
    await page.touchscreen.touchMove(px1, py1);
    await page.touchscreen.touchEnd();
    await lib.nextFrames(page);
    const script = [`move ${x0} ${y0}`, "down", `move ${x1} ${y1}`, "up"];
    expectSame(await lib.canvasAgainstPng(page, lib.tarnShot(shot, data, script).png,
      { x: x1, y: y1, shape: Arrow }), `after the drag (${script.join(", ")})`);
  }],

  // Each move of a drag puts only the box it changed on the canvas.
  ["a drag's boxes leave every device pixel the raster pixel nearest it, in Sharp and in Fill", async ({ url }) => {
    const page = await open(Desk, url);
    for (const how of ["sharp", "fill"]) {
      await page.evaluate(how => { tarn.scaling = how; }, how);
      await lib.nextFrames(page);
      const [x0, y0] = await lib.rasterToPage(page, 60, 55);
      await page.mouse.move(x0, y0);
      await page.mouse.down();
      // The press puts the keyboard on the canvas; in Fill its ring would stand over
      // the picture's edge.
      await page.evaluate(() => document.activeElement.blur());
      for (const [dx, dy] of [[37, 11], [90, 63], [41, 150]]) {
        const [x, y] = await lib.rasterToPage(page, 60 + dx, 55 + dy);
        await page.mouse.move(x, y);
        await lib.nextFrames(page);
        const problem = await nearestProblem(page);
        if (problem) throw new Error(`${how}, the outline moved by ${dx}, ${dy}: ${problem}`);
      }
      await page.mouse.up();
      await lib.nextFrames(page);
      const problem = await nearestProblem(page);
      if (problem) throw new Error(`${how}, the window dropped: ${problem}`);
    }
  }],

  ["Sharp or Fill, as chosen, survives a reload", async ({ url }) => {
    const page = await open(Phone, url);
    for (const [want, width] of [["sharp", 640 / 3], ["fill", 390]]) {
      await page.click("label:has(#fill)");
      await reload(page);
      const at = await shownAt(page);
      expectEqual(`${at.scaling} ${at.fill} ${at.box.width.toFixed(2)}`, `${want} ${want === "fill"} ${width.toFixed(2)}`,
        "scaling, the switch and the picture's width after a reload");
    }
  }],

  ["a finger gets the Esc button and 44 px targets; it ends the desktop as the key does", async ({ url }) => {
    const desk = await open(Desk, url);
    expectEqual(await desk.evaluate(() => document.getElementById("esc").getClientRects().length), 0,
      "the Esc button's boxes for a mouse");
    const page = await open(Phone, url);
    await page.evaluate(() => tarnWorkshop.ready);
    const small = await page.evaluate(() => [...document.querySelectorAll("button, .choices label")]
      .filter(e => e.getClientRects().length > 0)
      .map(e => [e.id || e.textContent.trim(), e.getBoundingClientRect()])
      .filter(([, r]) => r.width < 44 || r.height < 44).map(([name, r]) => `${name} ${r.width} x ${r.height}`));
    expectEqual(small.join("; "), "", "targets under 44 CSS px");
    await page.tap("#esc");
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 5000 });
    await lib.nextFrames(page);
    const end = lib.tarnShot(shot, data, ["pass 1", "key esc"]);
    expectEqual(await page.evaluate(() => tarn.consoleText()), end.stderr, "console against tarn-shot's after Esc");
    expectSame(await lib.canvasAgainstPng(page, end.png, null), "after Esc");
  }],

  ["the light scheme follows the system's, its switch changes the page and never the picture", async ({ url }) => {
    const page = await darkSystem(url);
    const look = async () => page.evaluate(() => ({ light: document.getElementById("light").checked,
      background: getComputedStyle(document.body).backgroundColor }));
    const picture = async () => {
      const box = await page.evaluate(() => tarn.pictureBox());
      return page.screenshot({ encoding: "base64", clip: { x: box.left, y: box.top, width: box.width, height: box.height } });
    };
    const dark = await look(), before = await picture();
    expectEqual(`${dark.light} ${dark.background}`, "false rgb(32, 32, 32)", "the switch and the page on a dark system");
    await page.click("label:has(#light)");
    await lib.nextFrames(page);
    const light = await look();
    expectEqual(`${light.light} ${light.background}`, "true rgb(244, 244, 240)", "the switch and the page once turned light");
    if (await picture() !== before) throw new Error("the picture on the screen changed with the scheme");
    await reload(page);
    expectEqual(JSON.stringify(await look()), JSON.stringify(light), "the light page after a reload");
  }],
];

// A page on a system whose scheme is dark: Chromium's emulated, Firefox's by its
// preference, in a browser of its own.
async function darkSystem(url) {
  if (lib.browserName() === "firefox") {
    const dark = await lib.launchBrowser(puppeteer, [],
      { extraPrefsFirefox: { "layout.css.prefers-color-scheme.content-override": 0 } });
    extraBrowsers.push(dark);
    return lib.openDesktop(dark, url, Desk);
  }
  const context = await browser.createBrowserContext();
  contexts.push(context);
  // As the page opens, so that it never starts light.
  const newPage = context.newPage.bind(context);
  context.newPage = async () => {
    const page = await newPage();
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
    return page;
  };
  return lib.openDesktop(context, url, Desk);
}

let browser, phone;
let contexts = [], extraBrowsers = [];

(async () => {
  const server = await lib.serve(site);
  browser = await lib.launchBrowser(puppeteer);
  // The screen's own ratio, as a phone's display gives it, beside the emulated one.
  phone = await lib.launchBrowser(puppeteer, ["--force-device-scale-factor=3"], { extraPrefsFirefox: CoarsePrefs });
  let failed = 0, passed = 0;
  for (const [name, body] of cases) {
    try {
      await body({ url: server.url });
      const pages = (await Promise.all(contexts.map(c => c.pages()))).flat();
      const problems = pages.flatMap(p => p.problems || []);
      if (problems.length) throw new Error(`the page reported: ${problems.join("; ")}`);
      console.log(`ok - ${name}`);
      passed++;
    } catch (error) {
      console.log(`not ok - ${name}\n  ${error.message.replace(/\n/g, "\n  ")}`);
      failed++;
    }
    for (const context of contexts) await context.close();
    for (const other of extraBrowsers) await other.close();
    contexts = [];
    extraBrowsers = [];
  }
  await phone.close();
  await browser.close();
  await server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch(error => {
  console.log(`not ok - the browser tests could not run: ${error.stack}`);
  process.exit(1);
});
