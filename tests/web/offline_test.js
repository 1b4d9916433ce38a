// The site offline (its service worker): visited once, the page starts with the
// server gone and its first picture is tarn-shot's; a new release comes at the next
// visit whole, every file of it and none of the old, and one caught halfway through
// its upload is not taken; the one-file page from file:// has no worker.
//   node offline_test.js SITE_DIR ONE_FILE_PAGE TARN_SHOT SOURCE_DIR NODE_MODULES
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");
const { releaseOf, writeServiceWorker, WorkerName } = require("../../src/host/web/write_service_worker.js");

const [site, oneFile, shot, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");
const Arrow = lib.pointerShape(source);

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the page was not tested in a browser`);
  process.exit(lib.Skipped);
}

function expectEqual(got, want, what) {
  if (JSON.stringify(got) !== JSON.stringify(want))
    throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

// The site as built, in a folder of its own that a case may change.
function siteCopy() {
  const dir = lib.tempFolder("site-");
  fs.cpSync(site, dir, { recursive: true });
  return dir;
}

// The worker's own script, without the release the build put above it.
function workerSource(dir) {
  const text = fs.readFileSync(path.join(dir, WorkerName), "utf8");
  const file = path.join(lib.tempFolder("worker-"), WorkerName);
  fs.writeFileSync(file, text.slice(text.indexOf("\n") + 1));
  return file;
}

// The next release: tarn.css changed, the worker written anew for it, as a build does.
function nextRelease(dir) {
  const source = workerSource(dir);
  fs.appendFileSync(path.join(dir, "tarn.css"), "\n/* the next release */\n");
  writeServiceWorker(dir, source);
}

// Until the page's worker is the one in charge (activated).
function untilActive(page) {
  return page.waitForFunction(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return Boolean(r && r.active && r.active.state === "activated");
  }, { timeout: 20000, polling: 100 });
}

// Each file of the release as the page gets it (through its worker), by its SHA-256.
function filesAsServed(page, names) {
  return page.evaluate(async names => {
    const hex = b => [...new Uint8Array(b)].map(x => x.toString(16).padStart(2, "0")).join("");
    const got = {};
    for (const name of names) {
      const response = await fetch(name);
      got[name] = response.ok ? hex(await crypto.subtle.digest("SHA-256", await response.arrayBuffer()))
        : `status ${response.status}`;
    }
    return got;
  }, names);
}

async function expectDesktop(page, what) {
  expectEqual(page.problems, [], `${what}: the page's errors`);
  const differ = await lib.canvasAgainstPng(page, lib.tarnShot(shot, data).png, { x: 0, y: 0, shape: Arrow });
  if (differ.length) throw new Error(`${what}: pixels differ from tarn-shot's (x, y): ${JSON.stringify(differ)}`);
}

