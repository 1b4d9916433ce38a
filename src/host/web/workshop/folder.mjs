// A data folder on the page: a Map of names to bytes, "defpal.tcr", "info.twc",
// "app2.twc", "fonts/mssans.fnt" ..., "/" between folders. Folders come in as a zip, a
// picked folder or dropped files, and go out as a zip. Whatever comes in is checked
// whole before anything changes: each function gives {files} or {error: "..."}, and
// an error leaves the folder as it was.

import { Unzip, UnzipInflate, zipSync } from "fflate";

export const PaletteName = "defpal.tcr";
export const MaxFileBytes = 1024 * 1024;
// More files than a data folder ever holds: a guard against a zip of a whole disk.
export const MaxFiles = 1000;
// A whole folder, counted as its bytes stand (a zip's as they inflate): the desktop
// holds every file in the page's memory, twice while it starts.
export const MaxFolderBytes = 16 * 1024 * 1024;
// A zip's own size: a folder near the limit stored without compression, and its
// entries' headers, come to a little more than the folder.
export const MaxZipBytes = MaxFolderBytes + 1024 * 1024;

const Refused = '*?"+,:;<=>[]|';
const megabytes = n => `${(n / (1024 * 1024)).toFixed(1)} MB`;
const overFolder = `over ${MaxFolderBytes / (1024 * 1024)} MB in all, more than a data folder may hold`;

// Why Tarn could not hold or read a file of that name, or "" when it can. The page
// gives the desktop one byte a character, and only printable ASCII (space to ~) is
// one and the same byte in a Linux data folder, in a content file naming a font and
// on the page: any other character would have to become some byte it is not, another
// file's name perhaps, so it is refused, never changed. Of those, Tarn opens no name
// holding * ? " + , : ; < = > [ ] |, and \ is its folder separator; "/" parts the name
// into folders, none of them empty, "." or "..".
export function nameProblem(name) {
  const parts = name.split("/");
  for (const part of parts) {
    if (part === "" || part === "." || part === "..")
      return `"${shown(name)}" is no name of a file inside the folder`;
    for (const char of part) {
      const code = char.codePointAt(0);
      if (code < 32 || code === 127)
        return `"${shown(name)}": Tarn cannot read a file whose name holds a control character`;
      if (code > 127)
        return `"${shown(name)}": Tarn's file names are of printable ASCII characters only, and ${char} ` +
          `(U+${code.toString(16).toUpperCase().padStart(4, "0")}) is not one`;
      if (Refused.includes(char) || char === "\\")
        return `"${name}": Tarn cannot read a file whose name holds ${char}`;
    }
  }
  return "";
}

const shown = name => name.replace(/[\x00-\x1f\x7f]/g, c => `\\x${c.charCodeAt(0).toString(16).padStart(2, "0")}`);

function sizeProblem(name, size) {
  return size > MaxFileBytes ? `"${name}" is too large for a data file: ${megabytes(size)}, over 1 MB` : "";
}

function zipSizeProblem(name, size) {
  return size > MaxZipBytes ? `"${name}" is too large: ${megabytes(size)}, over ${megabytes(MaxZipBytes)}` : "";
}

const totalOf = sizes => sizes.reduce((sum, size) => sum + size, 0);

// Why the folder cannot be Tarn's data folder, or "".
export function folderProblem(files) {
  if (files.size > MaxFiles) return `${files.size} files are more than a data folder holds (${MaxFiles})`;
  for (const [name, bytes] of files) {
    const problem = nameProblem(name) || sizeProblem(name, bytes.length);
    if (problem) return problem;
  }
  const total = totalOf([...files.values()].map(bytes => bytes.length));
  if (total > MaxFolderBytes) return `the folder is ${megabytes(total)}, ${overFolder}`;
  if (!files.has(PaletteName)) return `the folder has no palette (${PaletteName}), which Tarn reads first`;
  return "";
}

// The zip of a folder, its files in one top folder so that it unpacks as one.
export function makeZip(files, { folder = "tarn-data", mtime = new Date() } = {}) {
  const entries = {};
  for (const [name, bytes] of [...files].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)))
    entries[`${folder}/${name}`] = bytes;
  return zipSync(entries, { level: 6, mtime });
}

