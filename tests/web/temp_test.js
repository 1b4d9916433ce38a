// The browser tests' temporary files: a test process that passes, throws, exits
// early or is interrupted while its browser runs leaves nothing in TMPDIR.
//   node temp_test.js SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) without puppeteer-core or the browser (TARN_BROWSER).
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [source, modules] = process.argv.slice(2).map(p => path.resolve(p));
if (!lib.loadPuppeteer(modules)) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the temporary files were not tested`);
  process.exit(lib.Skipped);
}
lib.skipWithoutBrowser();

// A test process: a data copy, a scratch file, the browser up on a page; then it
// says "ready" and ends as `how` says, or waits to be interrupted.
const Test = `
  const lib = require(process.argv[1]);
  const puppeteer = lib.loadPuppeteer(process.argv[2]);
  const how = process.argv[4];
  (async () => {
    lib.dataCopy(process.argv[3], { "app2.twc": "changed" });
    require("node:fs").writeFileSync(require("node:path").join(lib.tempFolder(), "scratch"), "x");
    const browser = await lib.launchBrowser(puppeteer);
    const page = await browser.newPage();
    await page.goto("about:blank");
    console.log("ready");
    if (how === "passes") { await browser.close(); process.exit(0); }
    if (how === "throws") throw new Error("a failing test");
    if (how === "exits") process.exit(1);
    setInterval(() => {}, 1000);  // until a signal comes
  })();`;

const cases = [
  // how it ends, the signal sent once it is ready, the exit status wanted
  ["passes", null, 0],
  ["throws", null, 1],
  ["exits", null, 1],
  ["waits", "SIGTERM", 128 + 15],
  ["waits", "SIGINT", 128 + 2],
  ["waits", "SIGHUP", 128 + 1],
];

function run(how, signal, tmp) {
  return new Promise(resolve => {
    const test = child.spawn(process.execPath, ["-e", Test, path.join(__dirname, "lib.js"), modules,
      path.join(source, "data"), how], { env: { ...process.env, TMPDIR: tmp }, stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    test.stdout.on("data", chunk => {
      out += chunk;
      if (signal && /^ready$/m.test(out)) test.kill(signal);
    });
    test.stderr.on("data", chunk => { out += chunk; });
    const timer = setTimeout(() => test.kill("SIGKILL"), 60000);
    test.on("close", (code, killed) => { clearTimeout(timer); resolve({ code, killed, out }); });
  });
}

(async () => {
  let failed = 0;
  for (const [how, signal, want] of cases) {
    const name = signal ? `a test interrupted by ${signal} while its browser runs` : `a test that ${how}`;
    // Beside this process's own temporary folder, not in it: the paths stay short.
    const tmp = fs.mkdtempSync(path.join(path.dirname(lib.Temp), "case-"));
    let got, left;
    try {
      got = await run(how, signal, tmp);
      left = fs.readdirSync(tmp);
    } finally {
      fs.rmSync(tmp, { recursive: true, force: true });
    }
    const problems = [];
    if (!/^ready$/m.test(got.out)) problems.push("it never had its browser up");
    if (got.code !== want) problems.push(`exit status ${got.code}${got.killed ? ` (${got.killed})` : ""}, want ${want}`);
    if (left.length) problems.push(`left in TMPDIR: ${left.join(" ")}`);
    if (problems.length) {
      console.log(`not ok - ${name}\n  ${problems.join("\n  ")}\n  ${got.out.trim().replace(/\n/g, "\n  ")}`);
      failed++;
    } else {
      console.log(`ok - ${name}`);
    }
  }
  process.exit(failed ? 1 : 0);
})();
