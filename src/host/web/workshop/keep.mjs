// The data folder kept across reloads and closed tabs, in IndexedDB: one record a file
// ("files", the folder as it stood at its last save) and one a draft ("drafts", text
// typed and not saved, by the file's name). Writes touch only the records that change,
// and a BroadcastChannel tells the page's other tabs on this origin what was written.
// This module is the one place the schema is defined: workshop_page.js reads the kept
// folder with readKept before the rest of the workshop has loaded.

export const KeepName = "tarn-workshop", KeepVersion = 2;
const Files = "files", Drafts = "drafts";
// Version 1 kept the whole folder as one record.
const OldStore = "folders", OldKey = "data", OldVersion = 1;

const noKeep = detail => new Error(`this browser keeps no files for the page${detail ? `: ${detail}` : ""}`);

// The database, made or brought up to this version as it opens: a version-1 folder is
// read once, written as records of its files, and its store removed, all in the one
// upgrade, so that it is either moved whole or left as it was.
export function openKeptDb(indexedDB = globalThis.indexedDB, name = KeepName) {
  return new Promise((resolve, reject) => {
    if (!indexedDB) return reject(noKeep());
    let request;
    try {
      request = indexedDB.open(name, KeepVersion);
    } catch (e) {
      return reject(noKeep(e.message));
    }
    request.onupgradeneeded = () => {
      const db = request.result, upgrade = request.transaction;
      if (!db.objectStoreNames.contains(Files)) db.createObjectStore(Files);
      if (!db.objectStoreNames.contains(Drafts)) db.createObjectStore(Drafts);
      if (!db.objectStoreNames.contains(OldStore)) return;
      const old = upgrade.objectStore(OldStore).get(OldKey);
      old.onsuccess = () => {
        const folder = folderOfRecord(old.result);
        if (folder) for (const [file, bytes] of folder) upgrade.objectStore(Files).put(recordOf(file, bytes), file);
        db.deleteObjectStore(OldStore);
      };
    };
    request.onerror = () => reject(noKeep(request.error?.message));
    request.onblocked = () => reject(new Error("another tab of the page holds the kept files: close it and reload"));
    request.onsuccess = () => {
      const db = request.result;
      // A newer page in another tab: give way to it.
      db.onversionchange = () => db.close();
      resolve(db);
    };
  });
}

// The kept folder and drafts, {files: a Map or null, drafts: a Map}, or null when the
// browser keeps nothing: for the first picture, which must not wait on the workshop.
export async function readKept(indexedDB = globalThis.indexedDB, name = KeepName) {
  let db;
  try {
    db = await openKeptDb(indexedDB, name);
    return await readAll(db);
  } catch {
    return null;
  } finally {
    if (db) db.close();
  }
}

function readAll(db) {
  return new Promise((resolve, reject) => {
    const tr = db.transaction([Files, Drafts], "readonly");
    const out = {};
    for (const store of [Files, Drafts]) {
      const all = tr.objectStore(store).getAll();
      all.onsuccess = () => { out[store] = new Map(all.result.map(r => [r.name, new Uint8Array(r.bytes)])); };
    }
    tr.oncomplete = () => resolve({ files: out[Files].size ? out[Files] : null, drafts: out[Drafts] });
    tr.onerror = tr.onabort = () => reject(tr.error);
  });
}

// A file's own bytes (a view into a larger buffer would keep the whole buffer).
const recordOf = (name, bytes) => ({ name, bytes: bytes.slice() });
const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
const isQuota = e => e && (e.name === "QuotaExceededError" || e.code === 22);

// The words for a refusal for want of room, with what is kept already.
export function noRoomMessage(keptBytes) {
  return `the browser has no room left for this page's files: ${Math.round(keptBytes / 1024)} KB kept`;
}

// openKeep(indexedDB, {name, channel}) gives the kept files, or rejects with a message
// when the browser keeps nothing for this page (IndexedDB off or refused):
//   load()                the kept folder (a Map of names to bytes), or null
//   loadDrafts()          the drafts kept, a Map
//   save(files)           keeps this folder in place of the last, writing what differs
//   saveFile(name, bytes, folder)   keeps one file saved and drops its draft; the whole
//                         folder when none is kept yet
//   keepDraft(name, bytes), dropDraft(name), dropDrafts()
//   clear()               keeps nothing, drafts neither
//   keptBytes()           the bytes kept, files and drafts
//   onHeard(fn)           fn({kind: "file", name, bytes}) when another tab kept a file
//                         saved, fn({kind: "folder"}) when it kept another folder
// A write refused for want of room rejects with an error whose quota is true and whose
// message says so in words (noRoomMessage).
export async function openKeep(indexedDB = globalThis.indexedDB, { name = KeepName, channel = true } = {}) {
  const db = await openKeptDb(indexedDB, name);
  const Channel = channel && globalThis.BroadcastChannel;
  return keepIn(db, Channel ? new Channel(name) : null);
}