// Files a system adds to a folder or a zip of its own accord.
const systemJunk = name => /(^|\/)(__MACOSX\/|\.DS_Store$|Thumbs\.db$|desktop\.ini$)/.test(name);

// Compressed bytes handed to the inflater at a time: deflate makes at most about
// 1,032 bytes of one, so a push can go only a few MB past a limit before it is seen.
const PushBytes = 4096;
// Inflating gives the page back its thread this often, so that no frame waits on it.
const SliceMs = 8;
const now = () => performance.now();
const givePageBack = () => new Promise(resolve => setTimeout(resolve, 0));

// The folder in a zip (one whose files all sit in one top folder is that folder), a
// promise. The sizes a zip's headers claim are never trusted: its files are counted
// as they inflate, and inflating stops as soon as they pass the folder's limit.
export async function readZip(bytes, zipName = "the file") {
  if (!isZip(bytes)) return { error: `"${zipName}" is not a zip file` };
  const unreadable = why => ({ error: `"${zipName}" is not a zip file that can be read (${why})` });
  const entries = [], seen = new Set();
  let problem = "", total = 0, listed = 0;
  const unzip = new Unzip(file => {
    listed++;
    // A folder's own entry and a system's junk are never inflated.
    if (problem || file.name.endsWith("/") || systemJunk(file.name)) return;
    if (seen.has(file.name)) return void (problem = `"${zipName}" holds "${file.name}" twice`);
    seen.add(file.name);
    if (entries.length === MaxFiles) return void (problem = `"${zipName}" holds more files than a data folder (${MaxFiles})`);
    const entry = { path: file.name, chunks: [], size: 0, done: false };
    entries.push(entry);
    file.ondata = (error, data, final) => {
      if (problem) return;
      if (error) return void (problem = unreadable(`"${file.name}": ${error.message}`).error);
      entry.size += data.length;
      total += data.length;
      // A file too large is counted on, not kept, so that it is named with its size.
      if (total > MaxFolderBytes) problem = `"${zipName}" is ${overFolder} once unpacked`;
      else if (entry.size <= MaxFileBytes) entry.chunks.push(data);
      else if (final) problem = sizeProblem(file.name, entry.size);
      if (problem) file.terminate();
      entry.done = final;
    };
    file.start();
  });
  unzip.register(UnzipInflate);
  try {
    let slice = now();
    for (let at = 0; at < bytes.length && !problem; at += PushBytes) {
      unzip.push(bytes.subarray(at, at + PushBytes), at + PushBytes >= bytes.length);
      if (now() - slice > SliceMs) {
        await givePageBack();
        slice = now();
      }
    }
  } catch (e) {
    return unreadable(e.message);
  }
  if (problem) return { error: problem };
  // Read front to back as it inflates, the zip must also end as a zip does, in its
  // list of the same number of entries.
  const end = endRecord(bytes);
  if (end < 0 || entries.some(e => !e.done)) return unreadable("it is cut short");
  const count = bytes[end + 10] | (bytes[end + 11] << 8);
  if (count !== 0xFFFF && count !== listed) return unreadable(`its list names ${count} entries, its body holds ${listed}`);
  return asFolder(entries.map(e => ({ path: e.path, bytes: joined(e.chunks, e.size) })), `"${zipName}"`);
}

// Where the zip's end of central directory record begins, or -1.
function endRecord(bytes) {
  for (let at = bytes.length - 22; at >= 0 && at >= bytes.length - 22 - 0xFFFF; at--)
    if (bytes[at] === 0x50 && bytes[at + 1] === 0x4B && bytes[at + 2] === 5 && bytes[at + 3] === 6) return at;
  return -1;
}

function joined(chunks, size) {
  if (chunks.length === 1 && chunks[0].length === size) return chunks[0].slice();
  const out = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) out.set(chunk, at), at += chunk.length;
  return out;
}

const isZip = bytes =>
  bytes.length >= 22 && bytes[0] === 0x50 && bytes[1] === 0x4B &&
  ((bytes[2] === 3 && bytes[3] === 4) || (bytes[2] === 5 && bytes[3] === 6));

const partsOf = path => path.replace(/\\/g, "/").replace(/^\/+/, "").split("/");

