// The workshop beside the desktop: Tarn's files in an editor, tarn-check's findings
// as one types, files in and out, kept across reloads, links and the picture. The
// editor and the rest are workshop.js (window.TarnWorkshop); the checker is tarn-check
// itself in a worker (check_worker.js). This module only joins them to the page and
// to the desktop (page.js's tarn). The site's entry (workshop_page.js) loads it once
// the first picture is up and calls joinWorkshop; window.tarnWorkshop then holds
//
//   window.tarnWorkshop.ready   a promise, settled once the workshop is up (the entry's)
//   window.tarnWorkshop.tab     the file in the editor ("fonts/" for the list)
//   window.tarnWorkshop.editor  the editor (workshop.js's createEditor)
//   window.tarnWorkshop.palette the palette view on the defpal.tcr tab (createPaletteView)
//   window.tarnWorkshop.folder  the page's files as the workshop holds them (a Map)
//   window.tarnWorkshop.drafts  text not saved, by file name (a Map), kept as typed
//
// The site's copy is bundled with what it imports, none of it the entry's: page.js's
// tarn comes in joinWorkshop's arguments, so that there is one.
import { joinTabKeys } from "./tab_keys.js";

let tarn = null;         // page.js's, from joinWorkshop
let loadScript = null;   // the entry's

const Editable = ["info.twc", "app2.twc", "defpal.tcr"];
const PaletteName = "defpal.tcr";
const DraftMs = 300;
const $ = id => document.getElementById(id);
const pageTitle = document.title;

// All the workshop holds, in one place.
const shop = {
  W: null,               // window.TarnWorkshop
  keep: null,            // the kept folder (IndexedDB), or null when the browser keeps none
  shipped: null,         // the shipped data, a Map
  folder: new Map(),     // the page's files as they stand
  // Text not saved, by name: the editor's for its tab, kept in the browser as typed.
  drafts: new Map(),
  draftsDue: new Set(),  // drafts changed and not yet written to the browser
  draftTimer: null,
  unkept: new Set(),     // files saved to the desktop that the browser refused to keep
  keptAtStart: null,     // {files, drafts} as read before the first picture
  forgetKeptDrafts: false,  // a link's folder was opened in place of them
  tab: "app2.twc",
  editor: null,
  fonts: null,           // the fonts tab (workshop.js's createFontEditor)
  palette: null,         // the palette view, beside the editor on the defpal.tcr tab
  inEditor: null,        // the file the editor holds, once it holds one
  checker: null,
  lastCheck: 0,
  checks: new Map(),     // id of a check asked for -> its resolve
  fault: null,           // the place where the desktop stopped, while it is stopped
  findings: [],          // the findings for the file in the editor
  findingsRoom: 0,       // the findings list's height kept for that file, in CSS px
  openedFromLink: null,  // a link's folder to keep once the workshop is up
  linkProblem: "",
  bringing: false,       // a folder or files being read in
};

const asList = files => [...files].map(([name, bytes]) => ({ name, bytes }));
const asMap = list => new Map(list.map(f => [f.name, f.bytes]));
const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

function say(text, problem = false) {
  $("message").textContent = text;
  $("message").classList.toggle("problem", problem);
}

// ---- Checking: tarn-check in its worker ----

function startChecker() {
  shop.checker = new Worker("check_worker.js");
  shop.checker.onmessage = ({ data }) => {
    // The worker makes only the last check asked for: those before it are answered none.
    for (const [id, resolve] of shop.checks) {
      if (id > data.id) continue;
      shop.checks.delete(id);
      resolve(id === data.id ? data : null);
    }
  };
  tellChecker();
}
const tellChecker = () => shop.checker && shop.checker.postMessage({ folder: asList(shop.folder) });

