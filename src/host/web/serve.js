// The page's folder served on 127.0.0.1 as a real web server sends it: each file with
// its type, gzip when the browser says it takes it (Accept-Encoding), never a file
// outside the folder. `make web-run` runs it; the browser tests and the benchmarks
// serve the page with it too (tests/web/lib.js).
//   node serve.js FOLDER [PORT]     prints the address; Ctrl+C stops it
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const zlib = require("node:zlib");

const Types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json", ".json": "application/json",
  ".svg": "image/svg+xml", ".png": "image/png", ".txt": "text/plain; charset=utf-8",
};
// Already compressed: sent as they are.
const Compressed = new Set([".png"]);

// Whether the request's Accept-Encoding takes gzip: named with a weight above 0, or
// "*" above 0 with gzip not refused by name.
function takesGzip(header) {
  let gzip = null, any = null;
  for (const part of String(header || "").split(",")) {
    const [coding, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map(p => /^\s*q\s*=\s*([\d.]+)\s*$/.exec(p)).find(Boolean);
    const weight = q ? Number(q[1]) : 1;
    if (coding === "gzip" || coding === "x-gzip") gzip = weight;
    else if (coding === "*") any = weight;
  }
  return gzip !== null ? gzip > 0 : any !== null && any > 0;
}

// The file a request names inside the folder, or null.
function fileOf(folder, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, "http://x").pathname);
  } catch {
    return null;
  }
  if (name.includes("\0")) return null;
  const file = path.join(folder, name.endsWith("/") ? `${name}index.html` : name);
  if (file !== folder && !file.startsWith(folder + path.sep)) return null;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// Each file's gzip, made once for its size and time.
const gzipped = new Map();
function gzipOf(file, stat) {
  const key = `${file}\0${stat.size}\0${stat.mtimeMs}`;
  if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
  return gzipped.get(key);
}

// Serves FOLDER on 127.0.0.1 at PORT (0: a free one). onRequest(pathname), if
// given, hears every request. A promise of {url, port, close}.
function serveFolder(folder, { port = 0, onRequest } = {}) {
  folder = path.resolve(folder);
  const server = http.createServer((request, response) => {
    if (onRequest) onRequest(new URL(request.url, "http://x").pathname);
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    const file = fileOf(folder, request.url);
    if (!file) {
      response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("Not found\n");
      return;
    }
    const ext = path.extname(file);
    const stat = fs.statSync(file);
    const headers = { "Content-Type": Types[ext] || "application/octet-stream", "Cache-Control": "no-cache",
      Vary: "Accept-Encoding" };
    let body;
    if (!Compressed.has(ext) && takesGzip(request.headers["accept-encoding"])) {
      body = gzipOf(file, stat);
      headers["Content-Encoding"] = "gzip";
    } else {
      body = fs.readFileSync(file);
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const at = server.address().port;
      resolve({
        url: `http://127.0.0.1:${at}/`,
        port: at,
        // Stops at once: open connections too, as a server that goes away does.
        close: () => new Promise(done => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

module.exports = { serveFolder, takesGzip, Types };

if (require.main === module) {
  const [folder, port = "8080"] = process.argv.slice(2);
  if (!folder || !fs.existsSync(folder)) {
    console.error("usage: node serve.js FOLDER [PORT]: FOLDER is the page's folder (build-web/site)");
    process.exit(2);
  }
  serveFolder(folder, { port: Number(port) }).then(
    ({ url }) => console.log(`Tarn's page: ${url} (Ctrl+C stops the server)`),
    error => {
      console.error(`serve.js: ${error.message}`);
      process.exit(1);
    });
}
