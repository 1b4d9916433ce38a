import { test } from "node:test";
import assert from "node:assert/strict";
import { zipSync } from "../../../../src/host/web/workshop/node_modules/fflate/esm/index.mjs";
import {
  nameProblem, folderProblem, makeZip, readZip, bringIn, pickedProblem, fontList, MaxFileBytes,
} from "../../../../src/host/web/workshop/folder.mjs";
import { shippedFolder } from "./shipped.mjs";

const shipped = shippedFolder();
const u8 = s => new TextEncoder().encode(s);
const small = new Map([["defpal.tcr", u8("0,0,0\r\n")], ["info.twc", u8("Text\r\n")], ["fonts/a.fnt", Uint8Array.of(0, 1)]]);

test("a zip made of the folder opens as the same folder, byte for byte", () => {
  const zip = makeZip(shipped);
  const opened = readZip(zip, "tarn-data.zip");
  assert.equal(opened.error, undefined);
  assert.deepEqual([...opened.files.keys()].sort(), [...shipped.keys()].sort());
  for (const [name, bytes] of shipped) assert.deepEqual(opened.files.get(name), bytes, name);
  assert.ok(shipped.has("info.twc") && shipped.has("fonts/mssans.fnt"));
});

test("a zip's one top folder is the folder; files at its top are the folder too", () => {
  const inFolder = readZip(zipSync({ "mine/defpal.tcr": u8("1"), "mine/fonts/x.fnt": u8("f"), "mine/": new Uint8Array(0) }));
  assert.deepEqual([...inFolder.files.keys()].sort(), ["defpal.tcr", "fonts/x.fnt"]);
  const atTop = readZip(zipSync({ "defpal.tcr": u8("1"), "info.twc": u8("2") }));
  assert.deepEqual([...atTop.files.keys()].sort(), ["defpal.tcr", "info.twc"]);
  const mac = readZip(zipSync({ "mine/defpal.tcr": u8("1"), "__MACOSX/mine/._defpal.tcr": u8("x"), "mine/.DS_Store": u8("x") }));
  assert.deepEqual([...mac.files.keys()], ["defpal.tcr"]);
  const loneFont = readZip(zipSync({ "defpal.tcr": u8("1"), "big.FNT": u8("f") }));
  assert.deepEqual([...loneFont.files.keys()].sort(), ["defpal.tcr", "fonts/big.FNT"]);
});

test("bad input gets a message and no folder", () => {
  const big = new Uint8Array(MaxFileBytes + 1);
  const cases = [
    ["not a zip", readZip(u8("PK but no zip at all, just words"), "x.zip"), /"x.zip" is not a zip file/],
    ["a cut zip", readZip(makeZip(small).subarray(0, 60), "cut.zip"), /"cut.zip" is not a zip/],
    ["no palette", readZip(zipSync({ "d/info.twc": u8("Text") }), "d.zip"), /no palette \(defpal.tcr\)/],
    ["too large in a zip", readZip(zipSync({ "defpal.tcr": u8("1"), "info.twc": big }), "z.zip"), /"info.twc" is too large for a data file: 1.0 MB, over 1 MB/],
    ["a bad name in a zip", readZip(zipSync({ "defpal.tcr": u8("1"), "fonts/a:b.fnt": u8("f") })), /holds :/],
    ["a way out of the folder", readZip(zipSync({ "defpal.tcr": u8("1"), "../x": u8("f") })), /no name of a file inside/],
  ];
  for (const [what, result, message] of cases) {
    assert.equal(result.files, undefined, what);
    assert.match(result.error, message, what);
  }
});

