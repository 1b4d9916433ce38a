// The site's service worker for this release: service_worker.js with, above it, every
// other file of the site and its SHA-256 (`Release`), and the release's name made
// from those. Written only when it changes, so a build that changed nothing leaves
// the release as it was.
//   node write_service_worker.js SITE_DIR WORKER_SOURCE
"use strict";
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");

const WorkerName = "service_worker.js";
const sha256 = bytes => crypto.createHash("sha256").update(bytes).digest("hex");

// {name, files: {name: hash}} of the site folder's files, the worker's own left out;
// the name is made from the files and the worker's own script (SOURCE), so that a
// worker changed alone still fills a cache of its own.
function releaseOf(site, source) {
  const files = {};
  for (const name of fs.readdirSync(site).sort()) {
    const file = path.join(site, name);
    if (name === WorkerName || name.startsWith(".") || !fs.statSync(file).isFile()) continue;
    files[name] = sha256(fs.readFileSync(file));
  }
  const list = Object.entries(files).map(([name, hash]) => `${name} ${hash}\n`).join("");
  return { name: sha256(`${list}${WorkerName} ${sha256(fs.readFileSync(source))}\n`).slice(0, 16), files };
}

function writeServiceWorker(site, source) {
  const text = `const Release = ${JSON.stringify(releaseOf(site, source))};\n${fs.readFileSync(source, "utf8")}`;
  const out = path.join(site, WorkerName);
  if (fs.existsSync(out) && fs.readFileSync(out, "utf8") === text) return;
  fs.writeFileSync(`${out}.new`, text);
  fs.renameSync(`${out}.new`, out);
}

module.exports = { releaseOf, writeServiceWorker, WorkerName };

if (require.main === module) {
  const [site, source] = process.argv.slice(2);
  writeServiceWorker(site, source);
}
