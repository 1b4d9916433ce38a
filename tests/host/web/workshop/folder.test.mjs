import { test } from "node:test";
import assert from "node:assert/strict";
import { zipSync } from "../../../../src/host/web/workshop/node_modules/fflate/esm/index.mjs";
import {
  nameProblem, folderProblem, makeZip, readZip, bringIn, pickedProblem, fontList, MaxFileBytes, MaxFolderBytes,
} from "../../../../src/host/web/workshop/folder.mjs";
import { shippedFolder } from "./shipped.mjs";
import { zipOf } from "./zips.mjs";

const shipped = shippedFolder();
const u8 = s => new TextEncoder().encode(s);
const small = new Map([["defpal.tcr", u8("0,0,0\r\n")], ["info.twc", u8("Text\r\n")], ["fonts/a.fnt", Uint8Array.of(0, 1)]]);

test("a zip made of the folder opens as the same folder, byte for byte", async () => {
  const zip = makeZip(shipped);
  const opened = await readZip(zip, "tarn-data.zip");
  assert.equal(opened.error, undefined);
  assert.deepEqual([...opened.files.keys()].sort(), [...shipped.keys()].sort());
  for (const [name, bytes] of shipped) assert.deepEqual(opened.files.get(name), bytes, name);
  assert.ok(shipped.has("info.twc") && shipped.has("fonts/mssans.fnt"));
});

test("a zip's one top folder is the folder; files at its top are the folder too", async () => {
  const inFolder = await readZip(zipSync({ "mine/defpal.tcr": u8("1"), "mine/fonts/x.fnt": u8("f"), "mine/": new Uint8Array(0) }));
  assert.deepEqual([...inFolder.files.keys()].sort(), ["defpal.tcr", "fonts/x.fnt"]);
  const atTop = await readZip(zipSync({ "defpal.tcr": u8("1"), "info.twc": u8("2") }));
  assert.deepEqual([...atTop.files.keys()].sort(), ["defpal.tcr", "info.twc"]);
  const mac = await readZip(zipSync({ "mine/defpal.tcr": u8("1"), "__MACOSX/mine/._defpal.tcr": u8("x"), "mine/.DS_Store": u8("x") }));
  assert.deepEqual([...mac.files.keys()], ["defpal.tcr"]);
  const loneFont = await readZip(zipSync({ "defpal.tcr": u8("1"), "big.FNT": u8("f") }));
  assert.deepEqual([...loneFont.files.keys()].sort(), ["defpal.tcr", "fonts/big.FNT"]);
});

test("bad input gets a message and no folder", async () => {
  const big = new Uint8Array(MaxFileBytes + 1);
  const cases = [
    ["not a zip", await readZip(u8("PK but no zip at all, just words"), "x.zip"), /"x.zip" is not a zip file/],
    ["a cut zip", await readZip(makeZip(small).subarray(0, 60), "cut.zip"), /"cut.zip" is not a zip/],
    ["no palette", await readZip(zipSync({ "d/info.twc": u8("Text") }), "d.zip"), /no palette \(defpal.tcr\)/],
    ["too large in a zip", await readZip(zipSync({ "defpal.tcr": u8("1"), "info.twc": big }), "z.zip"), /"info.twc" is too large for a data file: 1.0 MB, over 1 MB/],
    ["a bad name in a zip", await readZip(zipSync({ "defpal.tcr": u8("1"), "fonts/a:b.fnt": u8("f") })), /holds :/],
    ["a way out of the folder", await readZip(zipSync({ "defpal.tcr": u8("1"), "../x": u8("f") })), /no name of a file inside/],
  ];
  for (const [what, result, message] of cases) {
    assert.equal(result.files, undefined, what);
    assert.match(result.error, message, what);
  }
});

