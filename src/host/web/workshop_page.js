// The workshop beside the desktop: Tarn's files in an editor, tarn-check's findings
// as one types, files in and out, kept across reloads, links and the picture. The
// editor and the rest are workshop.js (window.TarnWorkshop), loaded once the first
// picture is up; the checker is tarn-check itself in a worker (check_worker.js).
// This script only joins them to the page and to window.tarn (page.js).
//
//   window.tarnWorkshop.ready   a promise, settled once the workshop is up
//   window.tarnWorkshop.tab     the file in the editor ("fonts/" for the list)
//   window.tarnWorkshop.editor  the editor (workshop.js's createEditor)
//   window.tarnWorkshop.folder  the page's files as the workshop holds them (a Map)
"use strict";
(() => {
  const Editable = ["info.twc", "app2.twc", "defpal.tcr"];
  const PaletteName = "defpal.tcr";
  const $ = id => document.getElementById(id);

  let W = null;          // window.TarnWorkshop
  let keep = null;       // the kept folder (IndexedDB), or null when the browser keeps none
  let shipped = null;    // the shipped data, a Map
  let folder = new Map();  // the page's files as they stand
  const drafts = new Map();  // what the editor held of a file not saved, by name
  let tab = "app2.twc";
  let editor = null;
  let checker = null, lastCheck = 0;
  const checks = new Map();  // id of a check asked for -> its resolve
  let fault = null;      // the place where the desktop stopped, while it is stopped
  let findings = [];     // the findings for the file in the editor
  let openedFromLink = null;  // a link's folder to keep once the workshop is up
  let linkProblem = "";
  const workshop = { ready: null, get tab() { return tab; }, get editor() { return editor; },
    get folder() { return folder; } };
  window.tarnWorkshop = workshop;

  const asList = files => [...files].map(([name, bytes]) => ({ name, bytes }));
  const asMap = list => new Map(list.map(f => [f.name, f.bytes]));
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  const sameFolder = (a, b) => a.size === b.size && [...a].every(([n, v]) => b.has(n) && same(v, b.get(n)));

  function say(text, problem = false) {
    $("message").textContent = text;
    $("message").classList.toggle("problem", problem);
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.head.append(script);
    });
  }
  const loadWorkshop = () => (window.TarnWorkshop ? Promise.resolve() : loadScript("workshop.js"))
    .then(() => { W = window.TarnWorkshop; });

  // ---- The first folder: the one kept, or one a link brings ----

  // The kept folder straight from IndexedDB, as keep.mjs keeps it, so that the first
  // picture waits for no script.
  function readKept() {
    return new Promise(resolve => {
      let request;
      try {
        request = indexedDB.open("tarn-workshop", 1);
      } catch {
        return resolve(null);
      }
      request.onupgradeneeded = () => request.result.createObjectStore("folders");
      request.onerror = request.onblocked = () => resolve(null);
      request.onsuccess = () => {
        const db = request.result;
        try {
          const get = db.transaction("folders", "readonly").objectStore("folders").get("data");
          get.onsuccess = () => {
            db.close();
            const record = get.result;
            resolve(record && record.version === 1 && Array.isArray(record.files)
              ? new Map(record.files.map(f => [f.name, new Uint8Array(f.bytes)])) : null);
          };
          get.onerror = () => { db.close(); resolve(null); };
        } catch {
          db.close();
          resolve(null);
        }
      };
    });
  }

  window.tarnFirstFolder = async () => {
    const kept = await readKept();
    if (location.hash.startsWith("#data=")) {
      await loadWorkshop();
      shipped = asMap(await tarn.shippedFiles());
      const got = W.readLink(location.hash, shipped);
      history.replaceState(null, "", location.pathname + location.search);
      if (got && got.error) {
        linkProblem = `The link's folder was not opened: ${got.error}.`;
      } else if (got && (!kept || sameFolder(kept, got.files) ||
          confirm("This link brings a data folder of its own. Open it in place of the files kept on this page?"))) {
        openedFromLink = got.files;
        return asList(got.files);
      }
    }
    return kept ? asList(kept) : null;
  };

  // ---- Checking: tarn-check in its worker ----

  function startChecker() {
    checker = new Worker("check_worker.js");
    checker.onmessage = ({ data }) => {
      // The worker makes only the last check asked for: those before it are answered none.
      for (const [id, resolve] of checks) {
        if (id > data.id) continue;
        checks.delete(id);
        resolve(id === data.id ? data : null);
      }
    };
    tellChecker();
  }
  const tellChecker = () => checker && checker.postMessage({ folder: asList(folder) });

  function check(name, bytes) {
    const id = ++lastCheck;
    checker.postMessage({ id, name, bytes });
    return new Promise(resolve => checks.set(id, resolve)).then(result => {
      if (result && name === tab && editor && same(editor.bytes(), bytes)) showFindings(result, name);
      return result;
    });
  }

  // tarn-check's lines for this file: "NAME:LINE:COLUMN: error: ..." and the like.
  function findingsOf(result, name) {
    const out = [];
    for (const line of result.lines) {
      const m = /^(.+?):(?:(\d+):(\d+)|\s*byte \d+): (error|warning): /.exec(line);
      if (m && m[1] === name)
        out.push({ text: line, kind: m[4], line: m[2] ? Number(m[2]) : undefined,
          column: m[3] ? Number(m[3]) : undefined, message: line });
    }
    if (result.code !== 0 && result.code !== 1) out.push({ text: result.lines.join("\n"), kind: "error" });
    return out;
  }
  const clean = (result, name) => result && !findingsOf(result, name).some(f => f.kind === "error");

  function showFindings(result, name) {
    findings = findingsOf(result, name);
    const list = $("findings");
    list.replaceChildren(...findings.map(f => {
      const item = document.createElement("li");
      item.className = f.kind;
      item.textContent = f.text;
      return item;
    }));
    markEditor();
  }

  function markEditor(reveal = false) {
    if (!editor || tab === "fonts/") return;
    const marks = findings.filter(f => f.line).map(f => ({ ...f }));
    if (fault && fault.file === tab && fault.line) marks.unshift({ ...fault, kind: "fault" });
    editor.mark(marks, { reveal: reveal && !!fault });
  }

  // ---- Saving ----

  function save(name, bytes) {
    if (tarn.state === "starting") return;
    tarn.writeFile(name, bytes);
    folder.set(name, bytes.slice());
    drafts.delete(name);
    tellChecker();
    if (keep) keep.save(folder).catch(error => say(error.message, true));
    if (name === PaletteName) tarn.restart();  // the palette is read at start-up
  }

  function pause(bytes) {
    const name = tab;
    check(name, bytes).then(result => {
      if (clean(result, name) && tab === name && same(editor.bytes(), bytes) && !same(folder.get(name) || [], bytes))
        save(name, bytes);
    });
  }

  // ---- Tabs ----

  function showTab(name) {
    if (editor && tab !== "fonts/") {
      editor.flush();
      if (editor.edited && !same(editor.bytes(), folder.get(tab) || [])) drafts.set(tab, editor.bytes());
    }
    tab = name;
    for (const button of document.querySelectorAll("#workshop .tabs button"))
      button.setAttribute("aria-selected", String(button.dataset.file === name));
    const fonts = name === "fonts/";
    $("editor").hidden = fonts;
    $("fonts").hidden = !fonts;
    $("save").disabled = fonts;
    $("findings").replaceChildren();
    findings = [];
    if (fonts) {
      $("fonts").tBodies[0].replaceChildren(...W.fontList(folder).map(f => {
        const row = document.createElement("tr");
        for (const v of [f.name, String(f.size), f.isFont ? "yes" : "no: no font header"]) {
          const cell = document.createElement("td");
          cell.textContent = v;
          row.append(cell);
        }
        return row;
      }));
    } else {
      const bytes = drafts.get(name) || folder.get(name) || new Uint8Array(0);
      editor.load(bytes);
      markEditor();
      check(name, bytes);
    }
    showFault();
  }

  // ---- The desktop stopped, or started again ----

  function showFault() {
    $("file-place").textContent = fault && (fault.file === tab || !Editable.includes(fault.file)) ? fault.text : "";
    $("start-again").hidden = tarn.state !== "ended";
  }

  function ended() {
    fault = null;
    for (const text of tarn.placeLines()) {
      const place = W.parsePlaceLine(text);
      if (place) { fault = { ...place, text }; break; }
    }
    if (fault && Editable.includes(fault.file) && fault.file !== tab) showTab(fault.file);
    markEditor(true);
    showFault();
  }

  // A start that stopped at once has told "ended" before it tells "started".
  function started() {
    folder = asMap(tarn.listFiles());
    tellChecker();
    if (tarn.state === "ended") return ended();
    fault = null;
    markEditor();
    showFault();
  }

  // A new folder for the page: the desktop started on it, kept, in the editor.
  async function useFolder(files, what) {
    drafts.clear();
    // The editor's text belongs to the folder being left: no pause of it due yet may
    // save it into the new one, nor may it stay on there as a draft.
    if (editor && tab !== "fonts/") editor.load(editor.bytes());
    await tarn.startOn(files ? asList(files) : null);
    if (keep) {
      if (files) await keep.save(folder);
      else await keep.clear();
    }
    showTab(tab);
    say(what);
  }

  // ---- Files in and out ----

  async function bringIn(picked) {
    const problem = W.pickedProblem(picked);
    if (problem) return say(`Nothing was changed: ${problem}.`, true);
    for (const p of picked) if (!p.bytes) p.bytes = new Uint8Array(await p.file.arrayBuffer());
    const got = W.bringIn(folder, picked);
    if (got.error) return say(`Nothing was changed: ${got.error}.`, true);
    await useFolder(got.files, got.replaced ? `A data folder of ${got.files.size} files was opened.`
      : `Brought in: ${got.brought.join(", ")}.`);
  }

  const pickedOf = input => [...input.files].map(file =>
    ({ path: file.webkitRelativePath || file.name, size: file.size, file }));

  // A drop's entries, folders walked, as [{path, size, file}].
  async function droppedOf(items) {
    const entries = [...items].map(item => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
    const out = [];
    const walk = async entry => {
      if (entry.isFile) {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        out.push({ path: entry.fullPath.replace(/^\//, ""), size: file.size, file });
      } else if (entry.isDirectory) {
        const reader = entry.createReader();
        for (;;) {
          const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
          if (!batch.length) break;
          for (const e of batch) await walk(e);
        }
      }
    };
    for (const entry of entries) await walk(entry);
    return out;
  }

  function wireButtons() {
    for (const button of document.querySelectorAll("#workshop .tabs button"))
      button.addEventListener("click", () => showTab(button.dataset.file));
    $("save").addEventListener("click", () => save(tab, editor.bytes()));
    $("start-again").addEventListener("click", () => tarn.restart());
    $("open-folder").addEventListener("click", () => $("pick-folder").click());
    $("open-files").addEventListener("click", () => $("pick-files").click());
    for (const id of ["pick-folder", "pick-files"]) {
      $(id).addEventListener("change", () => {
        const picked = pickedOf($(id));
        $(id).value = "";
        bringIn(picked).catch(error => say(`Nothing was changed: ${error.message}.`, true));
      });
    }
    document.addEventListener("dragover", event => {
      event.preventDefault();
      document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
    document.addEventListener("drop", event => {
      event.preventDefault();
      document.body.classList.remove("dropping");
      droppedOf(event.dataTransfer.items).then(bringIn)
        .catch(error => say(`Nothing was changed: ${error.message}.`, true));
    });
    $("download").addEventListener("click", () => {
      W.offerDownload(W.makeZip(folder), "tarn-data.zip", "application/zip");
    });
    $("share").addEventListener("click", () => {
      const link = W.makeLink(folder, shipped);
      const field = $("link");
      if (link.error) {
        field.hidden = true;
        return say(`No link: ${link.error}.`, true);
      }
      field.value = location.href.split("#")[0] + link.fragment;
      field.hidden = false;
      field.select();
      if (navigator.clipboard) navigator.clipboard.writeText(field.value).catch(() => {});
      say(`A link that opens this folder (${(link.size / 1024).toFixed(1)} KB compressed), copied if the browser let it be.`);
    });
    $("png").addEventListener("click", () => {
      W.pngOf(tarn.picture()).then(blob => W.offerDownload(blob, "tarn.png", "image/png"))
        .catch(error => say(error.message, true));
    });
    $("shipped").addEventListener("click", () => {
      if (!confirm("Back to the shipped desktop: the files kept on this page are forgotten. Go back?")) return;
      useFolder(null, "Back to the shipped desktop.").catch(error => say(error.message, true));
    });
  }

  // ---- Up once the first picture is ----

  async function setUp() {
    await loadWorkshop();
    if (!shipped) shipped = asMap(await tarn.shippedFiles());
    try {
      keep = await W.openKeep();
    } catch (error) {
      say(`Edits are not kept across reloads here: ${error.message}.`, true);
    }
    folder = asMap(tarn.listFiles());
    if (openedFromLink && keep) await keep.save(folder);
    startChecker();
    editor = W.createEditor({
      parent: $("editor"), codePage: tarn.codePage(), bytes: folder.get(tab),
      onChange: bytes => check(tab, bytes),
      onPause: pause,
      onSave: bytes => save(tab, bytes),
      onRefused: chars => say(`Left out: ${chars}: no such character in the PC code page.`, true),
    });
    wireButtons();
    tarn.events.addEventListener("started", started);
    tarn.events.addEventListener("ended", ended);
    $("workshop").hidden = false;
    showTab(tab);
    if (tarn.state === "ended") ended();
    if (linkProblem) say(linkProblem, true);
    else if (openedFromLink) say("The link's folder was opened.");
  }

  workshop.ready = new Promise((resolve, reject) => {
    const up = () => requestAnimationFrame(() => setUp().then(resolve, reject));
    const waitFirst = () => {
      // (window.tarn is the canvas, by its id, until page.js has set it.)
      if (window.tarn && typeof tarn.firstPictureAt === "number" && tarn.state !== "starting") return up();
      requestAnimationFrame(waitFirst);
    };
    waitFirst();
  });
  workshop.ready.catch(error => {
    $("workshop").hidden = false;
    say(`The workshop could not be loaded: ${error.message}`, true);
  });
})();
