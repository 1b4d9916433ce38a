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
//   window.tarnWorkshop.drafts  text not saved, by file name (a Map), kept as typed
//
// The site's copy is bundled with the one module it imports (keep.mjs, the kept
// files' schema), so that the kept folder is read before workshop.js has loaded.
import { readKept } from "./workshop/keep.mjs";

(() => {
  const Editable = ["info.twc", "app2.twc", "defpal.tcr"];
  const PaletteName = "defpal.tcr";
  const $ = id => document.getElementById(id);

  let W = null;          // window.TarnWorkshop
  let keep = null;       // the kept folder (IndexedDB), or null when the browser keeps none
  let shipped = null;    // the shipped data, a Map
  let folder = new Map();  // the page's files as they stand
  // Text not saved, by name: the editor's for its tab, kept in the browser as typed.
  const drafts = new Map();
  const draftsDue = new Set();  // drafts changed and not yet written to the browser
  let draftTimer = null;
  const DraftMs = 300;
  const unkept = new Set();  // files saved to the desktop that the browser refused to keep
  let keptAtStart = null;  // {files, drafts} as read before the first picture
  let forgetKeptDrafts = false;  // a link's folder was opened in place of them
  const pageTitle = document.title;
  let tab = "app2.twc";
  let editor = null;
  let inEditor = null;   // the file the editor holds, once it holds one
  let checker = null, lastCheck = 0;
  const checks = new Map();  // id of a check asked for -> its resolve
  let fault = null;      // the place where the desktop stopped, while it is stopped
  let findings = [];     // the findings for the file in the editor
  let openedFromLink = null;  // a link's folder to keep once the workshop is up
  let linkProblem = "";
  const workshop = { ready: null, get tab() { return tab; }, get editor() { return editor; },
    get folder() { return folder; }, get drafts() { return drafts; } };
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

  window.tarnFirstFolder = async () => {
    // Straight from IndexedDB, so that the first picture waits for no script.
    keptAtStart = await readKept();
    const kept = keptAtStart && keptAtStart.files;
    const draftNames = keptAtStart ? [...keptAtStart.drafts.keys()] : [];
    if (location.hash.startsWith("#data=")) {
      await loadWorkshop();
      shipped = asMap(await tarn.shippedFiles());
      const got = W.readLink(location.hash, shipped);
      history.replaceState(null, "", location.pathname + location.search);
      if (got && got.error) {
        linkProblem = `The link's folder was not opened: ${got.error}.`;
      } else if (got && (((!kept || sameFolder(kept, got.files)) && !draftNames.length) ||
          confirm("This link brings a data folder of its own. Open it in place of the files kept on this page" +
            (draftNames.length ? ` and the drafts not saved (${draftNames.join(", ")})?` : "?")))) {
        openedFromLink = got.files;
        forgetKeptDrafts = true;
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
    draftsDue.delete(name);
    tellChecker();
    if (keep) {
      keep.saveFile(name, bytes, folder).then(() => {
        unkept.delete(name);
        showUnsaved();
      }, error => {
        unkept.add(name);
        notKept(name, error);
      });
    }
    showUnsaved();
    if (name === PaletteName) tarn.restart();  // the palette is read at start-up
  }

  // The browser refused to keep a file or a draft: the text stays where it is, marked.
  function notKept(name, error) {
    say(`${name} is not kept in this browser: ${error.message}. Its text stays in the editor, not kept.`, true);
    showUnsaved();
  }

  // A pause saves the text as it stood then, if it still stands so and checks clean,
  // on its tab or not.
  function pause(bytes) {
    const name = tab;
    noteText(name, bytes);
    check(name, bytes).then(result => {
      if (clean(result, name) && drafts.has(name) && same(drafts.get(name), bytes)) save(name, bytes);
    });
  }

  // ---- Drafts and what is not saved ----

  const fileBytes = name => folder.get(name) || new Uint8Array(0);
  const isUnsaved = name => drafts.has(name) || unkept.has(name);
  const anyUnsaved = () => drafts.size > 0 || unkept.size > 0;

  // The text a tab holds: a draft while it differs from the file the desktop reads.
  function noteText(name, bytes) {
    const had = drafts.get(name);
    if (same(bytes, fileBytes(name))) drafts.delete(name);
    else drafts.set(name, bytes);
    if (had !== drafts.get(name)) {
      draftsDue.add(name);
      clearTimeout(draftTimer);
      draftTimer = setTimeout(writeDrafts, DraftMs);
    }
    showUnsaved();
  }

  // The drafts changed since the last write, into the browser now.
  function writeDrafts() {
    clearTimeout(draftTimer), draftTimer = null;
    if (!keep) return draftsDue.clear();
    for (const name of draftsDue) {
      const bytes = drafts.get(name);
      (bytes ? keep.keepDraft(name, bytes) : keep.dropDraft(name)).catch(error => notKept(name, error));
    }
    draftsDue.clear();
  }

  // The editor's text noted and every draft written: before the tab is left or hidden.
  function keepAll() {
    if (editor && inEditor) noteText(inEditor, editor.bytes());
    writeDrafts();
  }

  function showUnsaved() {
    for (const button of document.querySelectorAll("#workshop .tabs button")) {
      const name = button.dataset.file, unsaved = isUnsaved(name);
      button.textContent = unsaved ? `\u2022 ${name}` : name;
      button.classList.toggle("unsaved", unsaved);
      button.title = !unsaved ? "" : unkept.has(name) && !drafts.has(name)
        ? "Saved to the desktop, not kept in this browser" : "Not saved: kept here as a draft";
    }
    document.title = anyUnsaved() ? `\u2022 ${pageTitle}` : pageTitle;
  }

  // Asks before a new folder takes the place of the drafts; true to go on.
  function forgetDrafts(what) {
    if (!drafts.size) return true;
    return confirm(`${what} forgets the drafts not saved (${[...drafts.keys()].join(", ")}). Go on?`);
  }

  // ---- Tabs ----

  function showTab(name) {
    if (editor && inEditor) {
      editor.flush();
      keepAll();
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
      inEditor = null;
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
      const bytes = drafts.get(name) || fileBytes(name);
      editor.open(name, bytes);
      inEditor = name;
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
  // The drafts are forgotten with the old folder (asked for before).
  async function useFolder(files, what) {
    clearTimeout(draftTimer), draftTimer = null;
    drafts.clear(), draftsDue.clear(), unkept.clear();
    // The editor's text belongs to the folder being left: no pause of it due yet may
    // save it into the new one, nor may it stay on there as a draft.
    if (editor && tab !== "fonts/") editor.load(editor.bytes());
    inEditor = null;
    await tarn.startOn(files ? asList(files) : null);
    showTab(tab);
    say(what);
    if (keep) {
      try {
        if (files) await keep.save(folder), await keep.dropDrafts();
        else await keep.clear();
      } catch (error) {
        if (files) unkept.add(...folder.keys());
        say(`${what} It is not kept in this browser: ${error.message}.`, true);
        showUnsaved();
      }
    }
  }

  // Another tab of the page kept a file it saved, or another folder: this tab shows it,
  // and text of its own not saved stays here as a draft (written again, since that
  // tab's save dropped the draft of the same name).
  async function heard(message) {
    keepAll();
    if (message.kind === "file") {
      const { name, bytes } = message;
      // A save here the browser would not keep is text of this tab's too.
      const mine = drafts.get(name) || (unkept.has(name) ? fileBytes(name) : null);
      unkept.delete(name);
      folder.set(name, bytes);
      if (tarn.state !== "starting") tarn.writeFile(name, bytes);
      tellChecker();
      if (mine && !same(mine, bytes)) {
        drafts.set(name, mine);
        draftsDue.add(name);
        writeDrafts();
        say(`${name} was saved in another tab of this page. The text here is not that one: it is kept as a draft, not saved.`, true);
      } else {
        drafts.delete(name);
        if (inEditor === name) {
          editor.load(bytes);
          markEditor();
          check(name, bytes);
        }
        say(`${name} was saved in another tab of this page, and is shown here as saved.`);
      }
      showUnsaved();
      if (name === PaletteName && tarn.state !== "starting") tarn.restart();
      return;
    }
    if (message.kind !== "folder") return;
    const files = await keep.load();
    await tarn.startOn(files ? asList(files) : null);
    for (const [name, bytes] of drafts) if (same(bytes, fileBytes(name))) drafts.delete(name);
    for (const name of drafts.keys()) draftsDue.add(name);
    writeDrafts();
    inEditor = null;
    showTab(tab);
    say(drafts.size
      ? `Another tab of this page opened a data folder. The text not saved here is kept as drafts: ${[...drafts.keys()].join(", ")}.`
      : "Another tab of this page opened a data folder: it is shown here too.", drafts.size > 0);
  }

  // ---- Files in and out ----

  // Everything is read and checked before the desktop is touched: a folder refused
  // leaves it running as it was. One at a time, as a zip inflates in slices.
  let bringing = false;
  async function bringIn(picked) {
    if (bringing) return say("Nothing was changed: the page is still reading what was brought before.", true);
    const problem = W.pickedProblem(picked);
    if (problem) return say(`Nothing was changed: ${problem}.`, true);
    bringing = true;
    let got;
    try {
      for (const p of picked) if (!p.bytes) p.bytes = new Uint8Array(await p.file.arrayBuffer());
      got = await W.bringIn(folder, picked);
    } finally {
      bringing = false;
    }
    if (got.error) return say(`Nothing was changed: ${got.error}.`, true);
    if (!forgetDrafts(got.replaced ? "Opening this folder" : "Bringing in these files"))
      return say("Nothing was changed: the drafts not saved are kept.", true);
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
      const unsaved = drafts.size ? ` and the drafts not saved (${[...drafts.keys()].join(", ")})` : "";
      if (!confirm(`Back to the shipped desktop: the files kept on this page${unsaved} are forgotten. Go back?`)) return;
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
    // The drafts kept from before: shown as drafts; those the files now hold are done.
    if (keep) {
      const kept = keptAtStart ? keptAtStart.drafts : await keep.loadDrafts().catch(() => new Map());
      if (forgetKeptDrafts) await keep.dropDrafts().catch(() => {});
      else for (const [name, bytes] of kept) {
        if (same(bytes, fileBytes(name))) keep.dropDraft(name).catch(() => {});
        else drafts.set(name, bytes);
      }
      keep.onHeard(message => heard(message).catch(error => say(error.message, true)));
    }
    startChecker();
    editor = W.createEditor({
      parent: $("editor"), codePage: tarn.codePage(), bytes: folder.get(tab),
      onChange: bytes => {
        noteText(tab, bytes);
        check(tab, bytes);
      },
      onPause: pause,
      onSave: bytes => save(tab, bytes),
      onRefused: chars => say(`Left out: ${chars}: no such character in the PC code page.`, true),
    });
    wireButtons();
    // Nothing typed is lost on a tab switch, a reload or a closed page; closing the
    // page while anything is not saved asks first.
    document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") keepAll(); });
    window.addEventListener("pagehide", keepAll);
    window.addEventListener("beforeunload", event => {
      keepAll();
      if (!anyUnsaved()) return;
      event.preventDefault();
      event.returnValue = "";
    });
    tarn.events.addEventListener("started", started);
    tarn.events.addEventListener("ended", ended);
    $("workshop").hidden = false;
    showTab(tab);
    if (tarn.state === "ended") ended();
    showUnsaved();
    if (linkProblem) say(linkProblem, true);
    else if (openedFromLink) say("The link's folder was opened.");
    else if (drafts.size) say(`Drafts kept from before, not saved: ${[...drafts.keys()].join(", ")}.`);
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