test("names Tarn cannot read are named", () => {
  const table = [
    ["info.twc", ""], ["fonts/mssans.fnt", ""], ["fonts/Big Font.f16", ""], ["fonts/café.fnt", ""],
    ["a*b", "*"], ["a?b", "?"], ['a"b', '"'], ["a+b", "+"], ["a,b", ","], ["a:b", ":"], ["a;b", ";"],
    ["a<b", "<"], ["a=b", "="], ["a>b", ">"], ["a[b", "["], ["a]b", "]"], ["a|b", "|"], ["a\\b", "\\"],
    ["a\tb", "control"], ["a\rb", "control"], ["\x01", "control"],
    ["", "no name"], ["fonts/", "no name"], ["/abs", "no name"], ["fonts/../x", "no name"],
  ];
  for (const [name, why] of table) {
    const problem = nameProblem(name);
    if (why === "") assert.equal(problem, "", name);
    else assert.ok(problem.includes(why), `${JSON.stringify(name)}: ${problem}`);
  }
});

test("brought in: a folder replaces, files add, a zip alone replaces", () => {
  const folder = bringIn(small, [
    { path: "mine/defpal.tcr", bytes: u8("9") }, { path: "mine/app2.twc", bytes: u8("A") },
    { path: "mine/fonts/f.fnt", bytes: u8("F") }, { path: "mine/extra.fnt", bytes: u8("E") },
  ]);
  assert.equal(folder.replaced, true);
  assert.deepEqual([...folder.files.keys()].sort(), ["app2.twc", "defpal.tcr", "fonts/extra.fnt", "fonts/f.fnt"]);

  const files = bringIn(small, [{ path: "new.fnt", bytes: u8("N") }, { path: "app2.twc", bytes: u8("A") }]);
  assert.equal(files.replaced, false);
  assert.deepEqual(files.brought, ["fonts/new.fnt", "app2.twc"]);
  assert.deepEqual([...files.files.keys()].sort(), ["app2.twc", "defpal.tcr", "fonts/a.fnt", "fonts/new.fnt", "info.twc"]);
  assert.equal(small.size, 3, "the current folder is not changed");

  const zip = bringIn(small, [{ path: "tarn-data.zip", bytes: makeZip(shipped) }]);
  assert.equal(zip.replaced, true);
  assert.equal(zip.files.size, shipped.size);
});

test("what cannot be brought in changes nothing and says why", () => {
  const before = [...small.keys()];
  const cases = [
    [[{ path: "mine/info.twc", bytes: u8("T") }], /the folder "mine": the folder has no palette/],
    [[{ path: "a/defpal.tcr", bytes: u8("1") }, { path: "b/info.twc", bytes: u8("1") }], /one folder at a time/],
    [[{ path: "a/defpal.tcr", bytes: u8("1") }, { path: "x.fnt", bytes: u8("1") }], /a folder, or files, not both/],
    [[{ path: "x.zip", bytes: makeZip(small) }, { path: "y.fnt", bytes: u8("1") }], /a zip on its own/],
    [[{ path: "notes.zip", bytes: u8("hello") }], /"notes.zip" is not a zip file/],
    [[{ path: "a:b.fnt", bytes: u8("1") }], /holds :/],
    [[{ path: "huge.fnt", size: MaxFileBytes + 1 }], /"huge.fnt" is too large for a data file/],
    [[], /nothing was brought/],
  ];
  for (const [picked, message] of cases) {
    const result = bringIn(small, picked);
    assert.equal(result.files, undefined, JSON.stringify(picked.map(p => p.path)));
    assert.match(result.error, message);
  }
  assert.deepEqual([...small.keys()], before);
  assert.equal(pickedProblem([{ path: "huge.fnt", size: MaxFileBytes + 1 }]).includes("too large"), true);
  assert.equal(pickedProblem([{ path: "ok.fnt", size: MaxFileBytes }]), "");
});

test("the fonts are listed with their size and whether they are fonts", () => {
  const files = new Map([...small, ["fonts/empty.fnt", new Uint8Array(0)], ["fonts/README", u8("text")]]);
  assert.deepEqual(fontList(files), [
    { name: "README", size: 4, isFont: false },
    { name: "a.fnt", size: 2, isFont: true },
    { name: "empty.fnt", size: 0, isFont: false },
  ]);
  assert.equal(folderProblem(files), "");
});
