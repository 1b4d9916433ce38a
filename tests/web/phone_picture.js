// The picture of the page on a phone in docs/web.md: 390 x 844 CSS pixels, a touch
// screen, the page as it first opens (Fill, the Esc button), in Chromium.
//   node phone_picture.js SITE_DIR NODE_MODULES OUT.png
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const lib = require("./lib.js");

const [site, modules, out] = process.argv.slice(2).map(p => path.resolve(p));
const puppeteer = lib.loadPuppeteer(modules);
if (!puppeteer) {
  console.log(`no puppeteer-core in ${modules}: run make web-npm first`);
  process.exit(lib.Skipped);
}

(async () => {
  const server = await lib.serve(site);
  const browser = await lib.launchBrowser(puppeteer);
  const page = await lib.openDesktop(browser, server.url,
    { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.evaluate(() => tarnWorkshop.ready);
  await lib.nextFrames(page);
  fs.writeFileSync(out, await page.screenshot());
  await browser.close();
  await server.close();
  console.log(`${out}: the page at 390 x 844`);
})().catch(error => {
  console.log(`the picture could not be made: ${error.stack}`);
  process.exit(1);
});
