// The site's entry: it starts the desktop (page.js) on the folder kept in the browser
// or one a link brings, and once the first picture is up, loads the workshop beside
// it (workshop_join.js, which loads workshop.js). Before the first picture the page
// fetches only this, bundled with page.js and the reading of the kept folder.
//
//   window.tarnWorkshop.ready   a promise, settled once the workshop is up; the rest
//                               of window.tarnWorkshop is workshop_join.js's
import { tarn, startPage } from "./page.js";
import { readKept } from "./workshop/keep.mjs";
import { keepOffline } from "./offline_page.js";

const $ = id => document.getElementById(id);
const asList = files => [...files].map(([name, bytes]) => ({ name, bytes }));
const asMap = list => new Map(list.map(f => [f.name, f.bytes]));
const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const sameFolder = (a, b) => a.size === b.size && [...a].every(([n, v]) => b.has(n) && same(v, b.get(n)));

// What the entry learns before the first picture, for the workshop (joinWorkshop).
const start = {
  W: null,               // window.TarnWorkshop, when a link needed it early
  shipped: null,         // the shipped data, a Map, when a link needed it
  keptAtStart: null,     // {files, drafts} as read before the first picture
  openedFromLink: null,  // a link's folder to keep once the workshop is up
  forgetKeptDrafts: false,  // a link's folder was opened in place of them
  linkProblem: "",
};
const workshop = { ready: null };
window.tarnWorkshop = workshop;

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
  .then(() => { start.W = window.TarnWorkshop; });

// ---- The first folder: the one kept, or one a link brings ----

// For startPage: the files to start on, or null for the shipped data.
async function firstFolder() {
  // Straight from IndexedDB, so that the first picture waits for no script.
  start.keptAtStart = await readKept();
  const kept = start.keptAtStart && start.keptAtStart.files;
  const draftNames = start.keptAtStart ? [...start.keptAtStart.drafts.keys()] : [];
  if (location.hash.startsWith("#data=")) {
    await loadWorkshop();
    start.shipped = asMap(await tarn.shippedFiles());
    const got = start.W.readLink(location.hash, start.shipped);
    history.replaceState(null, "", location.pathname + location.search);
    if (got && got.error) {
      start.linkProblem = `The link's folder was not opened: ${got.error}.`;
    } else if (got && (((!kept || sameFolder(kept, got.files)) && !draftNames.length) ||
        confirm("This link brings a data folder of its own. Open it in place of the files kept on this page" +
          (draftNames.length ? ` and the drafts not saved (${draftNames.join(", ")})?` : "?")))) {
      start.openedFromLink = got.files;
      start.forgetKeptDrafts = true;
      return asList(got.files);
    }
  }
  return kept ? asList(kept) : null;
}

// The workshop's module is named in a variable so that the bundler leaves it out of
// this one: it is fetched once the first picture is up.
const JoinModule = "./workshop_join.js";
// The workshop comes once the first picture is up: the desktop waits on none of it.
const firstPicture = () => new Promise(resolve => {
  const look = () => (tarn.firstPictureAt !== null ? requestAnimationFrame(resolve) : requestAnimationFrame(look));
  look();
});
workshop.ready = startPage(firstFolder).then(firstPicture).then(async () => {
  keepOffline();
  const { joinWorkshop } = await import(JoinModule);
  return joinWorkshop({ tarn, loadScript, start, workshop });
});
workshop.ready.catch(error => {
  $("workshop").hidden = false;
  $("message").textContent = `The workshop could not be loaded: ${error.message}`;
  $("message").classList.add("problem");
});
