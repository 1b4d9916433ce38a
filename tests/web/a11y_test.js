// The page for everyone: the desktop in words (a region a window, named by its
// content file, window 2's lines as the desktop drew them, a polite live region
// that follows a save, a fault's report in the assertive one), the workshop's tabs
// and editor as a screen reader and the keyboard know them, the canvas's focus
// ring, the console's log appended to write by write, and axe-core's checks with no
// serious or critical finding in each state of the page, in the light and the dark
// colour scheme.
//   node a11y_test.js SITE_DIR ONE_FILE_PAGE SOURCE_DIR NODE_MODULES
// Chromium's accessibility tree is read as it is; Firefox's through the DOM's roles,
// names and live regions. Exit code 77 (skipped) without puppeteer-core or axe-core.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, oneFile, source, modules] = process.argv.slice(2).map(p => path.resolve(p));
const puppeteer = lib.loadPuppeteer(modules);
const axePath = path.join(modules, "axe-core", "axe.min.js");
if (!puppeteer || !fs.existsSync(axePath)) {
  console.log(`SKIPPED: no puppeteer-core or axe-core in ${modules}: the page's accessibility was not tested`);
  process.exit(lib.Skipped);
}

// The shipped app2.twc as the desktop lays it out in the fixed font: its markup
// draws nothing, each CR starts a line (two CRs an empty one).
const ShippedLines = ["app2.twc  (font: fixed)", "", "Bold, underline, italic,", "red, green, blue, $5.", "",
  "Press Esc to leave."];
const App2 = fs.readFileSync(path.join(source, "data", "app2.twc"), "latin1");

function expectEqual(got, want, what) {
  if (JSON.stringify(got) !== JSON.stringify(want))
    throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
}

let browser;

async function open(url, { workshop = true, within = browser } = {}) {
  const context = await within.createBrowserContext();
  const page = await lib.openDesktop(context, url);
  page.on("dialog", dialog => dialog.accept());
  if (workshop) await page.evaluate(() => tarnWorkshop.ready);
  await page.waitForFunction(() => document.querySelectorAll("#desktop-words section").length === 2,
    { timeout: 10000 });
  return page;
}

// The regions as the DOM holds them: name, whether active, live, and their lines.
const regionsOf = page => page.evaluate(() => [...document.querySelectorAll("#desktop-words section")].map(s => ({
  name: s.getAttribute("aria-label"),
  current: s.getAttribute("aria-current"),
  live: s.querySelector("[aria-live]")?.getAttribute("aria-live"),
  lines: [...s.querySelectorAll("[aria-live] p")].map(p => p.textContent),
})));
const linesOf = async (page, n) => (await regionsOf(page))[n - 1].lines;

// Waits until window 2's region holds these lines.
async function waitForLines(page, lines) {
  try {
    await page.waitForFunction(want => JSON.stringify([...document.querySelectorAll(
      "#desktop-words section:nth-of-type(2) [aria-live] p")].map(p => p.textContent)) === want,
    { timeout: 5000 }, JSON.stringify(lines));
  } catch {
    expectEqual(await linesOf(page, 2), lines, "window 2's lines");
  }
}

// The named regions of Chromium's tree, each with the text under it, in order.
async function treeRegions(page) {
  const out = [];
  const walk = (node, into) => {
    if (node.role === "region" && node.name) {
      into = { name: node.name, text: [] };
      out.push(into);
    } else if (into && node.role === "StaticText" && node.name) {
      into.text.push(node.name);
    }
    for (const child of node.children || []) walk(child, into);
  };
  walk(await page.accessibility.snapshot(), null);
  return out;
}

async function brokenReport(page) {
  const broken = App2.replace(/\r\n4\r\n3\r\n/, "\r\n40000\r\n3\r\n");
  if (broken === App2) throw new Error("the shipped app2.twc's x offset is not where the test expects it");
  await page.evaluate(text => tarn.writeFile("app2.twc", text), broken);
  await page.waitForFunction(() => tarn.state === "ended", { timeout: 10000 });
}

async function refuseAFile(page) {
  const dir = lib.tempFolder("pick-");
  const file = path.join(dir, "\u0169nfo.twc");
  fs.writeFileSync(file, "Mine\r\n");
  await page.evaluate(() => { document.getElementById("message").textContent = ""; });
  await (await page.$("#pick-files")).uploadFile(file);
  await page.waitForFunction(() => /^Nothing was changed: /.test(document.getElementById("message").textContent),
    { timeout: 10000 });
}

const chromium = lib.browserName() === "chromium";

// A browser that shows the page in this colour scheme: Chromium emulates it page by
// page (see axeProblems); Firefox is told at its start.
async function schemeBrowser(scheme) {
  if (chromium) return { within: browser, close: async () => {} };
  const within = await lib.launchBrowser(puppeteer, [], {
    extraPrefsFirefox: { "layout.css.prefers-color-scheme.content-override": scheme === "dark" ? 0 : 1 } });
  return { within, close: () => within.close() };
}