test("names Tarn cannot read are named", () => {
  const table = [
    ["info.twc", ""], ["fonts/mssans.fnt", ""], ["fonts/Big Font.f16", ""], ["fonts/café.fnt", "printable ASCII"],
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

test("brought in: a folder replaces, files add, a zip alone replaces", async () => {
  const folder = await bringIn(small, [
    { path: "mine/defpal.tcr", bytes: u8("9") }, { path: "mine/app2.twc", bytes: u8("A") },
    { path: "mine/fonts/f.fnt", bytes: u8("F") }, { path: "mine/extra.fnt", bytes: u8("E") },
  ]);
  assert.equal(folder.replaced, true);
  assert.deepEqual([...folder.files.keys()].sort(), ["app2.twc", "defpal.tcr", "fonts/extra.fnt", "fonts/f.fnt"]);

  const files = await bringIn(small, [{ path: "new.fnt", bytes: u8("N") }, { path: "app2.twc", bytes: u8("A") }]);
  assert.equal(files.replaced, false);
  assert.deepEqual(files.brought, ["fonts/new.fnt", "app2.twc"]);
  assert.deepEqual([...files.files.keys()].sort(), ["app2.twc", "defpal.tcr", "fonts/a.fnt", "fonts/new.fnt", "info.twc"]);
  assert.equal(small.size, 3, "the current folder is not changed");

  const zip = await bringIn(small, [{ path: "tarn-data.zip", bytes: makeZip(shipped) }]);
  assert.equal(zip.replaced, true);
  assert.equal(zip.files.size, shipped.size);
});

test("what cannot be brought in changes nothing and says why", async () => {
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
    const result = await bringIn(small, picked);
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

// A folder of `count` files of `size` bytes each beside a palette, as zip entries in
// one top folder; the files share one bytes object, so the zip is made at once.
const MB = 1024 * 1024;
const filled = (count, size, claimed) => {
  const bytes = new Uint8Array(size).fill(65);
  return [{ name: "d/defpal.tcr", bytes: u8("0,0,0\r\n") },
    ...Array.from({ length: count }, (_, i) => ({ name: `d/f${i}.twc`, bytes, claimed }))];
};

test("a zip is counted as it inflates, never by the sizes it claims, and refused past 16 MB in all", async () => {
  const cases = [
    // 990 files of 1 MB each in a zip of about 1 MB.
    ["a zip bomb", zipOf(filled(990, MB)), /"z.zip" is over 16 MB in all, more than a data folder may hold/],
    ["sizes claimed small", zipOf(filled(40, 600 * 1024, 10)), /"z.zip" is over 16 MB in all/],
    ["a file claimed small", zipOf([...filled(0), { name: "d/x.twc", bytes: new Uint8Array(3 * MB), claimed: 5 }]),
      /"d\/x.twc" is too large for a data file: 3.0 MB, over 1 MB/],
    ["a file claimed large", zipOf([...filled(0), { name: "d/x.twc", bytes: u8("Text"), claimed: 5 * MB }]), 2],
    ["17 files of 1 MB", zipOf(filled(17, MB)), /over 16 MB in all/],
    ["16 files of 1 MB less 1 KB", zipOf(filled(16, MB - 1024)), 17],
  ];
  for (const [what, zip, refused] of cases) {
    const result = await readZip(zip, "z.zip");
    if (typeof refused === "number") {
      assert.equal(result.error, undefined, what);
      assert.equal(result.files.size, refused, what);
    } else {
      assert.equal(result.files, undefined, what);
      assert.match(result.error, refused, what);
    }
  }
  const kept = await readZip(zipOf([...filled(0), { name: "d/x.twc", bytes: u8("Text"), claimed: 5 * MB }]));
  assert.deepEqual(kept.files.get("x.twc"), u8("Text"), "a file is the bytes it inflates to");
});

test("a name twice in one zip is refused by that name", async () => {
  const twice = zipOf([...filled(0), { name: "d/info.twc", bytes: u8("one") }, { name: "d/info.twc", bytes: u8("two") }]);
  const result = await readZip(twice, "twice.zip");
  assert.equal(result.files, undefined);
  assert.match(result.error, /"twice.zip" holds "d\/info.twc" twice/);
});

test("a name beyond printable ASCII is refused by name, never folded onto another", async () => {
  const names = [
    ["\u0169nfo.twc", "\u0169nfo.twc", "\u0169 (U+0169)"], ["\u{1F600}.twc", "\u{1F600}.twc", "\u{1F600} (U+1F600)"],
    ["fonts/caf\u00e9.fnt", "fonts/caf\u00e9.fnt", "\u00e9 (U+00E9)"], ["a\u00a0b.twc", "a\u00a0b.twc", "(U+00A0)"],
    ["del\x7f.twc", "del\\x7f.twc", "control character"],
  ];
  for (const [name, shown, why] of names) {
    const problem = nameProblem(name);
    assert.ok(problem.startsWith(`"${shown}"`) && problem.includes(why), `${name}: ${problem}`);
    const zip = await readZip(zipOf([...filled(0), { name: `d/info.twc`, bytes: u8("Text") }, { name: `d/${name}`, bytes: u8("Mine") }]));
    assert.equal(zip.files, undefined, name);
    const files = await bringIn(small, [{ path: name.replace("fonts/", ""), bytes: u8("Mine") }]);
    assert.equal(files.files, undefined, name);
  }
  for (const name of ["info.twc", "fonts/Big Font.f16", "a~b!c#d$e%f&g'h(i)j@k^l_m`n{o}p.twc"])
    assert.equal(nameProblem(name), "", name);
  // A top folder is taken away, so its name is the zip's own business.
  const top = await readZip(zipOf([{ name: "Donn\u00e9es/defpal.tcr", bytes: u8("0,0,0\r\n") }]));
  assert.deepEqual([...top.files.keys()], ["defpal.tcr"]);
});

test("files and folders brought in are held to 16 MB in all, by their sizes and by their bytes", async () => {
  const mb = new Uint8Array(MB);
  const files = Array.from({ length: 17 }, (_, i) => ({ path: `f${i}.twc`, size: MB }));
  assert.match(pickedProblem(files), /the files are 17.0 MB, over 16 MB in all/);
  assert.equal(pickedProblem(files.slice(1)), "");
  const cases = [
    ["a folder", [{ path: "d/defpal.tcr", bytes: u8("1") }, ...files.map(f => ({ path: `d/${f.path}`, bytes: mb }))]],
    ["files added to a folder near the limit", files.slice(2).map(f => ({ path: f.path, bytes: mb }))],
  ];
  const near = new Map([...small, ["big.twc", mb], ["big2.twc", mb]]);
  for (const [what, picked] of cases) {
    const result = await bringIn(near, picked);
    assert.equal(result.files, undefined, what);
    assert.match(result.error, /over 16 MB in all/, what);
  }
  assert.equal(folderProblem(new Map([...small, ...Array.from({ length: 15 }, (_, i) => [`f${i}`, mb])])), "");
  assert.equal(MaxFolderBytes, 16 * MB);
  // Stored as it stands, a zip of a folder just under the limit is a little over it.
  const stored = zipSync({ "d/defpal.tcr": u8("1"), ...Object.fromEntries(Array.from({ length: 16 }, (_, i) =>
    [`d/f${i}.bin`, new Uint8Array(MB - 64).map((_, j) => (j * 7919 + i) & 255)])) }, { level: 0 });
  assert.ok(stored.length > MaxFolderBytes);
  assert.equal(pickedProblem([{ path: "d.zip", size: stored.length }]), "");
  const opened = await bringIn(small, [{ path: "d.zip", bytes: stored }]);
  assert.equal(opened.error, undefined);
  assert.equal(opened.files.size, 17);
});
