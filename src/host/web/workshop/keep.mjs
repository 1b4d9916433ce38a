// The data folder kept across reloads and closed tabs, in IndexedDB: one record, the
// whole folder as it stood at its last save. The page decides when to save; clearing
// is "Back to the shipped desktop".

const Store = "folders", Key = "data", Version = 1;

// openKeep(indexedDB) gives {load, save, clear, close}, or rejects with a message when
// the browser keeps nothing for this page (IndexedDB off or refused).
//   load()        the kept folder (a Map of names to bytes), or null
//   save(files)   keeps this folder in place of the last
//   clear()       keeps nothing
export function openKeep(indexedDB = globalThis.indexedDB, { name = "tarn-workshop" } = {}) {
  return new Promise((resolve, reject) => {
    if (!indexedDB) return reject(new Error("this browser keeps no files for the page"));
    let request;
    try {
      request = indexedDB.open(name, Version);
    } catch (e) {
      return reject(new Error(`this browser keeps no files for the page: ${e.message}`));
    }
    request.onupgradeneeded = () => request.result.createObjectStore(Store);
    request.onerror = () => reject(new Error(`this browser keeps no files for the page: ${request.error?.message}`));
    request.onblocked = () => reject(new Error("another tab of the page holds the kept files: close it and reload"));
    request.onsuccess = () => {
      const db = request.result;
      // A newer page in another tab: give way to it.
      db.onversionchange = () => db.close();
      resolve(keepIn(db));
    };
  });
}

function keepIn(db) {
  const run = (mode, work) => new Promise((resolve, reject) => {
    const tr = db.transaction(Store, mode);
    const request = work(tr.objectStore(Store));
    tr.oncomplete = () => resolve(request.result);
    tr.onerror = tr.onabort = () => reject(new Error(`the kept files could not be ${mode === "readonly" ? "read" : "written"}: ${tr.error?.message}`));
  });
  return {
    async load() {
      const record = await run("readonly", store => store.get(Key));
      return record ? folderOfRecord(record) : null;
    },
    save(files) {
      return run("readwrite", store => store.put(recordOfFolder(files), Key));
    },
    clear() {
      return run("readwrite", store => store.delete(Key));
    },
    close() { db.close(); },
  };
}

// The record kept: each file's own bytes (a view into a larger buffer would keep
// the whole buffer).
export function recordOfFolder(files, savedAt = Date.now()) {
  return {
    version: Version,
    savedAt,
    files: [...files].map(([name, bytes]) => ({ name, bytes: bytes.slice() })),
  };
}

export function folderOfRecord(record) {
  if (!record || record.version !== Version || !Array.isArray(record.files)) return null;
  return new Map(record.files.map(f => [f.name, new Uint8Array(f.bytes)]));
}
