// The palette file defpal.tcr for the palette view: its 48 number fields read as the
// desktop reads them (the field reader's rules: a comma, a CR or CR LF, or a space
// after a number ends a field; an LF alone ends nothing; Ctrl-Z ends the file), where
// each one lies in the file, and one field written again with every other byte left
// as it was.
//
//   readPalette(bytes)   {fields, refused}: fields, one a field read,
//                        {start, end, value}: the bytes [start, end) that hold its number
//                        (what a new value takes the place of), and its value as Tarn
//                        reads it (-32768..32767, before the modulo); refused, when the
//                        desktop would stop at start-up on the file, is
//                        {field, name, reason, offset}, else null
//   rewriteField(bytes, palette, field, value)   the file's bytes with that field
//                        written as value (0..63), or the very bytes when it already
//                        reads as value
//   componentsOfHex("#rrggbb")   the nearest [red, green, blue] of 0..63
//   hexOfComponents([r, g, b])   "#rrggbb" as the desktop widens them

import { widenComponent } from "./picture.mjs";

export const PaletteFields = 48;
const FieldLimit = 32767;
const CR = 13, LF = 10, Tab = 9, CtrlZ = 26, Space = 32, Comma = 44;

// What the desktop calls each field in a report: "red of colour 0" ... "blue of colour 15".
export const paletteFieldName = field => `${["red", "green", "blue"][field % 3]} of colour ${Math.floor(field / 3)}`;

// The bytes of a file one at a time, as the field reader takes them.
function reader(bytes) {
  const r = { at: 0, atEnd: false };
  r.next = () => {
    if (r.atEnd) return -1;
    if (r.at >= bytes.length || bytes[r.at] === CtrlZ) {
      r.atEnd = true;
      return -1;
    }
    return bytes[r.at++];
  };
  r.giveBack = () => { r.at--; };
  // A CR has been taken: an LF right after it is the same line end.
  r.endLine = () => {
    const c = r.next();
    if (c !== -1 && c !== LF) r.giveBack();
  };
  // After the space that ended a number: spaces, then one comma or line end belong to it.
  r.finish = () => {
    let c;
    do c = r.next(); while (c === Space);
    if (c === -1 || c === Comma) return;
    if (c === CR) return r.endLine();
    r.giveBack();
  };
  return r;
}

// One number field: {start, end, raw} (raw as the number parser sees it: LFs kept,
// NULs dropped), or {error}.
function scanNumberField(r) {
  let c;
  do c = r.next(); while (c === Space);
  if (c === -1) return { error: "Input past end of file", start: r.at };
  const start = r.at - 1;
  let raw = "", afterLf = false;
  for (;; c = r.next()) {
    if (c === -1) return { start, end: r.at, raw };
    if (c === Comma) return { start, end: r.at - 1, raw };
    if (c === Space) {
      const end = r.at - 1;
      r.finish();
      return { start, end, raw };
    }
    if (c === CR) {
      // A CR right after LFs is part of an LF-ended line and ends nothing.
      if (afterLf) {
        afterLf = false;
        continue;
      }
      const end = r.at - 1;
      r.endLine();
      return { start, end, raw };
    }
    if (c === 0) continue;  // NULs are dropped
    afterLf = c === LF;
    if (raw.length >= FieldLimit) return { error: "Out of string space", start };
    raw += String.fromCharCode(c);
  }
}

const isDigit = ch => ch >= "0" && ch <= "9";

// The nearest whole number to digits x 10^scale, halves to even; null beyond 5 digits.
function roundDecimal(digits, scale) {
  if (!digits) return 0;
  const intLength = digits.length + scale;
  if (intLength > 5) return null;
  if (intLength < 0) return 0;
  let m = 0;
  for (let i = 0; i < intLength; i++) m = m * 10 + (i < digits.length ? digits.charCodeAt(i) - 48 : 0);
  if (intLength >= digits.length) return m;
  const first = digits[intLength];
  const beyond = /[^0]/.test(digits.slice(intLength + 1));
  if (first > "5" || (first === "5" && (beyond || m % 2 === 1))) m++;
  return m;
}

const inRange = v => v >= -32768 && v <= 32767;