// Entries [{path, bytes}] that make a whole folder, its top folder taken away when
// they all sit in one; .fnt files at the top go into fonts/.
function asFolder(entries, what) {
  let list = entries.filter(e => !systemJunk(e.path)).map(e => ({ parts: partsOf(e.path), bytes: e.bytes }));
  const top = list.length && list[0].parts.length > 1 ? list[0].parts[0] : null;
  if (top !== null && list.every(e => e.parts.length > 1 && e.parts[0] === top))
    list = list.map(e => ({ parts: e.parts.slice(1), bytes: e.bytes }));
  const files = new Map();
  for (const { parts, bytes } of list) {
    const name = fontPlace(parts.join("/"));
    if (files.has(name)) return { error: `${what} holds "${name}" twice` };
    files.set(name, bytes);
  }
  const problem = folderProblem(files);
  return problem ? { error: `${what}: ${problem}` } : { files };
}

const fontPlace = name => (!name.includes("/") && /\.fnt$/i.test(name) ? `fonts/${name}` : name);

// What the page was given from the computer, [{path, bytes}] (path: the file's name,
// or its webkitRelativePath or dropped entry's path), brought into the current folder:
//   one .zip file      its folder replaces the current one
//   one folder         (every path in the same top folder) replaces the current one
//   files              are added to the current folder, .fnt files into fonts/
// A promise of {files, replaced, brought: the names brought in} or {error}. Sizes are
// checked before any bytes are looked at, so the page may pass {path, size} first
// (pickedProblem) and read the bytes after.
export async function bringIn(current, picked) {
  const problem = pickedProblem(picked);
  if (problem) return { error: problem };
  if (picked.length === 1 && /\.zip$/i.test(picked[0].path)) {
    const zip = await readZip(picked[0].bytes, partsOf(picked[0].path).pop());
    return zip.error ? zip : { files: zip.files, replaced: true, brought: [...zip.files.keys()] };
  }
  const depths = picked.map(p => partsOf(p.path).length);
  if (depths.every(d => d > 1)) {
    const top = partsOf(picked[0].path)[0];
    if (!picked.every(p => partsOf(p.path)[0] === top))
      return { error: "bring one folder at a time, or the files themselves" };
    const folder = asFolder(picked, `the folder "${top}"`);
    return folder.error ? folder : { files: folder.files, replaced: true, brought: [...folder.files.keys()] };
  }
  if (depths.some(d => d > 1)) return { error: "bring a folder, or files, not both at once" };
  if (picked.some(p => /\.zip$/i.test(p.path))) return { error: "open a zip on its own, not with other files" };
  const files = new Map(current), brought = [];
  for (const { path, bytes } of picked) {
    const name = fontPlace(partsOf(path)[0]);
    if (systemJunk(name)) continue;
    files.set(name, bytes), brought.push(name);
  }
  const wrong = folderProblem(files);
  return wrong ? { error: wrong } : { files, replaced: false, brought };
}

// Sizes and names of what was picked, before its bytes are read: the first problem, or "".
export function pickedProblem(picked) {
  if (picked.length === 0) return "nothing was brought";
  if (picked.length > MaxFiles) return `${picked.length} files are more than a data folder holds (${MaxFiles})`;
  const total = totalOf(picked.filter(p => !systemJunk(p.path) && !/\.zip$/i.test(p.path))
    .map(({ size, bytes }) => size ?? bytes.length));
  if (total > MaxFolderBytes) return `the files are ${megabytes(total)}, ${overFolder}`;
  for (const { path, size, bytes } of picked) {
    const name = partsOf(path).pop();
    const zipped = /\.zip$/i.test(name);
    const problem = (zipped ? zipSizeProblem : sizeProblem)(name, size ?? bytes.length);
    if (problem) return problem;
    if (!systemJunk(path) && !zipped) {
      const bad = nameProblem(name);
      if (bad) return bad;
    }
  }
  return "";
}

// The fonts/ folder as the page lists it: name, size, and whether it is a font (its
// header is the bytes 0, 1, which Tarn checks before drawing with it).
export function fontList(files) {
  const fonts = [];
  for (const [name, bytes] of files)
    if (name.startsWith("fonts/"))
      fonts.push({ name: name.slice(6), size: bytes.length, isFont: bytes.length >= 2 && bytes[0] === 0 && bytes[1] === 1 });
  return fonts.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}
