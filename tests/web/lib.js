// What the browser tests and the web benchmarks share: Chromium or Firefox driven
// by puppeteer-core (TARN_BROWSER=chromium, the default, or firefox), a small
// static server for the page's folder, tarn-shot's pictures, reading pictures
// inside the page, and one temporary folder for all of it.
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// Exit code for "skipped" (ctest's SKIP_RETURN_CODE).
const Skipped = 77;

// One temporary folder for the whole test process: the data copies, tarn-shot's
// pictures, the browsers' profiles and whatever the browsers and the tools put in
// TMPDIR, which points into it from here on. It goes, whole, as the process ends:
// passed, failed, thrown or interrupted.
// Its name is short: Chromium's socket inside it must stay under 108 bytes.
const Temp = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-web-"));
process.env.TMPDIR = Temp;
const running = new Set();  // the browsers' processes, stopped before their profiles go
process.on("exit", () => {
  for (const browser of running) {
    if (browser.exitCode !== null || browser.signalCode !== null) continue;
    // Each browser leads a process group of its own (puppeteer starts it detached):
    // its helpers go with it.
    try {
      process.kill(-browser.pid, "SIGKILL");
    } catch {
      browser.kill("SIGKILL");
    }
  }
  try {
    fs.rmSync(Temp, { recursive: true, force: true, maxRetries: 5 });
  } catch (error) {
    console.log(`the temporary folder ${Temp} could not be removed: ${error.message}`);
  }
});
// The signals end the process through "exit" above, with the shell's status for them.
for (const [signal, number] of [["SIGINT", 2], ["SIGTERM", 15], ["SIGHUP", 1]])
  process.on(signal, () => {
    console.log(`interrupted by ${signal}`);
    process.exit(128 + number);
  });

// A folder of its own inside the temporary folder.
function tempFolder(prefix = "scratch-") {
  return fs.mkdtempSync(path.join(Temp, prefix));
}

// puppeteer-core from the folder `npm ci` installed it in, or null.
function loadPuppeteer(modules) {
  try {
    return require(path.join(modules, "puppeteer-core"));
  } catch {
    return null;
  }
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || "").split(":")) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {}
  }
  return null;
}

// The browsers the tests run in, by the names their packages install.
const Browsers = {
  chromium: { names: ["chromium", "chromium-browser"] },
  firefox: { names: ["firefox-esr", "firefox"] },
};

// The browser the tests run in: TARN_BROWSER, or Chromium.
function browserName() {
  const name = process.env.TARN_BROWSER || "chromium";
  if (!Browsers[name]) throw new Error(`TARN_BROWSER=${name}: not one of ${Object.keys(Browsers).join(", ")}`);
  return name;
}

// The browser's program on PATH, or null.
function findBrowser(name = browserName()) {
  for (const program of Browsers[name].names) {
    const found = findOnPath(program);
    if (found) return found;
  }
  return null;
}

// Ends the test as skipped, in one line, when the browser is not installed.
function skipWithoutBrowser(name = browserName()) {
  if (findBrowser(name)) return;
  console.log(`${name} not found on PATH: skipped`);
  process.exit(Skipped);
}

// What Chromium's flags for the screen ask for, as Firefox's preferences and
// arguments: the device pixel ratio and the window's size.
function firefoxScreen(extraArgs) {
  const prefs = {}, args = [];
  for (const arg of extraArgs) {
    let m;
    if ((m = /^--force-device-scale-factor=([\d.]+)$/.exec(arg))) prefs["layout.css.devPixelsPerPx"] = m[1];
    else if ((m = /^--window-size=(\d+),(\d+)$/.exec(arg))) args.push(`--width=${m[1]}`, `--height=${m[2]}`);
    else throw new Error(`${arg}: a flag of Chromium's that Firefox has no counterpart for here`);
  }
  return { prefs, args };
}

