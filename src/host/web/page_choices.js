// The page's own choices, kept in the browser (localStorage) and shown as two
// switches: how the picture is scaled (Sharp, whole blocks, or Fill, as large as
// the stage allows) and whether the page is light or dark. The desktop's colours
// are its own: the scheme is the page's around it, never the canvas's. On a
// touch screen the page also gives the Esc key as a button.
//
//   showChoices(tarn)   joins the switches and the Esc button to the page (once)

const Kept = { scaling: "tarn.scaling", scheme: "tarn.scheme" };
const LightMedia = "(prefers-color-scheme: light)";
const $ = id => document.getElementById(id);

// A kept choice, or null when none is kept or the browser keeps nothing here.
function keptChoice(key, allowed) {
  try {
    const value = localStorage.getItem(key);
    return allowed.includes(value) ? value : null;
  } catch {
    return null;
  }
}

// Keeps a choice; says so when the browser will not keep it (a private window with
// storage off, a page opened from a file in a browser that keeps nothing for one).
function keepChoice(key, value) {
  let kept = true;
  try {
    localStorage.setItem(key, value);
  } catch {
    kept = false;
  }
  $("choice-note").textContent = kept ? ""
    : "This browser keeps nothing for this page: the choice holds until the page is closed.";
}

// ---- Sharp or Fill ----

function showScaling(tarn) {
  const fill = $("fill");
  const kept = keptChoice(Kept.scaling, ["sharp", "fill"]);
  if (kept) tarn.scaling = kept;
  const show = () => { fill.checked = tarn.scaling === "fill"; };
  show();
  tarn.events.addEventListener("fitted", show);
  fill.addEventListener("change", () => {
    const how = fill.checked ? "fill" : "sharp";
    tarn.scaling = how;
    keepChoice(Kept.scaling, how);
  });
}

// ---- Light or dark ----

// The style sheet follows the system's scheme, or data-scheme once one is chosen.
function showScheme() {
  const light = $("light"), media = window.matchMedia(LightMedia);
  const kept = keptChoice(Kept.scheme, ["light", "dark"]);
  if (kept) document.documentElement.dataset.scheme = kept;
  const show = () => {
    const chosen = document.documentElement.dataset.scheme;
    light.checked = chosen ? chosen === "light" : media.matches;
  };
  show();
  media.addEventListener("change", show);
  light.addEventListener("change", () => {
    const scheme = light.checked ? "light" : "dark";
    document.documentElement.dataset.scheme = scheme;
    keepChoice(Kept.scheme, scheme);
  });
}

// ---- The Esc key for a finger ----

// Shown only for a coarse pointer (tarn.css): it gives the canvas the key event the
// keyboard would, so that the desktop takes it by the same way.
function showEscButton(tarn) {
  const esc = $("esc"), canvas = document.querySelector("#stage canvas");
  const show = () => { esc.disabled = tarn.state !== "running"; };
  show();
  for (const name of ["started", "ended"]) tarn.events.addEventListener(name, show);
  esc.addEventListener("click", () => {
    canvas.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", code: "Escape", bubbles: true, cancelable: true }));
  });
}

export function showChoices(tarn) {
  showScheme();
  showScaling(tarn);
  showEscButton(tarn);
}