const cases = [
  ["visited once, the page starts with the server gone, its first picture tarn-shot's", async browser => {
    const dir = siteCopy();
    const server = await lib.serve(dir);
    const page = await lib.openDesktop(browser, server.url);
    await untilActive(page);
    await page.evaluate(() => tarnWorkshop.ready);
    // The site's own files are kept, every one but the worker, and nothing else: a
    // file beside them, fetched by the page, is not.
    fs.writeFileSync(path.join(dir, "beside.txt"), "not the page's\n");
    expectEqual(await page.evaluate(() => fetch("beside.txt").then(r => r.text())), "not the page's\n",
      "a file beside the site's, online");
    const kept = await page.evaluate(async () => {
      const names = [];
      for (const cache of await caches.keys())
        for (const request of await (await caches.open(cache)).keys()) names.push(new URL(request.url).pathname);
      return names.sort();
    });
    expectEqual(kept, fs.readdirSync(site).filter(n => n !== WorkerName).sort().map(n => `/${n}`), "the files kept");
    await server.close();
    await page.reload();
    page.problems.length = 0;  // the last page's: its checker may have been loading as the server went
    await page.waitForFunction(() => window.tarn && tarn.state === "running" && tarn.firstPictureAt !== null,
      { timeout: 10000 });
    await lib.nextFrames(page);
    expectEqual(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), true, "a worker serves the page");
    await expectDesktop(page, "offline");
    // The workshop's scripts come from the same release, and the checker runs.
    await page.evaluate(() => tarnWorkshop.ready);
    const checked = await page.evaluate(() => new Promise(resolve => {
      const checker = new Worker("check_worker.js");
      checker.onmessage = ({ data }) => resolve(data);
      checker.onerror = event => resolve({ error: event.message || "the checker's script did not load" });
      checker.postMessage({ folder: tarn.listFiles() });
      checker.postMessage({ id: 1, name: "app2.twc", bytes: tarn.readFile("app2.twc") });
    }));
    expectEqual(checked, { id: 1, code: 0, lines: [] }, "tarn-check offline on the shipped files");
    expectEqual(page.problems, [], "the workshop offline: the page's errors");
    expectEqual(await page.evaluate(() => fetch("beside.txt").then(r => r.status, () => "no answer")), "no answer",
      "a file beside the site's, offline");
    await page.close();
  }],

  ...[
    ["a new release comes whole at the next visit, none of the old mixed in", dir => nextRelease(dir), "next"],
    ["a release caught halfway through its upload is not taken: the old one stays whole", dir => {
      const css = fs.readFileSync(path.join(dir, "tarn.css"));
      nextRelease(dir);
      fs.writeFileSync(path.join(dir, "tarn.css"), css);  // the worker is new, tarn.css not yet
    }, "first"],
  ].map(([what, change, taken]) => [what, async browser => {
    const dir = siteCopy();
    const source = workerSource(dir);
    const first = releaseOf(dir, source);
    const names = Object.keys(first.files);
    let asked = [];
    const server = await lib.serve(dir, { onRequest: name => asked.push(name) });
    const visit1 = await lib.openDesktop(browser, server.url);
    await untilActive(visit1);
    await visit1.close();

    change(dir);
    const next = releaseOf(dir, source);
    // The second visit: still the first release, every file of it, while the browser
    // tries the new worker beside it.
    asked = [];
    const visit2 = await lib.openDesktop(browser, server.url);
    expectEqual(await filesAsServed(visit2, names), first.files, "the second visit's files");
    await visit2.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !r.installing && (r.waiting || window.triedRelease || (await r.update().then(() => {
        window.triedRelease = true;
        return false;
      }, () => false)));
    }, { timeout: 20000, polling: 200 });
    if (!asked.includes(`/${WorkerName}`)) throw new Error(`the new worker was never asked for: ${asked}`);
    await visit2.close();

    // The third visit, with the server gone: all of it from the browser.
    await server.close();
    const visit3 = await lib.openDesktop(browser, server.url);
    const want = taken === "next" ? next : first;
    expectEqual(await filesAsServed(visit3, names), want.files, "the third visit's files");
    expectEqual(await visit3.evaluate(() => caches.keys()), [`tarn / ${want.name}`], "the releases kept");
    await expectDesktop(visit3, "the third visit");
    await visit3.close();
  }]),

  ["the one-file page from file:// starts as before, with no worker and no manifest", async browser => {
    const page = await lib.openDesktop(browser, `file://${oneFile}`);
    expectEqual(await page.evaluate(() => ({
      worker: Boolean(navigator.serviceWorker && navigator.serviceWorker.controller),
      manifest: Boolean(document.querySelector("link[rel=manifest]")),
    })), { worker: false, manifest: false }, "worker and manifest");
    await expectDesktop(page, "the one-file page");
    await page.close();
  }],
];

(async () => {
  let failed = 0;
  for (const [what, run] of cases) {
    // A browser of its own for every case: no worker or cache of another case in it.
    const browser = await lib.launchBrowser(puppeteer);
    try {
      await run(browser);
      console.log(`ok: ${what}`);
    } catch (error) {
      failed++;
      console.log(`FAILED: ${what}: ${error.stack}`);
    } finally {
      await browser.close();
    }
  }
  process.exit(failed ? 1 : 0);
})();
