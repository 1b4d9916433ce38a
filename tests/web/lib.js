// What the browser tests and the web benchmarks share: Chromium driven by
// puppeteer-core, a small static server for the page's folder, tarn-shot's
// pictures, and reading pictures inside the page.
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");

// Exit code for "skipped" (ctest's SKIP_RETURN_CODE).
const Skipped = 77;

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

// Chromium, headless, on a fresh profile that is removed with the browser.
async function launchBrowser(puppeteer, extraArgs = [], options = {}) {
  const executablePath = findOnPath("chromium");
  if (!executablePath) throw new Error("no chromium on PATH");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-chromium-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, ...extraArgs];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: profile, ...options });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

const Types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".png": "image/png" };

// The folder served on 127.0.0.1 at a free port, as any static web host would.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, name.endsWith("/") ? `${name}index.html` : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": Types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(done => server.close(done)),
  })));
}

// A copy of the shipped data, with some files replaced: { "app2.twc": "..." }.
function dataCopy(data, changes = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-web-data-"));
  fs.cpSync(data, dir, { recursive: true });
  for (const [name, bytes] of Object.entries(changes)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes, "latin1"));
  return dir;
}

// tarn-shot's picture (a PNG, as base64) and its standard error, the console text
// and the lines that say where, after the script's steps.
function tarnShot(shot, dir, scriptLines) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-web-shot-"));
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
  fs.rmSync(work, { recursive: true, force: true });
  return { png, stderr: run.stderr };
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

module.exports = { Skipped, loadPuppeteer, launchBrowser, serve, dataCopy, tarnShot, pointerShape,
  openDesktop, nextFrames, rasterToPage, canvasAgainstPng };
