// The desktop in words, for a screen reader: a region for each window, named by
// the content file it shows (a window has no title on the picture), holding the
// lines the desktop drew into it, in order, as its renderer broke them (the
// desktop's own record, tarn.shownWords(); nothing is laid out here), in a polite
// live region; and a fault's report, said at once. Tarn's content files have no
// links: a window's text is its lines and nothing more. All of it is visually
// hidden: the picture shows the same.
const regions = new Map();  // window number: {section, lines}

function region(holder, window) {
  if (regions.has(window)) return regions.get(window);
  const section = document.createElement("section");
  const lines = document.createElement("div");
  lines.setAttribute("aria-live", "polite");
  section.append(lines);
  const after = [...regions.keys()].filter(n => n > window).sort((a, b) => a - b)[0];
  holder.insertBefore(section, after === undefined ? holder.querySelector("[role=alert]") : regions.get(after).section);
  const made = { section, lines, said: null };
  regions.set(window, made);
  return made;
}

function show(holder, words) {
  for (const w of words) {
    const r = region(holder, w.window);
    r.section.setAttribute("aria-label", `Window ${w.window}: ${w.file}`);
    if (w.active) r.section.setAttribute("aria-current", "true");
    else r.section.removeAttribute("aria-current");
    // Only a change is told again.
    const said = JSON.stringify([w.active, w.lines.map(l => l.text)]);
    if (said === r.said) continue;
    r.said = said;
    r.lines.replaceChildren(...(w.lines.length
      ? w.lines.map(l => Object.assign(document.createElement("p"), { textContent: l.text }))
      : [Object.assign(document.createElement("p"), {
          textContent: w.active ? "It shows no text." : "It shows no text: it is not the active window." })]));
  }
}

// The report of a fault, when the run ended in one (not in "Shutdown complete."):
// the console's last line, and the lines that say where.
function report(tarn) {
  const lines = tarn.consoleText().split(/\r\n|\r|\n/).filter(line => line.trim());
  const last = lines[lines.length - 1] || "";
  if (last === "Shutdown complete.") return "";
  return [last, ...tarn.placeLines()].join("\n");
}

export function joinDesktopWords(tarn, stage) {
  const holder = document.createElement("div");
  holder.id = "desktop-words";
  holder.className = "sr-only";
  const alert = document.createElement("p");
  alert.setAttribute("role", "alert");
  holder.append(alert);
  stage.append(holder);
  tarn.events.addEventListener("words", () => show(holder, tarn.shownWords()));
  tarn.events.addEventListener("started", () => { alert.textContent = ""; });
  tarn.events.addEventListener("ended", () => { alert.textContent = report(tarn); });
}