// The browser, headless, on a fresh profile inside the temporary folder. Chromium's
// flags for the screen (device scale factor, window size) work in both; the test
// skips, as said above, when the browser is not installed.
async function launchBrowser(puppeteer, extraArgs = [], options = {}) {
  const name = browserName();
  skipWithoutBrowser(name);
  const executablePath = findBrowser(name);
  const profile = tempFolder(`${name}-profile-`);
  // The signals are this file's to handle: it stops the browser before its profile goes.
  const common = { executablePath, headless: true, handleSIGINT: false, handleSIGTERM: false,
    handleSIGHUP: false };
  let launch;
  if (name === "firefox") {
    const screen = firefoxScreen(extraArgs);
    launch = { ...common, browser: "firefox", protocol: "webDriverBiDi", userDataDir: profile,
      args: screen.args, ...options, extraPrefsFirefox: { ...screen.prefs, ...options.extraPrefsFirefox } };
  } else {
    const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, ...extraArgs];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    launch = { ...common, args, userDataDir: profile, ...options };
  }
  const browser = await puppeteer.launch(launch);
  const process_ = browser.process();
  if (process_) running.add(process_);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      if (process_) running.delete(process_);
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    }
  };
  return browser;
}

// The folder served on 127.0.0.1 as a web server would: types, gzip when asked
// (src/host/web/serve.js, what `make web-run` runs). { port } for a given port,
// { onRequest(pathname) } to hear the requests.
function serve(folder, options = {}) {
  return require("../../src/host/web/serve.js").serveFolder(folder, options);
}

// Whether a file of data/ (its name below it, "fonts/fixed.sheet") is in the page's
// shipped data: all but the fonts' glyph sheets, which the fonts tab gives instead.
const onPage = name => !name.endsWith(".sheet");

// A copy of the shipped data, with some files replaced: { "app2.twc": "..." }.
function dataCopy(data, changes = {}) {
  const dir = tempFolder("data-");
  fs.cpSync(data, dir, { recursive: true });
  for (const [name, bytes] of Object.entries(changes)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes, "latin1"));
  return dir;
}