// A number field's value as the desktop reads it: {value} or {error}.
export function numberFieldValue(raw) {
  let i = 0;
  while (i < raw.length && " \t\n".includes(raw[i])) i++;
  if (i === raw.length) return { value: 0 };
  let result = 0, fraction = false;
  if (raw[i] === "&") {
    i++;
    let base = 8;
    if (raw[i] === "H" || raw[i] === "h") base = 16, i++;
    else if (raw[i] === "O" || raw[i] === "o") i++;
    for (; i < raw.length; i++) {
      const d = parseInt(raw[i], 16);
      if (Number.isNaN(d) || d >= base) break;
      result = Math.min(result * base + d, 1 << 20);
    }
  } else {
    // Tabs and LFs inside a decimal number are passed over.
    const peek = () => {
      while (i < raw.length && (raw[i] === "\t" || raw[i] === "\n")) i++;
      return i < raw.length ? raw[i] : "";
    };
    let negative = false;
    const sign = peek();
    if (sign === "+" || sign === "-") negative = sign === "-", i++;
    let digits = "", scale = 0, anyDigit = false;
    for (let ch; isDigit(ch = peek()); i++) {
      anyDigit = true;
      if (digits || ch !== "0") digits += ch;
    }
    if (peek() === ".") {
      fraction = true;
      i++;
      for (let ch; isDigit(ch = peek()); i++) {
        anyDigit = true;
        scale--;
        if (digits || ch !== "0") digits += ch;
      }
    }
    if (!anyDigit) return { value: 0 };
    const e = peek();
    if (e && "EeDd".includes(e)) {
      fraction = true;
      i++;
      let negativeExp = false;
      const s = peek();
      if (s === "+" || s === "-") negativeExp = s === "-", i++;
      let exp = 0;
      for (let ch; isDigit(ch = peek()); i++) exp = Math.min(exp * 10 + (ch.charCodeAt(0) - 48), 1000000);
      scale += negativeExp ? -exp : exp;
    }
    const m = roundDecimal(digits, scale);
    result = m === null ? (negative ? -100000 : 100000) : (negative ? -m : m);
    peek();  // a type mark may follow a tab or LF like any other character
  }
  if (i < raw.length) {
    const mark = raw[i];
    if ((mark === "%" && (fraction || !inRange(result))) || (mark === "&" && fraction)) return { error: "Type mismatch" };
  }
  if (!inRange(result)) return { error: "Overflow" };
  return { value: result === 0 ? 0 : result };
}

const isBlank = b => b === Tab || b === LF || b === CR || b === 0;

export function readPalette(bytes) {
  const r = reader(bytes);
  const fields = [];
  for (let field = 0; field < PaletteFields; field++) {
    const scanned = scanNumberField(r);
    const parsed = scanned.error ? scanned : numberFieldValue(scanned.raw);
    if (parsed.error)
      return { fields, refused: { field, name: paletteFieldName(field), reason: parsed.error, offset: scanned.start } };
    // The number itself, without the tabs, LFs and NULs about it.
    let { start, end } = scanned;
    while (start < end && isBlank(bytes[start])) start++;
    while (end > start && isBlank(bytes[end - 1])) end--;
    fields.push({ start, end, value: parsed.value });
  }
  return { fields, refused: null };
}

export function rewriteField(bytes, palette, field, value) {
  if (palette.refused) throw new Error("a palette the desktop refuses is not written by the view");
  if (!Number.isInteger(value) || value < 0 || value > 63) throw new Error(`${value} is no component (0 to 63)`);
  const { start, end, value: was } = palette.fields[field];
  if (was === value) return bytes;
  // The tabs, LFs and NULs inside the old number stay, after the new one: they end
  // nothing, so the file keeps its lines and the field its place.
  const kept = [...bytes.subarray(start, end)].filter(isBlank);
  const text = [...String(value)].map(ch => ch.charCodeAt(0));
  const out = new Uint8Array(bytes.length - (end - start) + text.length + kept.length);
  out.set(bytes.subarray(0, start));
  out.set(text, start);
  out.set(kept, start + text.length);
  out.set(bytes.subarray(end), start + text.length + kept.length);
  return out;
}

export function componentsOfHex(hex) {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex);
  if (!m) throw new Error(`${hex} is no colour`);
  return m.slice(1).map(h => {
    const v = parseInt(h, 16);
    let best = 0;
    for (let c = 1; c < 64; c++) if (Math.abs(widenComponent(c) - v) < Math.abs(widenComponent(best) - v)) best = c;
    return best;
  });
}

export const hexOfComponents = rgb => "#" + rgb.map(c => widenComponent(c & 63).toString(16).padStart(2, "0")).join("");
