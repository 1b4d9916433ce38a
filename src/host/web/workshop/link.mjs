// A data folder in a link: in the address's fragment, which no server sees. A file the
// page ships (a shipped font, most often) goes by its shipped name, every other whole;
// the lot is compressed and written in base64url after "#data=".

import { deflateSync, inflateSync } from "fflate";
import { folderProblem } from "./folder.mjs";

export const LinkStart = "#data=";
export const MaxLinkBytes = 16 * 1024;
const Format = 1, Whole = 0, Shipped = 1;

// The link's fragment for the folder: {fragment, size} or, when the folder is too big
// for one, {error, size}; size is the compressed bytes. shipped is the shipped folder
// (a Map of names to bytes).
export function makeLink(files, shipped = new Map()) {
  const out = [Format];
  for (const [name, bytes] of files) {
    const same = shippedAlike(name, bytes, shipped);
    if (same !== null) out.push(Shipped), putText(out, name), putText(out, same);
    else out.push(Whole), putText(out, name), putBytes(out, bytes);
  }
  const packed = deflateSync(Uint8Array.from(out), { level: 9 });
  if (packed.length > MaxLinkBytes)
    return { error: `the folder is too big for a link: ${kilobytes(packed.length)} compressed, over ${kilobytes(MaxLinkBytes)}`, size: packed.length };
  return { fragment: LinkStart + toBase64Url(packed), size: packed.length };
}

// The folder a link's fragment carries: null when it carries none, else {files} or
// {error} (a link cut short, a shipped file this page lacks, a folder Tarn cannot read).
export function readLink(fragment, shipped = new Map()) {
  if (!fragment || !fragment.startsWith(LinkStart)) return null;
  const text = fragment.slice(LinkStart.length);
  if (text.length > Math.ceil(MaxLinkBytes * 4 / 3) + 4) return { error: "the link's folder is too big" };
  let bytes;
  try {
    bytes = inflateSync(fromBase64Url(text));
  } catch {
    return { error: "the link is broken (cut short, perhaps): it holds no folder" };
  }
  const files = new Map(), at = { i: 1 };
  try {
    if (bytes[0] !== Format) throw new Error("of another kind");
    while (at.i < bytes.length) {
      const kind = bytes[at.i++], name = getText(bytes, at);
      if (kind === Whole) files.set(name, getBytes(bytes, at));
      else if (kind === Shipped) {
        const from = getText(bytes, at);
        if (!shipped.has(from)) return { error: `the link names "${from}", which this page does not ship` };
        files.set(name, shipped.get(from));
      } else throw new Error("of another kind");
    }
  } catch {
    return { error: "the link is broken: its folder cannot be read" };
  }
  const problem = folderProblem(files);
  return problem ? { error: `the link's folder: ${problem}` } : { files };
}

// The shipped name of a file with these bytes, its own name first; null if none.
function shippedAlike(name, bytes, shipped) {
  const same = other => other.length === bytes.length && other.every((b, i) => b === bytes[i]);
  if (shipped.has(name) && same(shipped.get(name))) return name;
  for (const [other, otherBytes] of shipped) if (same(otherBytes)) return other;
  return null;
}

const kilobytes = n => `${(n / 1024).toFixed(1)} KB`;

function putNumber(out, n) {
  for (; n >= 0x80; n = Math.floor(n / 0x80)) out.push((n & 0x7F) | 0x80);
  out.push(n);
}

function putBytes(out, bytes) {
  putNumber(out, bytes.length);
  for (const b of bytes) out.push(b);
}

const putText = (out, text) => putBytes(out, new TextEncoder().encode(text));

function getNumber(bytes, at) {
  let n = 0;
  for (let scale = 1; ; scale *= 0x80) {
    if (at.i >= bytes.length || scale > 2 ** 28) throw new Error("cut short");
    const b = bytes[at.i++];
    n += (b & 0x7F) * scale;
    if (b < 0x80) return n;
  }
}

function getBytes(bytes, at) {
  const n = getNumber(bytes, at);
  if (at.i + n > bytes.length) throw new Error("cut short");
  const out = bytes.slice(at.i, at.i + n);
  at.i += n;
  return out;
}

const getText = (bytes, at) => new TextDecoder("utf-8", { fatal: true }).decode(getBytes(bytes, at));

const Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

export function toBase64Url(bytes) {
  let out = "";
  for (let i = 0; i < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | ((bytes[i + 1] ?? 0) << 8) | (bytes[i + 2] ?? 0);
    const digits = Math.min(4, Math.ceil(((bytes.length - i) * 8) / 6));
    for (let d = 0; d < digits; d++) out += Digits[(n >> (18 - 6 * d)) & 63];
  }
  return out;
}

export function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error("no base64url");
  const out = new Uint8Array(Math.floor((text.length * 6) / 8));
  let bits = 0, value = 0, o = 0;
  for (const c of text) {
    value = ((value << 6) | Digits.indexOf(c)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) bits -= 8, out[o++] = (value >> bits) & 255;
  }
  return out;
}