// tarn-shot's picture (a PNG, as base64) and its standard error, the console text
// and the lines that say where, after the script's steps.
function tarnShot(shot, dir, scriptLines) {
  const work = tempFolder("shot-");
  try {
    // Run in the data folder, as the page's desktop is, so that its lines name the
    // files as the page's do.
    const args = [];
    if (scriptLines) {
      fs.writeFileSync(path.join(work, "script"), scriptLines.join("\n") + "\n");
      args.push("--script", path.join(work, "script"));
    }
    args.push(path.join(work, "out.png"));
    const run = child.spawnSync(shot, args, { encoding: "latin1", cwd: dir });
    if (run.status !== 0) throw new Error(`tarn-shot failed: ${run.stderr}`);
    const png = fs.readFileSync(path.join(work, "out.png")).toString("base64");
    return { png, stderr: run.stderr };
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// Tarn's arrow as the platform layer draws it: the rows of its shape, read from
// the header that defines it.
function pointerShape(source) {
  const text = fs.readFileSync(path.join(source, "src/platform/pointer_shape.h"), "latin1");
  return [...text.matchAll(/^\s*"([.XO]+)",/gm)].map(m => m[1]);
}

// The page with the desktop up: running and its first picture on the canvas. A
// null viewport leaves the browser's window as it is.
async function openDesktop(browser, url, viewport = { width: 1100, height: 600 }) {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", error => problems.push(error.message));
  page.on("console", message => { if (message.type() === "error") problems.push(message.text()); });
  page.problems = problems;
  if (viewport) await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => window.tarn && tarn.state === "running" && tarn.firstPictureAt !== null,
    { timeout: 10000 });
  await nextFrames(page);
  return page;
}

// The page with the desktop and its workshop up, in a browser context of its own
// (nothing kept from another case), every dialog it asks answered yes.
async function openWorkshop(browser, url) {
  const page = await openDesktop(await browser.createBrowserContext(), url);
  page.on("dialog", dialog => dialog.accept());
  await page.evaluate(() => tarnWorkshop.ready);
  return page;
}

// Two animation frames: a picture a pass made is on the canvas by then.
function nextFrames(page) {
  return page.evaluate(() => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Where raster pixel (x, y) is on the page: whole CSS pixels inside it (touch
// points come in whole pixels), as near its centre as they go.
async function rasterToPage(page, x, y) {
  const box = await page.evaluate(() => tarn.pictureBox());
  const whole = (v, start, size, count) => {
    const centre = start + (v + 0.5) * size / count;
    for (const c of [Math.round(centre), Math.floor(centre), Math.ceil(centre)])
      if (Math.floor((c - start) * count / size) === v) return c;
    return centre;
  };
  return [whole(x, box.left, box.width, 640), whole(y, box.top, box.height, 480)];
}

// The pixels where the picture on the page differs from the PNG (640 x 480), as [x, y] pairs,
// leaving out those where allowed(x, y) says the arrow may stand.
async function canvasAgainstPng(page, png, arrow) {
  return page.evaluate(async (png, arrow) => {
    const bytes = Uint8Array.from(atob(png), c => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
      { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const off = new OffscreenCanvas(640, 480).getContext("2d");
    off.drawImage(bitmap, 0, 0);
    const want = off.getImageData(0, 0, 640, 480).data;
    const got = tarn.shownPicture().data;
    const arrowAt = (x, y) => {
      if (!arrow) return null;
      const row = arrow.shape[y - arrow.y], c = row && row[x - arrow.x];
      return c === "X" || c === "O" ? c : null;
    };
    const differ = [];
    for (let y = 0; y < 480; y++) {
      for (let x = 0; x < 640; x++) {
        const i = 4 * (640 * y + x), a = arrowAt(x, y);
        if (a) {
          const v = a === "X" ? 0 : 255;  // the arrow itself: black outline, white inside
          if (got[i] !== v || got[i + 1] !== v || got[i + 2] !== v) differ.push([x, y, "arrow"]);
        } else if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
          differ.push([x, y]);
        }
      }
    }
    return differ.slice(0, 20).concat(differ.length > 20 ? [[`${differ.length} in all`]] : []);
  }, png, arrow);
}

// Runs a browser test's cases in one browser and one server of the site, each
// printed "ok - NAME" or "not ok - NAME" and why; a case fails too when a page it
// opened reported a problem, and the browser contexts it opened are closed after it.
// `only` (from the test's own environment variable) picks the cases whose name holds
// it; `started(browser)` hands the browser to the test's helpers. Ends the process,
// 0 when every case passed.
//   runCases("the keeping tests", cases, { site, puppeteer, only, started })
async function runCases(what, cases, { site, puppeteer, only, started = () => {} }) {
  try {
    const server = await serve(site);
    const browser = await launchBrowser(puppeteer);
    started(browser);
    let failed = 0, passed = 0;
    for (const [name, body] of cases) {
      if (only && !name.includes(only)) continue;
      const contexts = new Set(browser.browserContexts());
      try {
        await body({ url: server.url });
        const pages = (await Promise.all(browser.browserContexts().map(c => c.pages()))).flat();
        const problems = pages.flatMap(p => p.problems || []);
        if (problems.length) throw new Error(`the page reported: ${problems.join("; ")}`);
        console.log(`ok - ${name}`);
        passed++;
      } catch (error) {
        console.log(`not ok - ${name}\n  ${error.message.replace(/\n/g, "\n  ")}`);
        failed++;
      }
      for (const context of browser.browserContexts()) if (!contexts.has(context)) await context.close();
    }
    await browser.close();
    await server.close();
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  } catch (error) {
    console.log(`not ok - ${what} could not run: ${error.stack}`);
    process.exit(1);
  }
}

module.exports = { Skipped, Temp, tempFolder, browserName, findBrowser, skipWithoutBrowser, loadPuppeteer, launchBrowser, serve, onPage, dataCopy, tarnShot, pointerShape,
  openDesktop, openWorkshop, nextFrames, rasterToPage, canvasAgainstPng, runCases };
