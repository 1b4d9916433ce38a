// The palette view: defpal.tcr's 16 colours as swatches, each component (0..63) as a
// number field and a slider, each colour with a picker that rounds to the nearest
// components. A change rewrites only the fields changed (palette.mjs) and hands the
// file's new bytes to onChange; a palette the desktop would refuse is shown with the
// field and the reason, and the view changes nothing in it.
//
//   const view = createPaletteView({ parent, onChange: bytes => ... });
//   view.show(bytes)          the file as it now stands (the editor's text)
//   view.checked(findings)    tarn-check's findings for those very bytes
//                             [{kind, text}]: an error refuses the file, in its words
//   view.refused              the sentence that says why, or ""

import { readPalette, rewriteField, componentsOfHex, hexOfComponents, paletteFieldName } from "./palette.mjs";
import { tarnPlaceOfOffset } from "./places.mjs";

const Components = ["red", "green", "blue"];
// What the desktop draws in each colour of its own (the rest are the texts').
const Roles = { 0: "outlines", 2: "Files rim", 3: "dark bevels", 4: "Files rim", 7: "light bevels",
  14: "desktop", 15: "window faces" };

// An element with its properties; role and aria-label as attributes, which every
// browser takes.
const element = (tag, { role, ariaLabel, ...props } = {}, ...children) => {
  const e = Object.assign(document.createElement(tag), props);
  if (role) e.setAttribute("role", role);
  if (ariaLabel) e.setAttribute("aria-label", ariaLabel);
  e.append(...children);
  return e;
};

