// make web-run's server (src/host/web/serve.js): every file of the site with and
// without gzip asked for, its type, and bytes that are (or inflate to) the file's;
// how Accept-Encoding is read; nothing outside the folder.
//   node serve_test.js SITE_DIR
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const zlib = require("node:zlib");
const { serveFolder } = require("../../src/host/web/serve.js");

const site = path.resolve(process.argv[2]);
const WantTypes = { ".html": /^text\/html\b/, ".js": /^text\/javascript\b/, ".css": /^text\/css\b/,
  ".wasm": /^application\/wasm$/, ".webmanifest": /^application\/manifest\+json$/, ".svg": /^image\/svg\+xml$/,
  ".png": /^image\/png$/, ".txt": /^text\/plain; charset=utf-8$/ };

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, response => {
      const chunks = [];
      response.on("data", c => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

const failures = [];
const expect = (ok, what) => { if (!ok) failures.push(what); };

(async () => {
  const server = await serveFolder(site);
  try {
    const names = fs.readdirSync(site).filter(n => fs.statSync(path.join(site, n)).isFile());
    for (const want of [".html", ".js", ".css", ".wasm", ".webmanifest"])
      expect(names.some(n => n.endsWith(want)), `the site has no ${want} file to serve`);
    for (const name of names) {
      const bytes = fs.readFileSync(path.join(site, name));
      const ext = path.extname(name);
      for (const asked of [undefined, "gzip, deflate, br"]) {
        const got = await get(server.url + name, asked ? { "Accept-Encoding": asked } : {});
        const what = `${name} ${asked ? "with" : "without"} gzip asked for`;
        expect(got.status === 200, `${what}: status ${got.status}`);
        expect(WantTypes[ext] && WantTypes[ext].test(got.headers["content-type"]),
          `${what}: Content-Type ${got.headers["content-type"]}`);
        expect(/accept-encoding/i.test(got.headers.vary || ""), `${what}: no Vary: Accept-Encoding`);
        const gzipped = asked && ext !== ".png";
        expect(got.headers["content-encoding"] === (gzipped ? "gzip" : undefined),
          `${what}: Content-Encoding ${got.headers["content-encoding"]}`);
        const body = got.headers["content-encoding"] === "gzip" ? zlib.gunzipSync(got.body) : got.body;
        expect(body.equals(bytes), `${what}: the bytes are not the file's`);
        if (gzipped && bytes.length > 4096)
          expect(got.body.length < bytes.length, `${what}: ${got.body.length} bytes sent for ${bytes.length}`);
      }
    }
    // The page itself for the folder's address.
    const page = await get(server.url, { "Accept-Encoding": "gzip" });
    expect(page.status === 200 && zlib.gunzipSync(page.body).equals(fs.readFileSync(path.join(site, "index.html"))),
      "/ is not index.html");

    // Accept-Encoding as browsers and proxies write it.
    const table = [
      ["gzip", true], ["GZIP", true], ["deflate, gzip;q=0.8", true], ["br, *;q=0.5", true],
      ["gzip;q=0", false], ["*;q=0", false], ["identity", false], ["br", false], ["gzip;q=0, *", false],
      ["x-gzip", true], ["", false],
    ];
    for (const [header, gzip] of table) {
      const got = await get(`${server.url}index.html`, { "Accept-Encoding": header });
      expect((got.headers["content-encoding"] === "gzip") === gzip,
        `Accept-Encoding "${header}": Content-Encoding ${got.headers["content-encoding"]}, want ${gzip ? "gzip" : "none"}`);
    }

    // Nothing but the folder's files.
    for (const name of ["no-such-file.js", "..%2fCMakeCache.txt", "%2e%2e/CMakeCache.txt", "%00index.html"]) {
      const got = await get(server.url + name);
      expect(got.status === 404, `${name}: status ${got.status}, want 404`);
    }
  } finally {
    await server.close();
  }
  if (failures.length) {
    console.log(failures.join("\n"));
    process.exit(1);
  }
  console.log("serve: every site file with and without gzip, its type and its bytes");
})().catch(error => {
  console.log(error.stack);
  process.exit(1);
});
