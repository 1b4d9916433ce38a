// The web page's benchmarks (make bench), each figure beside its floor measured
// in the same run, printed as rows of bench/run.sh's table:
//   node bench/web_bench.js WEB_BUILD TARN_BENCH SOURCE_DIR NODE_MODULES
// WEB_BUILD holds site/ (the page) and floor/ (cmake -DTARN_WITH_BENCH=ON);
// TARN_BENCH is the native headless benchmark program of a Release build.
// WEB_IDLE_SECONDS (30) sets how long the idle figures run.
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const lib = require("../tests/web/lib.js");

const [build, tarnBench, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const IdleSeconds = Number(process.env.WEB_IDLE_SECONDS || 30);
const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the web figures were not measured`);
  process.exit(lib.Skipped);
}

const median = values => {
  const sorted = values.slice().sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// What a visitor downloads: every file of the folder, gzip at its best.
function gzipBytes(folder, only) {
  return fs.readdirSync(folder).filter(name => !only || only.includes(name))
    .reduce((sum, name) => sum + zlib.gzipSync(fs.readFileSync(path.join(folder, name)), { level: 9 }).length, 0);
}

// What the first picture waits on: the page, what index.html itself loads and the
// module beside each of its scripts (tarn.wasm); the workshop's script and the
// checker come after the picture.
function firstPictureFiles(folder) {
  const html = fs.readFileSync(path.join(folder, "index.html"), "utf8");
  const loaded = [...html.matchAll(/<(?:script|link)\b[^>]*\b(?:src|href)="([^"]+)"/g)].map(m => m[1]);
  return ["index.html", ...loaded, ...loaded.filter(n => n.endsWith(".js")).map(n => n.replace(/\.js$/, ".wasm"))];
}

// Milliseconds from the navigation's start to the first picture on the canvas,
// each load in a fresh context (nothing cached), the median of several.
async function firstPicture(browser, url, ready) {
  const times = [];
  for (let i = 0; i < 10; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1100, height: 600 });
    await page.goto(url);
    times.push(await page.waitForFunction(ready, { timeout: 10000 }).then(h => h.jsonValue()));
    await context.close();
  }
  return median(times.slice(1));  // the first load also warms the browser itself
}

// A pass of the main loop natively (Google Benchmark's median, microseconds).
function nativePass() {
  const run = child.spawnSync(tarnBench, ["--benchmark_filter=BM_MainLoopPass$", "--benchmark_repetitions=3",
    "--benchmark_report_aggregates_only=true", "--benchmark_format=csv", "--benchmark_min_time=0.2"],
  { encoding: "utf8", cwd: require("node:os").tmpdir() });
  const row = run.stdout.split("\n").find(line => line.startsWith('"BM_MainLoopPass_median"'));
  if (!row) throw new Error(`tarn_bench gave no median: ${run.stderr}`);
  return Number(row.split(",")[2]) / 1000;  // real_time in ns
}

// Time on a CPU of every thread of the browser and its child processes so far,
// in nanoseconds (the scheduler's own count).
function cpuNanoseconds(rootPid) {
  const parents = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const tree = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents) if (tree.has(parent) && !tree.has(pid)) { tree.add(pid); grew = true; }
  }
  let sum = 0;
  for (const pid of tree) {
    try {
      for (const task of fs.readdirSync(`/proc/${pid}/task`))
        sum += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
    } catch {}
  }
  return sum;
}

// Per cent of one core the whole browser uses over IdleSeconds with the page open.
async function idleCpu(url, ready) {
  const browser = await lib.launchBrowser(puppeteer);
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 600 });
  await page.goto(url);
  if (ready) await page.waitForFunction(ready, { timeout: 10000 });
  await new Promise(done => setTimeout(done, 3000));
  const pid = browser.process().pid;
  const c0 = cpuNanoseconds(pid), t0 = process.hrtime.bigint();
  await new Promise(done => setTimeout(done, IdleSeconds * 1000));
  const c1 = cpuNanoseconds(pid), t1 = process.hrtime.bigint();
  await browser.close();
  return 100 * (c1 - c0) / Number(t1 - t0);
}

// Milliseconds on a CPU of the whole browser (the scheduler's count) while window 1
// is dragged by its title bar: DragMoves moves of the mouse, one every DragStepMs on
// the clock whatever each costs, so that the page and the empty page, its floor, get
// the same moves over the same time.
const DragMoves = 300, DragStepMs = 20;
async function dragCpu(url, ready) {
  const browser = await lib.launchBrowser(puppeteer);
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 600 });
  await page.goto(url);
  if (ready) await page.waitForFunction(ready, { timeout: 10000 });
  await new Promise(done => setTimeout(done, 1000));
  await page.mouse.move(60, 55);
  await page.mouse.down();
  const pid = browser.process().pid;
  const c0 = cpuNanoseconds(pid), start = Date.now();
  for (let i = 0; i < DragMoves; i++) {
    const k = i % 100, out = k < 50 ? k : 100 - k;  // down and right, then back
    await page.mouse.move(60 + 4 * out, 55 + 3 * out);
    const wait = start + (i + 1) * DragStepMs - Date.now();
    if (wait > 0) await new Promise(done => setTimeout(done, wait));
  }
  const c1 = cpuNanoseconds(pid);
  await page.mouse.up();
  await browser.close();
  return (c1 - c0) / 1e6;
}

// measure() in Chromium and in Firefox in turn, as {chromium, firefox}; null for a
// browser that is not installed.
async function inEachBrowser(measure) {
  const figures = {};
  const asked = process.env.TARN_BROWSER;
  for (const name of ["chromium", "firefox"]) {
    if (!lib.findBrowser(name)) {
      figures[name] = null;
      continue;
    }
    process.env.TARN_BROWSER = name;
    figures[name] = await measure();
  }
  if (asked === undefined) delete process.env.TARN_BROWSER;
  else process.env.TARN_BROWSER = asked;
  return figures;
}

// The drag's CPU on the page and on the empty page in each browser, in turn, the
// median of a few rounds.
function dragFigures(siteUrl, emptyUrl) {
  return inEachBrowser(async () => {
    const page = [], empty = [];
    for (let round = 0; round < 3; round++) {
      page.push(await dragCpu(siteUrl, () => window.tarn && tarn.state === "running" && tarn.firstPictureAt !== null));
      empty.push(await dragCpu(emptyUrl, null));
    }
    return { page: median(page), empty: median(empty) };
  });
}

// Milliseconds from a click on a cell of a glyph's grid in the fonts tab, a pixel set,
// to the first frame whose canvas shows it on the desktop: the tab's pause in drawing,
// the font built and saved, the desktop's pass, the picture drawn. The glyph is "a" of
// fixed.fnt, which window 2 draws in the first line of app2.twc; the canvas is read
// where that line stands, at each animation frame. Each sample sets a pixel of its own
// above the letter, left to right in its top rows, so that each shows as new ink: the
// desktop draws a text's ink over what is there, and a pixel cleared would stay on the
// picture. The desktop idles between samples.
// Floor: on the empty page, a click to the first frame after a timer of the same pause.
const GlyphSamples = 7;
const GlyphPauseMs = Number(/const PauseMs = (\d+);/.exec(
  fs.readFileSync(path.join(source, "src/host/web/workshop/font_editor.mjs"), "utf8"))[1]);
async function glyphToScreen(siteUrl, emptyUrl) {
  const browser = await lib.launchBrowser(puppeteer);
  const page = await lib.openDesktop(browser, siteUrl);
  await page.evaluate(() => tarnWorkshop.ready);
  await page.click('#workshop .tabs button[data-file="fonts/"]');
  const glyph = '#font-editor section[data-font="fonts/fixed.fnt"] button.glyph[data-code="97"]';
  await page.waitForSelector(glyph);
  await page.click(glyph);
  // The "a" has no ink in its top five rows; columns 1 to 5 are inside its advance.
  const cell = i => `#font-editor table.pixels td[data-x="${1 + i % 5}"][data-y="${Math.floor(i / 5)}"]`;
  await page.waitForSelector(cell(0));
  await page.evaluate(() => {
    // The canvas's pixels over window 2's first line, a little beyond it every way.
    const canvas = document.querySelector("#stage canvas"), context = canvas.getContext("2d");
    const line = tarn.shownWords().find(w => w.window === 2).lines[0], box = tarn.pictureBox();
    const at = canvas.getBoundingClientRect(), ratio = canvas.width / at.width, per = box.width / 640 * ratio;
    const x = Math.floor((box.left - at.left) * ratio + (line.x - 8) * per);
    const y = Math.floor((box.top - at.top) * ratio + (line.y - 16) * per);
    const read = () => context.getImageData(x, y, Math.ceil(200 * per), Math.ceil(48 * per)).data;
    const same = (a, b) => a.every((v, i) => v === b[i]);
    // A promise of the milliseconds from the next pointerdown to the frame that shows a change.
    window.benchTimeToChange = () => {
      const before = read();
      let clicked = null;
      document.addEventListener("pointerdown", event => { clicked = event.timeStamp; }, { capture: true, once: true });
      return new Promise((done, failed) => {
        const look = () => {
          if (clicked !== null && !same(read(), before)) return done(performance.now() - clicked);
          if (clicked !== null && performance.now() - clicked > 10000) return failed(new Error("the glyph's pixel never showed"));
          requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
    };
  });
  const times = [];
  for (let i = 0; i <= GlyphSamples; i++) {
    await page.evaluate(() => { window.benchSample = benchTimeToChange(); });
    await page.click(cell(i));
    const ms = await page.evaluate(() => benchSample);
    if (i > 0) times.push(ms);  // the first also warms the page's code
    await new Promise(done => setTimeout(done, 500));
  }
  await browser.close();

  const floorBrowser = await lib.launchBrowser(puppeteer);
  const empty = await floorBrowser.newPage();
  await empty.setViewport({ width: 1100, height: 600 });
  await empty.goto(emptyUrl);
  const floor = [];
  for (let i = 0; i <= GlyphSamples; i++) {
    await empty.evaluate(pause => {
      window.benchSample = new Promise(done => document.addEventListener("pointerdown", event => {
        setTimeout(() => requestAnimationFrame(() => done(performance.now() - event.timeStamp)), pause);
      }, { capture: true, once: true }));
    }, GlyphPauseMs);
    await empty.mouse.click(300, 300);
    const ms = await empty.evaluate(() => benchSample);
    if (i > 0) floor.push(ms);
  }
  await floorBrowser.close();
  return { page: median(times), floor: median(floor) };
}

function row(figure, value, floor, ratio, goal, met) {
  const pad = (s, n) => String(s).padEnd(n), left = (s, n) => String(s).padStart(n);
  console.log(`| ${pad(figure, 40)} | ${left(value, 12)} | ${pad(floor, 38)} | ${left(ratio, 7)} | ${pad(goal, 16)} | ${pad(met, 4)} |`);
}

(async () => {
  const site = await lib.serve(path.join(build, "site"));
  const floor = await lib.serve(path.join(build, "floor"));
  const browser = await lib.launchBrowser(puppeteer);

  console.error("Measuring the page: download, first picture...");
  const download = gzipBytes(path.join(build, "site"));
  const beforePicture = gzipBytes(path.join(build, "site"), firstPictureFiles(path.join(build, "site")));
  const floorDownload = gzipBytes(path.join(build, "floor"), ["index.html", "floor.js", "floor.wasm"]);
  const first = await firstPicture(browser, site.url, () => window.tarn && tarn.firstPictureAt);
  const firstFloor = await firstPicture(browser, floor.url, () => window.floorPictureAt);

  console.error("Measuring a pass in wasm against the native pass, in turn...");
  const page = await lib.openDesktop(browser, site.url);
  await page.evaluate(() => tarn.timedPasses(2000));
  const wasm = [], native = [];
  for (let round = 0; round < 5; round++) {
    native.push(nativePass());
    wasm.push(median(await page.evaluate(() => [1, 2, 3].map(() => tarn.timedPasses(3000) / 3))));
  }
  await browser.close();

  console.error(`Measuring Chromium idle for ${IdleSeconds} s with the page, then with an empty page...`);
  const idle = await idleCpu(site.url, () => window.tarn && tarn.state === "running");
  const idleEmpty = await idleCpu(`${floor.url}empty.html`, null);
  console.error(`Measuring a drag of ${DragMoves} moves in Chromium and Firefox, then the same on an empty page...`);
  const drags = await dragFigures(site.url, `${floor.url}empty.html`);
  console.error(`Measuring a glyph's pixel set in the fonts tab to the desktop's picture, ${GlyphSamples} times in Chromium and Firefox...`);
  const glyphs = await inEachBrowser(() => glyphToScreen(site.url, `${floor.url}empty.html`));
  await site.close();
  await floor.close();

  const pass = median(wasm), passNative = median(native);
  const yes = ok => (ok ? "yes" : "NO");
  row("Page download, gzip (site/)", `${(download / 1024).toFixed(1)} KB`,
    `${(floorDownload / 1024).toFixed(1)} KB floor page: one picture`, `${(download / floorDownload).toFixed(1)} x`,
    "<= 400 KB", yes(download <= 400 * 1024));
  row("  before the first picture (the desktop)", `${(beforePicture / 1024).toFixed(1)} KB`,
    `${(floorDownload / 1024).toFixed(1)} KB floor page: one picture`, `${(beforePicture / floorDownload).toFixed(1)} x`,
    "-", "-");
  row("Page, first picture after navigation", `${first.toFixed(0)} ms`, `${firstFloor.toFixed(0)} ms floor page`,
    `${(first / firstFloor).toFixed(2)} x`, "<= 200 ms", yes(first <= 200));
  row("Main loop pass, wasm in Chromium, data/", `${pass.toFixed(1)} us`, `${passNative.toFixed(1)} us native headless pass`,
    `${(pass / passNative).toFixed(2)} x`, "<= 1.5 x floor", yes(pass / passNative <= 1.5));
  row(`Chromium idle ${IdleSeconds} s, CPU (scheduler)`, `${idle.toFixed(3)} %`, `${idleEmpty.toFixed(3)} % empty page`,
    `+${(idle - idleEmpty).toFixed(3)}`, "<= +0.5 % core", yes(idle - idleEmpty <= 0.5));
  for (const [name, label] of [["chromium", "Chromium"], ["firefox", "Firefox"]]) {
    const drag = drags[name], figure = `Drag on the page in ${label}, CPU`;
    if (!drag) row(figure, "-", `${name} not installed`, "-", "<= 1.3 x floor", "-");
    else row(figure, `${drag.page.toFixed(0)} ms`, `${drag.empty.toFixed(0)} ms empty page, same moves`,
      `${(drag.page / drag.empty).toFixed(2)} x`, "<= 1.3 x floor", yes(drag.page / drag.empty <= 1.3));
  }
  for (const [name, label] of [["chromium", "Chromium"], ["firefox", "Firefox"]]) {
    const glyph = glyphs[name], figure = `Glyph pixel set to screen, ${label}`;
    if (!glyph) row(figure, "-", `${name} not installed`, "-", "<= 1000 ms", "-");
    else row(figure, `${glyph.page.toFixed(0)} ms`, `${glyph.floor.toFixed(0)} ms the ${GlyphPauseMs} ms pause, a frame`,
      `${(glyph.page / glyph.floor).toFixed(2)} x`, "<= 1000 ms", yes(glyph.page <= 1000));
  }
})().catch(error => {
  console.error(`the web benchmarks failed: ${error.stack}`);
  process.exit(1);
});
