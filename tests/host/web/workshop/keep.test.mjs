import { test } from "node:test";
import assert from "node:assert/strict";
import { IDBFactory } from "./packages.mjs";
import { openKeep, openKeptDb, readKept, folderOfRecord } from "../../../../src/host/web/workshop/keep.mjs";
import { shippedFolder } from "./shipped.mjs";

// Each test a browser of its own: fake-indexeddb's IndexedDB in memory.
test("the folder kept is the folder found after a reload, byte for byte", async () => {
  const browser = new IDBFactory();
  const first = await openKeep(browser);
  assert.equal(await first.load(), null);
  const folder = shippedFolder();
  await first.save(folder);
  first.close();
  const again = await openKeep(browser);
  const kept = await again.load();
  assert.deepEqual([...kept.keys()], [...folder.keys()]);
  for (const [name, bytes] of folder) assert.deepEqual(kept.get(name), bytes, name);
  again.close();
});

test("a save takes the place of the last; clear keeps nothing", async () => {
  const keep = await openKeep(new IDBFactory());
  const buffer = new Uint8Array([1, 2, 3, 4, 5, 6]);
  await keep.save(new Map([["defpal.tcr", buffer.subarray(2, 4)], ["info.twc", new Uint8Array(0)]]));
  await keep.save(new Map([["defpal.tcr", buffer.subarray(1, 3)]]));
  const kept = await keep.load();
  assert.deepEqual([...kept], [["defpal.tcr", new Uint8Array([2, 3])]]);
  assert.equal(kept.get("defpal.tcr").buffer.byteLength, 2, "only the file's own bytes are kept");
  await keep.clear();
  assert.equal(await keep.load(), null);
  keep.close();
});

test("no IndexedDB, or a record of another kind, keeps nothing and says so", async () => {
  await assert.rejects(openKeep(null), /keeps no files/);
  assert.equal(folderOfRecord({ version: 99, files: [] }), null);
  assert.equal(folderOfRecord(undefined), null);
});

// A database of the page before files had records of their own: the whole folder in one.
function versionOneDb(browser, folder) {
  return new Promise((resolve, reject) => {
    const request = browser.open("tarn-workshop", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("folders");
    request.onsuccess = () => {
      const db = request.result, tr = db.transaction("folders", "readwrite");
      tr.objectStore("folders").put({ version: 1, savedAt: 0,
        files: [...folder].map(([name, bytes]) => ({ name, bytes })) }, "data");
      tr.oncomplete = () => { db.close(); resolve(); };
      tr.onerror = () => reject(tr.error);
    };
    request.onerror = () => reject(request.error);
  });
}

// Every put made through fake-indexeddb's object stores, by key, while on.
async function watchPuts(browser, { refuse = false } = {}) {
  const db = await openKeptDb(browser, "tarn-workshop-probe");
  const proto = Object.getPrototypeOf(db.transaction("files").objectStore("files"));
  db.close();
  const put = proto.put, keys = [];
  proto.put = function (value, key) {
    if (refuse) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    keys.push(key);
    return put.call(this, value, key);
  };
  return { keys, stop: () => { proto.put = put; } };
}

test("a version-1 folder is moved to a record a file, once, and read before the workshop loads", async () => {
  const browser = new IDBFactory();
  const folder = shippedFolder();
  await versionOneDb(browser, folder);
  const first = await readKept(browser);
  assert.deepEqual([...first.files.keys()].sort(), [...folder.keys()].sort());
  for (const [name, bytes] of folder) assert.deepEqual(first.files.get(name), bytes, name);
  assert.equal(first.drafts.size, 0);
  const keep = await openKeep(browser, { channel: false });
  assert.deepEqual([...(await keep.load()).keys()].sort(), [...folder.keys()].sort());
  keep.close();
  const db = await openKeptDb(browser);
  assert.deepEqual([...db.objectStoreNames].sort(), ["drafts", "files"], "the old store is gone");
  db.close();
});

test("a save writes only the files that changed; a file saved on the shipped folder keeps it whole", async () => {
  const browser = new IDBFactory();
  const keep = await openKeep(browser, { channel: false });
  const folder = shippedFolder();
  const watch = await watchPuts(browser);
  try {
    await keep.saveFile("app2.twc", new Uint8Array([65, 13, 10]), folder);
    assert.deepEqual(watch.keys.sort(), [...folder.keys()].sort(), "nothing kept yet: the whole folder");
    watch.keys.length = 0;
    await keep.saveFile("info.twc", new Uint8Array([66]), folder);
    assert.deepEqual(watch.keys, ["info.twc"]);
    watch.keys.length = 0;
    const changed = new Map(await keep.load());
    changed.set("defpal.tcr", new Uint8Array([1, 2]));
    changed.delete("info.twc");
    await keep.save(changed);
    assert.deepEqual(watch.keys, ["defpal.tcr"]);
  } finally {
    watch.stop();
  }
  const kept = await keep.load();
  assert.equal(kept.has("info.twc"), false);
  assert.deepEqual(kept.get("app2.twc"), new Uint8Array([65, 13, 10]));
  assert.deepEqual(kept.get("defpal.tcr"), new Uint8Array([1, 2]));
  keep.close();
});

test("a draft is kept beside its file until the file is saved, and after a reload", async () => {
  const browser = new IDBFactory();
  const keep = await openKeep(browser, { channel: false });
  await keep.keepDraft("app2.twc", new Uint8Array([1]));
  await keep.keepDraft("info.twc", new Uint8Array([2]));
  assert.equal(await keep.load(), null, "a draft is no saved file");
  keep.close();
  const again = await readKept(browser);
  assert.deepEqual([...again.drafts], [["app2.twc", new Uint8Array([1])], ["info.twc", new Uint8Array([2])]]);
  const keep2 = await openKeep(browser, { channel: false });
  await keep2.saveFile("app2.twc", new Uint8Array([1]));
  assert.deepEqual([...(await keep2.loadDrafts()).keys()], ["info.twc"]);
  await keep2.dropDraft("info.twc");
  assert.equal((await keep2.loadDrafts()).size, 0);
  keep2.close();
});

test("another tab hears each file saved with its bytes, and a folder kept", async () => {
  const browser = new IDBFactory();
  const name = "tarn-workshop-two-tabs";
  const one = await openKeep(browser, { name }), two = await openKeep(browser, { name });
  const heard = [];
  const next = () => new Promise(resolve => two.onHeard(m => { heard.push(m); resolve(); }));
  let got = next();
  await one.saveFile("app2.twc", new Uint8Array([7, 8]));
  await got;
  got = next();
  await one.save(new Map([["defpal.tcr", new Uint8Array([9])]]));
  await got;
  assert.deepEqual(heard, [{ kind: "file", name: "app2.twc", bytes: new Uint8Array([7, 8]) }, { kind: "folder" }]);
  one.close(), two.close();
});

test("a write refused for want of room says so in words, with what is kept, and keeps what was", async () => {
  const browser = new IDBFactory();
  const keep = await openKeep(browser, { channel: false });
  await keep.saveFile("app2.twc", new Uint8Array(3000));
  const watch = await watchPuts(browser, { refuse: true });
  try {
    for (const write of [() => keep.saveFile("app2.twc", new Uint8Array(5)), () => keep.keepDraft("info.twc", new Uint8Array(5))]) {
      const error = await write().then(() => null, e => e);
      assert.equal(error?.quota, true);
      assert.equal(error.message, "the browser has no room left for this page's files: 3 KB kept");
    }
  } finally {
    watch.stop();
  }
  assert.deepEqual((await keep.load()).get("app2.twc"), new Uint8Array(3000));
  keep.close();
});
