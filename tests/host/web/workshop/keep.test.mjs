import { test } from "node:test";
import assert from "node:assert/strict";
import { IDBFactory } from "./packages.mjs";
import { openKeep, folderOfRecord } from "../../../../src/host/web/workshop/keep.mjs";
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
