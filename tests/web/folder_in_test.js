// A folder brought into the page in Chromium: zips that inflate past the page's 16 MB,
// names the desktop cannot hold byte for byte, one name twice. Each refused case must
// leave the running desktop untouched: no file written, no start again, the same
// picture as tarn-shot's of the shipped data. Each case in a browser context of its own.
//   node folder_in_test.js SITE_DIR TARN_SHOT SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core or the workshop's fflate is not installed.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const lib = require("./lib.js");

const [site, shot, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const data = path.join(source, "data");
const Arrow = lib.pointerShape(source);

const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: folders brought in were not tested in a browser`);
  process.exit(lib.Skipped);
}
const fflate = path.join(source, "src/host/web/workshop/node_modules/fflate");
if (!fs.existsSync(fflate)) {
  console.log(`SKIPPED: no fflate in ${fflate} (the workshop's packages): the test's zips cannot be made`);
  process.exit(lib.Skipped);
}

const MB = 1024 * 1024;
function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

// The shipped folder as zip entries in one top folder, [{name, bytes}].
function shippedEntries(top = "tarn-data") {
  const out = [];
  const walk = (dir, prefix) => {
    for (const name of fs.readdirSync(dir).sort()) {
      const full = path.join(dir, name);
      if (fs.statSync(full).isDirectory()) walk(full, `${prefix}${name}/`);
      else out.push({ name: `${top}/${prefix}${name}`, bytes: new Uint8Array(fs.readFileSync(full)) });
    }
  };
  walk(data, "");
  return out;
}

// Bytes that do not compress (a fixed xorshift sequence).
function noise(count, seed) {
  const out = new Uint8Array(count);
  for (let i = 0; i < count; i++) {
    seed ^= seed << 13; seed >>>= 0;
    seed ^= seed >>> 17;
    seed ^= seed << 5; seed >>>= 0;
    out[i] = seed & 255;
  }
  return out;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "tarn-folder-in-"));
function scratchFile(name, bytes) {
  const dir = fs.mkdtempSync(path.join(scratch, "f-"));
  const file = path.join(dir, name);
  fs.writeFileSync(file, bytes);
  return file;
}

let browser, zips;

// The page with the desktop and the workshop up, every call that would touch the
// desktop (a file written or removed, a start) counted from here on.
async function open(url) {
  const context = await browser.createBrowserContext();
  const page = await lib.openDesktop(context, url);
  page.on("dialog", dialog => dialog.accept());
  await page.evaluate(() => tarnWorkshop.ready);
  await page.evaluate(() => {
    window.touched = [];
    for (const call of ["writeFile", "removeFile", "startOn", "restart"]) {
      const real = tarn[call];
      tarn[call] = (...args) => (touched.push(call), real(...args));
    }
    tarn.events.addEventListener("started", () => touched.push("started"));
    document.getElementById("message").textContent = "";
  });
  return page;
}

// The desktop's files by name, size and an FNV-1a hash of their bytes.
function fnv(bytes) {
  let h = 0x811C9DC5;
  for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
  return h;
}
const folderOf = page => page.evaluate(
  `JSON.stringify(tarn.listFiles().map(f => [f.name, f.bytes.length, (${fnv})(f.bytes)]).sort())`);
const message = page => page.evaluate(() => document.getElementById("message").textContent);

async function bring(page, files) {
  const input = await page.$("#pick-files");
  await input.uploadFile(...files.map(([name, bytes]) => scratchFile(name, bytes)));
  await page.waitForFunction(() => document.getElementById("message").textContent !== "", { timeout: 20000 });
  return message(page);
}

// Refused whole: the message, the files, the picture and the running desktop as they were.
async function expectRefused(page, text, says, before) {
  if (!/^Nothing was changed: /.test(text) || !says.test(text)) throw new Error(`message ${JSON.stringify(text)}`);
  expectEqual(await folderOf(page), before, "the desktop's files");
  expectEqual(await page.evaluate(() => tarn.state), "running", "the desktop");
  expectEqual(await page.evaluate(() => touched.join(" ")), "", "calls that touched the desktop");
  await lib.nextFrames(page);
  const want = lib.tarnShot(shot, data).png;
  const differ = await lib.canvasAgainstPng(page, want, { x: 0, y: 0, shape: Arrow });
  if (differ.length) throw new Error(`the picture: pixels differ (x, y): ${JSON.stringify(differ)}`);
}

const refusedCases = [
  // [what, the files opened, what the message must name]
  ["a zip bomb: 1.1 MB that inflate to 990 files of 1 MB", () => {
    const mb = new Uint8Array(MB).fill(32);
    const zip = zips.zipOf([...shippedEntries(), ...Array.from({ length: 990 }, (_, i) => ({ name: `tarn-data/f${i}.twc`, bytes: mb }))]);
    if (zip.length < MB || zip.length > 1.2 * MB) throw new Error(`the bomb is ${zip.length} bytes`);
    return [["bomb.zip", zip]];
  }, /"bomb\.zip" is over 16 MB in all/],
  ["a zip whose headers claim 10 bytes a file that inflate to 600 KB each", () => {
    const big = new Uint8Array(600 * 1024).fill(66);
    return [["claims.zip", zips.zipOf([...shippedEntries(),
      ...Array.from({ length: 40 }, (_, i) => ({ name: `tarn-data/f${i}.twc`, bytes: big, claimed: 10 }))])]];
  }, /"claims\.zip" is over 16 MB in all/],
  ["17 files of 1 MB opened at once", () =>
    Array.from({ length: 17 }, (_, i) => [`f${i}.bin`, new Uint8Array(MB)]), /the files are 17\.0 MB, over 16 MB in all/],
  ["a file named ũnfo.twc", () => [["ũnfo.twc", "Mine\r\n"]], /"ũnfo\.twc": .*printable ASCII.*U\+0169/],
  ["a file named 😀.twc", () => [["😀.twc", "Mine\r\n"]], /"😀\.twc": .*printable ASCII.*U\+1F600/],
  ["a zip holding ũnfo.twc beside info.twc", () => [["names.zip", zips.zipOf([...shippedEntries(),
    { name: "tarn-data/ũnfo.twc", bytes: Buffer.from("Mine\r\n") }])]], /"ũnfo\.twc": .*printable ASCII/],
  ["a zip holding info.twc twice", () => [["twice.zip", zips.zipOf([...shippedEntries(),
    { name: "tarn-data/info.twc", bytes: Buffer.from("Mine\r\n") }])]], /"twice\.zip" holds "tarn-data\/info\.twc" twice/],
];

const cases = [
  ...refusedCases.map(([what, files, says]) => [`refused, the desktop untouched: ${what}`, async ({ url }) => {
    const page = await open(url);
    const before = await folderOf(page);
    await expectRefused(page, await bring(page, files()), says, before);
  }]),

  ["tarn.writeFile refuses a name beyond printable ASCII, never folding it onto another", async ({ url }) => {
    const page = await open(url);
    const before = await folderOf(page);
    for (const name of ["ũnfo.twc", "😀.twc", "fonts/café.fnt", "../info.twc"]) {
      const thrown = await page.evaluate(name => {
        try {
          tarn.writeFile(name, "Mine\r\n");
          return "";
        } catch (error) {
          return error.message;
        }
      }, name);
      if (!thrown.includes(JSON.stringify(name))) throw new Error(`${name}: ${JSON.stringify(thrown)}`);
    }
    expectEqual(await folderOf(page), before, "the desktop's files");
  }],

  ["a zip of a folder just under 16 MB, stored, a little over 16 MB itself, is opened", async ({ url }) => {
    const page = await open(url);
    const entries = shippedEntries();
    const room = 16 * MB - entries.reduce((sum, e) => sum + e.bytes.length, 0) - 1;
    const fill = Array.from({ length: 16 }, (_, i) =>
      ({ name: `tarn-data/fill${i}.bin`, bytes: noise(Math.floor(room / 16), 2463534242 + i) }));
    const { zipSync } = await import(pathToFileURL(path.join(fflate, "esm/index.mjs")));
    const zip = zipSync(Object.fromEntries([...entries, ...fill].map(e => [e.name, e.bytes])), { level: 0 });
    if (zip.length <= 16 * MB) throw new Error(`the zip is ${zip.length} bytes`);
    const text = await bring(page, [["near.zip", zip]]);
    expectEqual(text, `A data folder of ${entries.length + fill.length} files was opened.`, "the message");
    expectEqual(await page.evaluate(() => tarn.state), "running", "the desktop");
    const want = JSON.stringify([...entries, ...fill].map(e => [e.name.slice(10), e.bytes.length, fnv(e.bytes)]).sort());
    expectEqual(await folderOf(page), want, "the desktop's files");
  }],
];

(async () => {
  zips = await import(pathToFileURL(path.join(source, "tests/host/web/workshop/zips.mjs")));
  await lib.runCases("the folder tests", cases, { site, puppeteer, only: process.env.TARN_FOLDER_IN_ONLY, started: b => { browser = b; } });
})().catch(error => {
  console.log(`not ok - the folder tests could not run: ${error.stack}`);
  process.exit(1);
});