// axe-core's serious and critical findings on the page as it stands.
async function axeProblems(page, state, scheme) {
  if (chromium) await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
  const shown = await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light");
  if (shown !== scheme) throw new Error(`the browser shows the ${shown} scheme for ${scheme}`);
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ content: fs.readFileSync(axePath, "utf8") });
  const found = await page.evaluate(() => axe.run(document, { resultTypes: ["violations"] }).then(r =>
    r.violations.filter(v => v.impact === "serious" || v.impact === "critical").map(v =>
      `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map(n => n.target.join(" ")).join(", ")}`)));
  return found.map(f => `${state}, ${scheme}: ${f}`);
}


const cases = [
  ["each window a region named by its file, window 2's lines as the desktop drew them", async ({ url }) => {
    const page = await open(url);
    expectEqual(await regionsOf(page), [
      { name: "Window 1: info.twc", current: null, live: "polite",
        lines: ["It shows no text: it is not the active window."] },
      { name: "Window 2: app2.twc", current: "true", live: "polite", lines: ShippedLines },
    ], "the regions");
    // The page shows the desktop's own record, line for line.
    const record = await page.evaluate(() => tarn.shownWords().find(w => w.window === 2).lines);
    expectEqual(record.map(l => l.text), ShippedLines, "the desktop's record of window 2");
    expectEqual([record[0].x, record[0].y], [106, 173], "where window 2's first line starts");
    if (chromium) {
      const regions = (await treeRegions(page)).filter(r => r.name.startsWith("Window"));
      expectEqual(regions.map(r => r.name), ["Window 1: info.twc", "Window 2: app2.twc"], "the tree's regions");
      expectEqual(regions[1].text, ShippedLines.filter(Boolean), "window 2's text in the tree");
    }
    // Out of the way of the layout: the words take no room on the screen.
    const box = await page.evaluate(() => {
      const r = document.getElementById("desktop-words").getBoundingClientRect();
      return r.width * r.height;
    });
    if (box > 1) throw new Error(`the words take ${box} square pixels of the page`);
  }],
  ["a save of app2.twc told in its live region; the active window's change too", async ({ url }) => {
    const page = await open(url);
    const changed = App2.replace("Press Esc to leave.", "Saved\ragain.");
    await page.evaluate(text => tarn.writeFile("app2.twc", text), changed);
    await waitForLines(page, [...ShippedLines.slice(0, -1), "Saved", "again."]);
    // Window 1's title bar dragged and dropped: it is active and shows its text.
    const [x, y] = await lib.rasterToPage(page, 60, 55);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction(() => document.querySelector("#desktop-words section[aria-current]")
      ?.getAttribute("aria-label") === "Window 1: info.twc", { timeout: 5000 });
    const info = await linesOf(page, 1);
    if (!info.length || info.some(line => line.includes("$"))) throw new Error(`window 1's lines: ${JSON.stringify(info)}`);
    expectEqual(await linesOf(page, 2), ["It shows no text: it is not the active window."], "window 2 now");
  }],
  ["a broken file's report in the assertive region, gone on Start again; Esc is no fault", async ({ url }) => {
    const page = await open(url);
    await brokenReport(page);
    const said = await page.evaluate(() => {
      const alert = document.querySelector("#desktop-words [role=alert]");
      return { text: alert.textContent, places: tarn.placeLines() };
    });
    if (!/^Overflow in module /.test(said.text) || !said.places.length || !said.text.endsWith(said.places.join("\n")))
      throw new Error(`the report said: ${JSON.stringify(said)}`);
    if (!said.places[0].includes("app2.twc")) throw new Error(`the place: ${said.places[0]}`);
    if (chromium) {
      const tree = JSON.stringify(await page.accessibility.snapshot());
      if (!tree.includes('"role":"alert"')) throw new Error("no alert in the tree");
    }
    await page.evaluate(text => tarn.writeFile("app2.twc", text), App2);
    await page.click("#again");
    await page.waitForFunction(() => tarn.state === "running" &&
      document.querySelector("#desktop-words [role=alert]").textContent === "", { timeout: 10000 });
    await page.focus("#stage canvas");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 10000 });
    expectEqual(await page.evaluate(() => [tarn.consoleText().trim().split("\r\n").pop(),
      document.querySelector("#desktop-words [role=alert]").textContent]), ["Shutdown complete.", ""], "after Esc");
  }],
  ["the console's log is appended to: what was written stays the same nodes, the new text comes after", async ({ url }) => {
    const page = await open(url);
    // The console's text as the panel shows it: a line for each CR LF, lone CR or lone LF.
    const shownText = () => page.evaluate(() => tarn.consoleText().replace(/\r\n|\r|\n/g, "\n"));
    const before = await page.evaluate(() => {
      const log = document.getElementById("console");
      window.firstNodes = [...log.childNodes];
      return { role: log.getAttribute("role"), texts: firstNodes.map(n => n.textContent) };
    });
    expectEqual(before.role, "log", "the console's role");
    expectEqual(before.texts.join(""), await shownText(), "the console at first");
    await page.focus("#stage canvas");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => tarn.state === "ended", { timeout: 10000 });
    const after = await page.evaluate(() => {
      const nodes = [...document.getElementById("console").childNodes];
      return { kept: firstNodes.every((n, i) => nodes[i] === n), texts: nodes.map(n => n.textContent),
        added: nodes.slice(firstNodes.length).map(n => n.nodeType === Node.TEXT_NODE ? n.textContent : n.outerHTML) };
    });
    expectEqual(after.kept, true, "the first writes' nodes are still the console's first");
    expectEqual(after.texts.slice(0, before.texts.length), before.texts, "the first writes' text");
    expectEqual(after.added, ["Shutdown complete.\n"], "what the shutdown appended");
    expectEqual(after.texts.join(""), await shownText(), "the console after Esc");
    // Start again: the new run's console alone.
    await page.click("#again");
    await page.waitForFunction(() => tarn.state === "running", { timeout: 10000 });
    expectEqual(await page.evaluate(() => document.getElementById("console").textContent), await shownText(),
      "the console after Start again");
    expectEqual(await shownText(), before.texts.join(""), "the new run's console");
  }],
  ["the tabs: roles, the panel they control, the arrow keys; the editor named", async ({ url }) => {
    const page = await open(url);
    const tabs = () => page.evaluate(() => {
      const list = document.querySelector("[role=tablist]");
      const panel = document.getElementById(list.querySelector("[role=tab]").getAttribute("aria-controls"));
      return {
        tabs: [...list.querySelectorAll("[role=tab]")].map(t => [t.textContent, t.getAttribute("aria-selected"), t.tabIndex]),
        focused: document.activeElement.textContent,
        panel: panel.getAttribute("role"),
        labelledBy: document.getElementById(panel.getAttribute("aria-labelledby")).textContent,
        editor: document.querySelector("#editor [contenteditable]").getAttribute("aria-label"),
      };
    });
    const want = (chosen, focused = chosen) => ({
      tabs: ["info.twc", "app2.twc", "defpal.tcr", "fonts/"].map(n => [n, String(n === chosen), n === chosen ? 0 : -1]),
      focused, panel: "tabpanel", labelledBy: chosen, editor: "The file's text",
    });
    expectEqual(await tabs(), { ...want("app2.twc"), focused: (await tabs()).focused }, "at first");
    await page.focus('[role=tab][aria-selected="true"]');
    for (const [key, chosen] of [["ArrowRight", "defpal.tcr"], ["End", "fonts/"], ["ArrowRight", "info.twc"],
      ["ArrowLeft", "fonts/"], ["Home", "info.twc"], ["ArrowDown", "app2.twc"]]) {
      await page.keyboard.press(key);
      expectEqual(await tabs(), want(chosen), `after ${key}`);
    }
  }],
  ["the canvas shows where the keyboard is", async ({ url }) => {
    const page = await open(url);
    // Tab from the top of the page: the canvas is its first stop.
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press("Tab");
    const ring = await page.evaluate(() => {
      const canvas = document.querySelector("#stage canvas");
      const style = getComputedStyle(canvas);
      return [document.activeElement === canvas, canvas.matches(":focus-visible"), style.outlineStyle, style.outlineWidth];
    });
    expectEqual(ring, [true, true, "solid", "3px"], "the canvas focused from the keyboard");
  }],
  ["axe-core: no serious or critical finding in any state, light or dark", async ({ url }) => {
    const oneFileUrl = `file://${oneFile}`;
    const problems = [];
    for (const scheme of ["light", "dark"]) {
      const { within, close } = await schemeBrowser(scheme);
      try {
        const desktop = await open(oneFileUrl, { workshop: false, within });
        problems.push(...await axeProblems(desktop, "the one-file page", scheme));
        const page = await open(url, { within });
        problems.push(...await axeProblems(page, "the workshop", scheme));
        await refuseAFile(page);
        problems.push(...await axeProblems(page, "a file refused", scheme));
        await brokenReport(page);
        problems.push(...await axeProblems(page, "a report shown", scheme));
      } finally {
        await close();
      }
    }
    if (problems.length) throw new Error(problems.join("\n"));
  }],
];

lib.runCases("the accessibility tests", cases, { site, puppeteer, started: b => { browser = b; } });
