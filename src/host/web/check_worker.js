// tarn-check in a worker of its own: the tool's own module (in tarn-tools.js), made
// afresh for each check (so that it starts as a new process would), on a copy of the
// page's files written into its memory file system, run as `tarn-check --quiet` in
// that folder. Typing on the page never waits for it.
//
//   post {folder: [{name, bytes}]}            the page's files as they stand
//   post {id, name, bytes}                    check the folder with this file so
//   gets {id, code, lines}                    the tool's exit code and output lines
// A check asked for while one runs waits; of those waiting only the last is made.
"use strict";
importScripts("tarn-tools.js");

let folder = new Map();
let compiled = null;
let waiting = null, running = false;

function compile() {
  if (!compiled) compiled = fetch("tarn-tools.wasm").then(r => WebAssembly.compileStreaming(r));
  return compiled;
}

async function check({ id, name, bytes }) {
  const lines = [];
  const module = await compile();
  const tool = await createTarnTools({
    noInitialRun: true,
    print: line => lines.push(line),
    printErr: line => lines.push(line),
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then(instance => receive(instance, module));
      return {};
    },
  });
  const files = new Map(folder);
  if (name) files.set(name, bytes);
  tool.FS.mkdir("/data");
  for (const [file, content] of files) {
    const parts = file.split("/");
    for (let i = 1; i < parts.length; i++) {
      const dir = "/data/" + parts.slice(0, i).join("/");
      if (!tool.FS.analyzePath(dir).exists) tool.FS.mkdir(dir);
    }
    tool.FS.writeFile("/data/" + file, content);
  }
  tool.FS.chdir("/data");
  let code;
  try {
    code = tool.callMain(["--quiet"]);
  } catch (error) {
    lines.push(`tarn-check could not run: ${error}`);
    code = -1;
  }
  return { id, code, lines };
}

async function next() {
  if (running || !waiting) return;
  running = true;
  const asked = waiting;
  waiting = null;
  try {
    postMessage(await check(asked));
  } catch (error) {
    postMessage({ id: asked.id, code: -1, lines: [`tarn-check could not run: ${error}`] });
  }
  running = false;
  next();
}

onmessage = ({ data }) => {
  if (data.folder) {
    folder = new Map(data.folder.map(f => [f.name, f.bytes]));
    return;
  }
  waiting = data;
  next();
};
