// The help beside the editor and the findings as links to their places, in the page.
//   node help_test.js SITE_DIR SOURCE_DIR NODE_MODULES
// Exit code 77 (skipped) when puppeteer-core is not installed.
"use strict";
const child = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`SKIPPED: no puppeteer-core in ${modules}: the help was not tested in a browser`);
  process.exit(lib.Skipped);
}

function expectEqual(got, want, what) {
  if (got !== want) throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

// tarn(5)'s CONTENT FILES as man shows it to a person, its words in order: the help
// must say the same, however either lays its lines out.
function manSection() {
  const page = fs.readFileSync(path.join(source, "docs/man/tarn.5.in"), "latin1").replace(/@[A-Z_]*@/g, "");
  const man = child.spawnSync("man", ["-l", "-"], {
    input: page, encoding: "utf8", env: { ...process.env, MANWIDTH: "90", MAN_KEEP_FORMATTING: "", LC_ALL: "C.UTF-8" },
  });
  if (man.status !== 0 || !man.stdout) return null;
  const text = man.stdout.replace(/.\x08/g, "");
  const from = text.search(/^CONTENT FILES$/m), to = text.search(/^FONTS$/m);
  return from < 0 || to < from ? null : text.slice(from, to);
}
// (A word man broke across lines with a hyphen is one word again.)
const words = text => text.replace(/\u2010\s+/g, "").split(/\s+/).filter(Boolean).join(" ");

let browser;
async function open(url) {
  const page = await lib.openWorkshop(browser, url);
  return page;
}

const cases = [
  ["the help says what tarn(5) says of content files", async ({ url }) => {
    const want = manSection();
    if (want === null) return "skipped: man cannot show tarn(5) here";
    const page = await open(url);
    await page.waitForFunction(() => !document.getElementById("help").hidden, { timeout: 10000 });
    const got = await page.evaluate(() => document.getElementById("help-text").textContent);
    expectEqual(words(got), words(want), "the help's words against man's");
    for (const code of ["$b", "$i", "$u", "$cN", "$$"])
      if (!got.includes(code)) throw new Error(`the help does not name ${code}`);
  }],

  ["a finding is a link that puts the cursor on its line", async ({ url }) => {
    const page = await open(url);
    // The x offset of app2.twc (its third line) out of range.
    await page.evaluate(() => {
      const view = tarnWorkshop.editor.view;
      view.focus();
      view.dispatch({ selection: { anchor: view.state.doc.line(3).to } });
    });
    await page.keyboard.type("0000");
    await page.waitForFunction(() => document.querySelector("#findings li a"), { timeout: 10000 });
    const finding = await page.evaluate(() => document.querySelector("#findings li a").textContent);
    // Tarn's line of the field: the CRs inside the text before it count as lines.
    const line = Number(/^app2\.twc:(\d+):\d+: error: "Overflow" reading the x offset/.exec(finding)?.[1]);
    if (!(line > 1)) throw new Error(`the finding: ${finding}`);
    // The cursor elsewhere, then the link followed.
    await page.evaluate(() => {
      const view = tarnWorkshop.editor.view;
      view.dispatch({ selection: { anchor: 0 } });
    });
    expectEqual(await page.evaluate(() => tarnWorkshop.editor.cursorPlace().line), 1, "the cursor's line before");
    await page.click("#findings li a");
    const cursor = await page.evaluate(() => tarnWorkshop.editor.cursorPlace());
    expectEqual(cursor.line, line, "the cursor's line after the link");
    expectEqual(await page.evaluate(() => tarnWorkshop.editor.view.hasFocus), true, "the editor has the focus");
  }],
];

(async () => {
  const server = await lib.serve(site);
  browser = await lib.launchBrowser(puppeteer);
  let failed = 0;
  for (const [name, body] of cases) {
    const contexts = new Set(browser.browserContexts());
    try {
      const note = await body({ url: server.url });
      console.log(note ? `ok - ${name} # ${note}` : `ok - ${name}`);
    } catch (error) {
      console.log(`not ok - ${name}\n  ${error.message.replace(/\n/g, "\n  ")}`);
      failed++;
    }
    for (const context of browser.browserContexts()) if (!contexts.has(context)) await context.close();
  }
  await browser.close();
  await server.close();
  process.exit(failed ? 1 : 0);
})().catch(error => {
  console.log(`not ok - the help tests could not run: ${error.stack}`);
  process.exit(1);
});