export function createPaletteView({ parent, onChange = () => {} }) {
  let bytes = new Uint8Array(0), palette = readPalette(bytes), fromCheck = "";
  const root = element("div", { className: "palette-view" });
  const about = element("p", { className: "palette-about",
    textContent: "The desktop reads its palette at start-up: a change here saves defpal.tcr and starts the " +
      "desktop again on it. The swatches show the colours it will show." });
  const problem = element("p", { className: "palette-problem", role: "alert" });
  const status = element("p", { className: "palette-status", role: "status" });
  const notes = element("p", { className: "palette-notes" });
  const grid = element("div", { className: "palette-grid", role: "group", ariaLabel: "The palette's colours" });
  grid.append(element("span"), element("span"),
    ...Components.map(c => element("span", { className: "palette-head", textContent: c })));

  const rows = [];
  for (let k = 0; k < 16; k++) {
    const row = { swatch: null, picker: null, numbers: [], sliders: [] };
    row.swatch = element("span", { className: "palette-swatch", textContent: String(k),
      title: `colour ${k}${Roles[k] ? `: ${Roles[k]}` : ""}` });
    row.picker = element("input", { type: "color", className: "palette-picker" });
    row.picker.id = `palette-${k}`;
    grid.append(row.swatch, element("span", { className: "palette-cell" },
      element("label", { htmlFor: row.picker.id, className: "palette-label", textContent: `colour ${k}, picker` }),
      row.picker));
    for (let c = 0; c < 3; c++) {
      const name = `colour ${k} ${Components[c]}`;
      const number = element("input", { type: "number", min: 0, max: 63, step: 1, className: "palette-number" });
      const slider = element("input", { type: "range", min: 0, max: 63, step: 1, className: "palette-slider" });
      number.id = `palette-${k}-${Components[c]}`;
      slider.id = `palette-${k}-${Components[c]}-slider`;
      const cell = element("span", { className: "palette-cell" },
        element("label", { htmlFor: number.id, className: "palette-label", textContent: name }), number,
        element("label", { htmlFor: slider.id, className: "palette-label", textContent: `${name}, slider` }), slider);
      grid.append(cell);
      row.numbers.push(number), row.sliders.push(slider);
      slider.addEventListener("input", () => preview(k, c, Number(slider.value)));
      slider.addEventListener("change", () => commit(k, { [c]: Number(slider.value) }));
      number.addEventListener("input", () => {
        const v = componentOf(number.value);
        if (v !== null) preview(k, c, v);
      });
      number.addEventListener("change", () => {
        const v = componentOf(number.value);
        if (v === null) {
          say(`${name}: "${number.value}" is not a component, a whole number from 0 to 63. defpal.tcr is left as it was.`, true);
          return show(bytes);
        }
        commit(k, { [c]: v });
      });
    }
    row.picker.addEventListener("input", () => {
      const rgb = componentsOfHex(row.picker.value);
      rgb.forEach((v, c) => preview(k, c, v, { picker: false }));
    });
    row.picker.addEventListener("change", () => commit(k, { ...componentsOfHex(row.picker.value) }));
    rows.push(row);
  }
  root.append(about, problem, grid, notes, status);
  parent.append(root);

  function componentOf(text) {
    if (!/^\s*\d+\s*$/.test(text)) return null;
    const v = Number(text);
    return v <= 63 ? v : null;
  }

  function say(text, isProblem = false) {
    status.textContent = text;
    status.classList.toggle("problem", isProblem);
  }

  // A component shown as it would be, before the file is changed.
  function preview(k, c, v, { picker = true } = {}) {
    const row = rows[k];
    row.sliders[c].value = String(v);
    if (document.activeElement !== row.numbers[c]) row.numbers[c].value = String(v);
    const rgb = row.sliders.map(s => Number(s.value));
    row.swatch.style.background = hexOfComponents(rgb);
    if (picker) row.picker.value = hexOfComponents(rgb);
  }

  function commit(k, values) {
    if (refusal()) return show(bytes);
    let next = bytes;
    const changed = [];
    for (const [c, v] of Object.entries(values).map(([c, v]) => [Number(c), v])) {
      const field = 3 * k + c;
      const now = readPalette(next);
      if (now.fields[field].value === v) continue;
      next = rewriteField(next, now, field, v);
      changed.push(`${paletteFieldName(field)} is ${v}`);
    }
    if (!changed.length) return show(bytes);
    say(`${changed.join(", ")}: defpal.tcr is saved in a moment, and the desktop starts again on it.`);
    bytes = next;
    palette = readPalette(bytes);
    show(bytes);
    onChange(next);
  }

  function refusal() {
    if (fromCheck) return fromCheck;
    const r = palette.refused;
    if (!r) return "";
    const at = tarnPlaceOfOffset(bytes, r.offset);
    return `defpal.tcr:${at.line}:${at.column}: "${r.reason}" reading the ${r.name} (field ${r.field + 1} of 48): ` +
      "the desktop stops at start-up";
  }

  function show(now) {
    // The same bytes shown again (tarn-check's answer for them) leave the number a
    // person is typing as it stands.
    const again = now === bytes;
    if (!again) fromCheck = "";
    bytes = now;
    palette = readPalette(bytes);
    const why = refusal();
    problem.textContent = why ? `${why}. The palette view changes nothing in this file: mend it in the text below.` : "";
    root.classList.toggle("refused", !!why);
    const outside = [];
    for (let k = 0; k < 16; k++) {
      const row = rows[k];
      const fields = palette.fields.slice(3 * k, 3 * k + 3);
      const read = fields.length === 3;
      for (let c = 0; c < 3; c++) {
        const f = fields[c];
        const number = row.numbers[c], slider = row.sliders[c];
        number.disabled = slider.disabled = !!why;
        if (!(again && document.activeElement === number)) number.value = f ? String(f.value) : "";
        slider.value = f ? String(f.value & 63) : "0";
        const wraps = f && (f.value < 0 || f.value > 63);
        number.classList.toggle("outside", !!wraps);
        number.title = wraps ? `written as ${f.value}: the desktop takes it modulo 64, as ${f.value & 63}` : "";
        if (wraps) outside.push(`${paletteFieldName(3 * k + c)} is ${f.value} (${f.value & 63})`);
      }
      row.picker.disabled = !!why || !read;
      const rgb = read ? fields.map(f => f.value & 63) : null;
      row.picker.value = rgb ? hexOfComponents(rgb) : "#000000";
      row.swatch.style.background = rgb ? hexOfComponents(rgb) : "";
      row.swatch.classList.toggle("not-read", !read);
    }
    notes.textContent = outside.length
      ? `Written outside 0..63, shown as the desktop takes them (modulo 64), and left as written until changed: ${outside.join("; ")}.`
      : "";
  }

  return {
    show,
    checked(findings) {
      const error = findings.find(f => f.kind === "error");
      // "defpal.tcr:3:6: error: ..." as the view's own sentences put it.
      fromCheck = error ? error.text.replace(/^.*?defpal\.tcr:(?:(\d+:\d+): )?(?:error: )?/, (_, at) => `defpal.tcr:${at ? at + ":" : ""} `) : "";
      show(bytes);
    },
    get refused() { return refusal(); },
    element: root,
  };
}