function check(name, bytes) {
  const id = ++shop.lastCheck;
  shop.checker.postMessage({ id, name, bytes });
  return new Promise(resolve => shop.checks.set(id, resolve)).then(result => {
    if (result && name === shop.tab && shop.editor && same(shop.editor.bytes(), bytes)) showFindings(result, name);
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
  shop.findings = findingsOf(result, name);
  const list = $("findings");
  list.replaceChildren(...shop.findings.map(f => {
    const item = document.createElement("li");
    item.className = f.kind;
    if (f.line) {
      // A finding with a place is a link to it: the cursor goes on its line.
      const link = document.createElement("a");
      link.href = "#editor";
      link.textContent = f.text;
      link.addEventListener("click", event => {
        event.preventDefault();
        if (shop.tab === name && shop.editor) shop.editor.goTo({ line: f.line, column: f.column });
      });
      item.append(link);
    } else {
      item.textContent = f.text;
    }
    return item;
  }));
  // The list's room grows and is kept while the file stays in the editor: findings
  // that go as one types would otherwise pull the side panel up under the pointer
  // when it is scrolled to its end.
  list.style.minHeight = "";
  const room = Math.max(list.offsetHeight, shop.findingsRoom);
  list.style.minHeight = `${room}px`;
  shop.findingsRoom = room;
  markEditor();
  if (name === PaletteName && shop.palette) shop.palette.checked(shop.findings);
}

function markEditor(reveal = false) {
  if (!shop.editor || shop.tab === "fonts/") return;
  const marks = shop.findings.filter(f => f.line).map(f => ({ ...f }));
  if (shop.fault && shop.fault.file === shop.tab && shop.fault.line) marks.unshift({ ...shop.fault, kind: "fault" });
  shop.editor.mark(marks, { reveal: reveal && !!shop.fault });
}

// ---- Saving ----

function save(name, bytes) {
  if (tarn.state === "starting") {
    say(`${name} is not saved yet: the desktop is starting again. Its text stays here; save it once the desktop runs.`, true);
    return;
  }
  tarn.writeFile(name, bytes);
  shop.folder.set(name, bytes.slice());
  shop.drafts.delete(name);
  shop.draftsDue.delete(name);
  tellChecker();
  if (shop.keep) {
    shop.keep.saveFile(name, bytes, shop.folder).then(() => {
      shop.unkept.delete(name);
      showUnsaved();
    }, error => {
      shop.unkept.add(name);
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
  const name = shop.tab;
  noteText(name, bytes);
  check(name, bytes).then(result => {
    if (clean(result, name) && shop.drafts.has(name) && same(shop.drafts.get(name), bytes)) save(name, bytes);
  });
}

// ---- The palette view ----

// A change in the palette view is an edit of the text in the editor, of the bytes that
// differ only (one step of its undo): saved on the pause as typing is, which starts the
// desktop again on the palette.
function paletteChanged(bytes) {
  const now = shop.editor.bytes();
  let head = 0, tail = 0;
  while (head < now.length && head < bytes.length && now[head] === bytes[head]) head++;
  while (tail < now.length - head && tail < bytes.length - head &&
    now[now.length - 1 - tail] === bytes[bytes.length - 1 - tail]) tail++;
  const page = shop.W.codePageOf(tarn.codePage());
  const at = offset => shop.W.editorPlaceOfOffset(now, offset).position;
  shop.editor.view.dispatch({ userEvent: "input.palette", changes: { from: at(head), to: at(now.length - tail),
    insert: shop.W.bytesToText(bytes.subarray(head, bytes.length - tail), page) } });
  // The editor keeps its bytes as given; should it ever hold others, the text is made them.
  if (!same(shop.editor.bytes(), bytes)) {
    shop.editor.load(bytes);
    noteText(PaletteName, bytes);
    check(PaletteName, bytes).then(result => { if (clean(result, PaletteName)) save(PaletteName, bytes); });
  }
}

// ---- Drafts and what is not saved ----

const fileBytes = name => shop.folder.get(name) || new Uint8Array(0);
const isUnsaved = name => shop.drafts.has(name) || shop.unkept.has(name);
const anyUnsaved = () => shop.drafts.size > 0 || shop.unkept.size > 0;

// The text a tab holds: a draft while it differs from the file the desktop reads.
function noteText(name, bytes) {
  const had = shop.drafts.get(name);
  if (same(bytes, fileBytes(name))) shop.drafts.delete(name);
  else shop.drafts.set(name, bytes);
  if (had !== shop.drafts.get(name)) {
    shop.draftsDue.add(name);
    clearTimeout(shop.draftTimer);
    shop.draftTimer = setTimeout(writeDrafts, DraftMs);
  }
  showUnsaved();
}

// The drafts changed since the last write, into the browser now.
function writeDrafts() {
  clearTimeout(shop.draftTimer), shop.draftTimer = null;
  if (!shop.keep) return shop.draftsDue.clear();
  for (const name of shop.draftsDue) {
    const bytes = shop.drafts.get(name);
    (bytes ? shop.keep.keepDraft(name, bytes) : shop.keep.dropDraft(name)).catch(error => notKept(name, error));
  }
  shop.draftsDue.clear();
}

// The editor's text noted and every draft written: before the tab is left or hidden.
function keepAll() {
  if (shop.fonts) shop.fonts.flush();
  if (shop.editor && shop.inEditor) noteText(shop.inEditor, shop.editor.bytes());
  writeDrafts();
}

function showUnsaved() {
  for (const button of document.querySelectorAll("#workshop .tabs button")) {
    const name = button.dataset.file, unsaved = isUnsaved(name);
    button.textContent = unsaved ? `\u2022 ${name}` : name;
    button.classList.toggle("unsaved", unsaved);
    button.title = !unsaved ? "" : shop.unkept.has(name) && !shop.drafts.has(name)
      ? "Saved to the desktop, not kept in this browser" : "Not saved: kept here as a draft";
  }
  document.title = anyUnsaved() ? `\u2022 ${pageTitle}` : pageTitle;
}

// Asks before a new folder takes the place of the drafts; true to go on.
function forgetDrafts(what) {
  if (!shop.drafts.size) return true;
  return confirm(`${what} forgets the drafts not saved (${[...shop.drafts.keys()].join(", ")}). Go on?`);
}

// ---- Tabs ----

function showTab(name) {
  if (shop.editor && shop.inEditor) {
    shop.editor.flush();
    keepAll();
  }
  shop.tab = name;
  for (const button of document.querySelectorAll("#workshop .tabs button"))
    button.setAttribute("aria-selected", String(button.dataset.file === name));
  const fonts = name === "fonts/";
  $("editor").hidden = fonts;
  $("palette").hidden = name !== PaletteName;
  $("fonts").hidden = !fonts;
  $("font-editor").hidden = !fonts;
  $("save").disabled = fonts;
  $("findings").replaceChildren();
  $("findings").style.minHeight = "";
  shop.findingsRoom = 0;
  shop.findings = [];
  if (fonts) {
    shop.inEditor = null;
    $("fonts").tBodies[0].replaceChildren(...shop.W.fontList(shop.folder).map(f => {
      const row = document.createElement("tr");
      for (const v of [f.name, String(f.size), f.isFont ? "yes" : "no: no font header"]) {
        const cell = document.createElement("td");
        cell.textContent = v;
        row.append(cell);
      }
      return row;
    }));
    shop.fonts.show().catch(error => say(`The fonts could not be shown: ${error.message}`, true));
  } else {
    const bytes = shop.drafts.get(name) || fileBytes(name);
    shop.editor.open(name, bytes);
    shop.inEditor = name;
    if (name === PaletteName) shop.palette.show(bytes);
    markEditor();
    check(name, bytes);
  }
  showFault();
}

// ---- The desktop stopped, or started again ----

function showFault() {
  $("file-place").textContent = shop.fault && (shop.fault.file === shop.tab || !Editable.includes(shop.fault.file)) ? shop.fault.text : "";
}

function ended() {
  shop.fault = null;
  for (const text of tarn.placeLines()) {
    const place = shop.W.parsePlaceLine(text);
    if (place) { shop.fault = { ...place, text }; break; }
  }
  if (shop.fault && Editable.includes(shop.fault.file) && shop.fault.file !== shop.tab) showTab(shop.fault.file);
  markEditor(true);
  showFault();
}

// A start that stopped at once has told "ended" before it tells "started".
function started() {
  shop.folder = asMap(tarn.listFiles());
  tellChecker();
  if (tarn.state === "ended") return ended();
  shop.fault = null;
  markEditor();
  showFault();
}

// A new folder for the page: the desktop started on it, kept, in the editor.
// The drafts are forgotten with the old folder (asked for before).
async function useFolder(files, what) {
  if (shop.fonts) shop.fonts.flush();
  clearTimeout(shop.draftTimer), shop.draftTimer = null;
  shop.drafts.clear(), shop.draftsDue.clear(), shop.unkept.clear();
  // The editor's text belongs to the folder being left: no pause of it due yet may
  // save it into the new one, nor may it stay on there as a draft.
  if (shop.editor && shop.tab !== "fonts/") shop.editor.load(shop.editor.bytes());
  shop.inEditor = null;
  await tarn.startOn(files ? asList(files) : null);
  showTab(shop.tab);
  say(what);
  if (shop.keep) {
    try {
      if (files) await shop.keep.save(shop.folder), await shop.keep.dropDrafts();
      else await shop.keep.clear();
    } catch (error) {
      if (files) shop.unkept.add(...shop.folder.keys());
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
    const mine = shop.drafts.get(name) || (shop.unkept.has(name) ? fileBytes(name) : null);
    shop.unkept.delete(name);
    shop.folder.set(name, bytes);
    if (tarn.state !== "starting") tarn.writeFile(name, bytes);
    tellChecker();
    if (mine && !same(mine, bytes)) {
      shop.drafts.set(name, mine);
      shop.draftsDue.add(name);
      writeDrafts();
      say(`${name} was saved in another tab of this page. The text here is not that one: it is kept as a draft, not saved.`, true);
    } else {
      shop.drafts.delete(name);
      if (shop.inEditor === name) {
        shop.editor.load(bytes);
        if (name === PaletteName) shop.palette.show(bytes);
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
  const files = await shop.keep.load();
  await tarn.startOn(files ? asList(files) : null);
  for (const [name, bytes] of shop.drafts) if (same(bytes, fileBytes(name))) shop.drafts.delete(name);
  for (const name of shop.drafts.keys()) shop.draftsDue.add(name);
  writeDrafts();
  shop.inEditor = null;
  showTab(shop.tab);
  say(shop.drafts.size
    ? `Another tab of this page opened a data folder. The text not saved here is kept as drafts: ${[...shop.drafts.keys()].join(", ")}.`
    : "Another tab of this page opened a data folder: it is shown here too.", shop.drafts.size > 0);
}

// ---- Files in and out ----

// Everything is read and checked before the desktop is touched: a folder refused
// leaves it running as it was. One at a time, as a zip inflates in slices.
async function bringIn(picked) {
  if (shop.bringing) return say("Nothing was changed: the page is still reading what was brought before.", true);
  const problem = shop.W.pickedProblem(picked);
  if (problem) return say(`Nothing was changed: ${problem}.`, true);
  shop.bringing = true;
  let got;
  try {
    for (const p of picked) if (!p.bytes) p.bytes = new Uint8Array(await p.file.arrayBuffer());
    got = await shop.W.bringIn(shop.folder, picked);
  } finally {
    shop.bringing = false;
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
  joinTabKeys(document.querySelector("#workshop .tabs"), $("file-panel"));
  for (const button of document.querySelectorAll("#workshop .tabs button"))
    button.addEventListener("click", () => showTab(button.dataset.file));
  $("save").addEventListener("click", () => save(shop.tab, shop.editor.bytes()));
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
    shop.W.offerDownload(shop.W.makeZip(shop.folder), "tarn-data.zip", "application/zip");
  });
  $("share").addEventListener("click", () => {
    const link = shop.W.makeLink(shop.folder, shop.shipped);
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
    shop.W.pngOf(tarn.picture()).then(blob => shop.W.offerDownload(blob, "tarn.png", "image/png"))
      .catch(error => say(error.message, true));
  });
  $("shipped").addEventListener("click", () => {
    const unsaved = shop.drafts.size ? ` and the drafts not saved (${[...shop.drafts.keys()].join(", ")})` : "";
    if (!confirm(`Back to the shipped desktop: the files kept on this page${unsaved} are forgotten. Go back?`)) return;
    useFolder(null, "Back to the shipped desktop.").catch(error => say(error.message, true));
  });
}

// ---- Up once the first picture is ----

async function setUp() {
  if (!shop.W) {
    if (!window.TarnWorkshop) await loadScript("workshop.js");
    shop.W = window.TarnWorkshop;
  }
  if (!shop.shipped) shop.shipped = asMap(await tarn.shippedFiles());
  try {
    shop.keep = await shop.W.openKeep();
  } catch (error) {
    say(`Edits are not kept across reloads here: ${error.message}.`, true);
  }
  shop.folder = asMap(tarn.listFiles());
  if (shop.openedFromLink && shop.keep) await shop.keep.save(shop.folder);
  // The drafts kept from before: shown as drafts; those the files now hold are done.
  if (shop.keep) {
    const kept = shop.keptAtStart ? shop.keptAtStart.drafts : await shop.keep.loadDrafts().catch(() => new Map());
    if (shop.forgetKeptDrafts) await shop.keep.dropDrafts().catch(() => {});
    else for (const [name, bytes] of kept) {
      if (same(bytes, fileBytes(name))) shop.keep.dropDraft(name).catch(() => {});
      else shop.drafts.set(name, bytes);
    }
    shop.keep.onHeard(message => heard(message).catch(error => say(error.message, true)));
  }
  startChecker();
  shop.editor = shop.W.createEditor({
    parent: $("editor"), codePage: tarn.codePage(), bytes: shop.folder.get(shop.tab),
    onChange: bytes => {
      if (shop.tab === PaletteName) shop.palette.show(bytes);
      noteText(shop.tab, bytes);
      check(shop.tab, bytes);
    },
    onPause: pause,
    onSave: bytes => save(shop.tab, bytes),
    onRefused: chars => say(`Left out: ${chars}: no such character in the PC code page.`, true),
    label: "The file's text",
    palette: () => shop.folder.get(PaletteName),
    fontNames: () => shop.W.fontList(shop.folder).filter(f => f.isFont).map(f => f.name),
    contentFile: () => shop.tab !== PaletteName,
  });
  shop.fonts = shop.W.createFontEditor({
    parent: $("font-editor"), files: () => shop.folder, save, say, restart: () => tarn.restart(),
    loadFontModule: () => (window.createTarnTools ? Promise.resolve() : loadScript("tarn-tools.js")).then(() => createTarnTools()),
    nameProblem: shop.W.nameProblem, offerDownload: shop.W.offerDownload,
  });
  shop.palette = shop.W.createPaletteView({ parent: $("palette"), onChange: paletteChanged });
  wireButtons();
  showHelp();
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
  showTab(shop.tab);
  if (tarn.state === "ended") ended();
  showUnsaved();
  if (shop.linkProblem) say(shop.linkProblem, true);
  else if (shop.openedFromLink) say("The link's folder was opened.");
  else if (shop.drafts.size) say(`Drafts kept from before, not saved: ${[...shop.drafts.keys()].join(", ")}.`);
}

// The help beside the editor: tarn(5)'s section on content files, as the build set
// it. Without it (a server that lacks the file) there is no help, and no word.
async function showHelp() {
  try {
    const response = await fetch("content_help.txt");
    if (!response.ok) return;
    $("help-text").textContent = await response.text();
    $("help").hidden = false;
  } catch {}
}

// The workshop joined to the page: `start` is what the entry learnt before the first
// picture ({W, shipped, keptAtStart, openedFromLink, forgetKeptDrafts, linkProblem}),
// `workshop` the page's window.tarnWorkshop, given the rest of its fields here.
export function joinWorkshop({ tarn: pageTarn, loadScript: load, start, workshop }) {
  tarn = pageTarn;
  loadScript = load;
  Object.assign(shop, start);
  for (const field of ["tab", "editor", "palette", "folder", "drafts"])
    Object.defineProperty(workshop, field, { get: () => shop[field], enumerable: true });
  return setUp();
}