function keepIn(db, channel) {
  let heard = () => {};
  if (channel) channel.onmessage = ({ data }) => heard(data);
  const tell = message => { if (channel) channel.postMessage(message); };

  const keptBytes = () => new Promise(resolve => {
    let total = 0;
    const tr = db.transaction([Files, Drafts], "readonly");
    for (const store of [Files, Drafts]) {
      const all = tr.objectStore(store).getAll();
      all.onsuccess = () => { for (const r of all.result) total += r.bytes.byteLength; };
    }
    tr.oncomplete = () => resolve(total);
    tr.onerror = tr.onabort = () => resolve(total);
  });

  const failed = async (mode, error) => {
    if (isQuota(error)) {
      const refused = new Error(noRoomMessage(await keptBytes()));
      refused.quota = true;
      return refused;
    }
    return new Error(`the kept files could not be ${mode === "readonly" ? "read" : "written"}: ${error?.message}`);
  };

  // work(stores, step) runs in one transaction over both stores; a request's handler is
  // wrapped in step, so that what it throws (a put refused at once) ends the transaction
  // with that error rather than the browser's "aborted". A work of requests made at once
  // (no request made from another's handler) is committed at once too: a draft written
  // as the page closes is then not left waiting for the end of a task that is the page's
  // last, when the browser would drop it with the page.
  const run = (mode, work, { atOnce = false } = {}) => new Promise((resolve, reject) => {
    let tr, thrown = null, done = false;
    const refuse = error => {
      if (done) return;
      done = true;
      failed(mode, error).then(reject);
    };
    const halt = error => {
      thrown = error;
      try { tr.abort(); } catch {}
      refuse(error);
    };
    const step = fn => (...args) => { try { return fn(...args); } catch (error) { halt(error); } };
    try {
      tr = db.transaction([Files, Drafts], mode);
      tr.oncomplete = () => { done = true; resolve(); };
      tr.onerror = tr.onabort = () => refuse(thrown || tr.error);
      work({ files: tr.objectStore(Files), drafts: tr.objectStore(Drafts) }, step);
      if (atOnce && tr.commit) tr.commit();
    } catch (error) {
      if (tr) halt(error);
      else refuse(error);
    }
  });

  return {
    async load() { return (await readAll(db)).files; },
    async loadDrafts() { return (await readAll(db)).drafts; },
    async save(files) {
      // The records as they stand, then only the changes, in one transaction.
      await run("readwrite", ({ files: store }, step) => {
        const all = store.getAll();
        all.onsuccess = step(() => {
          const kept = new Map(all.result.map(r => [r.name, r.bytes]));
          for (const name of kept.keys()) if (!files.has(name)) store.delete(name);
          for (const [name, bytes] of files)
            if (!kept.has(name) || !same(new Uint8Array(kept.get(name)), bytes)) store.put(recordOf(name, bytes), name);
        });
      });
      tell({ kind: "folder" });
    },
    async saveFile(name, bytes, folder = new Map([[name, bytes]])) {
      await run("readwrite", ({ files: store, drafts }, step) => {
        const count = store.count();
        count.onsuccess = step(() => {
          if (count.result === 0)
            for (const [other, b] of folder) if (other !== name) store.put(recordOf(other, b), other);
          store.put(recordOf(name, bytes), name);
        });
        drafts.delete(name);
      });
      tell({ kind: "file", name, bytes: bytes.slice() });
    },
    keepDraft(name, bytes) {
      return run("readwrite", ({ drafts }) => { drafts.put(recordOf(name, bytes), name); }, { atOnce: true });
    },
    dropDraft(name) {
      return run("readwrite", ({ drafts }) => { drafts.delete(name); }, { atOnce: true });
    },
    dropDrafts() {
      return run("readwrite", ({ drafts }) => { drafts.clear(); });
    },
    async clear() {
      await run("readwrite", ({ files, drafts }) => { files.clear(); drafts.clear(); });
      tell({ kind: "folder" });
    },
    keptBytes,
    onHeard(fn) { heard = fn; },
    close() {
      if (channel) channel.close();
      db.close();
    },
  };
}

// A version-1 record: the whole folder, or null for anything else.
export function folderOfRecord(record) {
  if (!record || record.version !== OldVersion || !Array.isArray(record.files)) return null;
  return new Map(record.files.map(f => [f.name, new Uint8Array(f.bytes)]));
}
