import { test } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { makeLink, readLink, toBase64Url, fromBase64Url, MaxLinkBytes } from "../../../../src/host/web/workshop/link.mjs";
import { shippedFolder } from "./shipped.mjs";

const shipped = shippedFolder();
const u8 = s => new TextEncoder().encode(s);

function assertSameFolder(got, want) {
  assert.deepEqual([...got.keys()].sort(), [...want.keys()].sort());
  for (const [name, bytes] of want) assert.deepEqual(new Uint8Array(got.get(name)), new Uint8Array(bytes), name);
}

test("a link carries the folder: shipped files by name, the others whole", () => {
  const folder = new Map(shipped);
  folder.set("app2.twc", u8('Text\r\n"Hello from a link"\r\n4\r\n3\r\n0\r\nmine\r\n'));
  const mine = Uint8Array.from(randomBytes(3000));
  mine[0] = 0, mine[1] = 1;
  folder.set("fonts/mine.fnt", mine);
  folder.set("fonts/copy.fnt", shipped.get("fonts/fixed.fnt"));   // a shipped font under another name
  const link = makeLink(folder, shipped);
  assert.equal(link.error, undefined);
  assert.match(link.fragment, /^#data=[A-Za-z0-9_-]+$/);
  // The shipped fonts cost only their names: the link is the new font and a little.
  assert.ok(link.size < 3000 + 600, `${link.size} bytes`);
  assertSameFolder(readLink(link.fragment, shipped).files, folder);
});

test("a folder over 16 KB compressed is too big for a link, and says how big", () => {
  const folder = new Map([["defpal.tcr", u8("0")], ["fonts/noise.fnt", Uint8Array.from(randomBytes(MaxLinkBytes + 100))]]);
  const link = makeLink(folder, shipped);
  assert.equal(link.fragment, undefined);
  assert.ok(link.size > MaxLinkBytes);
  assert.match(link.error, /too big for a link: 16\.\d KB compressed, over 16\.0 KB/);
  const justFits = new Map([["defpal.tcr", Uint8Array.from(randomBytes(MaxLinkBytes - 200))]]);
  assert.ok(makeLink(justFits).fragment);
});

test("a link that is broken, or names what this page lacks, opens nothing and says why", () => {
  const good = makeLink(new Map([["defpal.tcr", u8("1,2,3")], ["fonts/mssans.fnt", shipped.get("fonts/mssans.fnt")]]), shipped);
  const cases = [
    [good.fragment.slice(0, good.fragment.length - 5), /broken/],
    [good.fragment + "!", /broken/],
    ["#data=", /broken/],
    [makeLink(new Map([["info.twc", u8("Text")]])).fragment, /the link's folder: the folder has no palette/],
    [makeLink(new Map([["defpal.tcr", u8("1")], ["a:b", u8("1")]])).fragment, /holds :/],
  ];
  for (const [fragment, message] of cases) assert.match(readLink(fragment, shipped).error, message, fragment);
  assert.match(readLink(good.fragment, new Map()).error, /names "fonts\/mssans.fnt", which this page does not ship/);
  assert.equal(readLink("", shipped), null);
  assert.equal(readLink("#section-2", shipped), null);
});

test("base64url round trip at every length of the last group", () => {
  for (let n = 0; n < 12; n++) {
    const bytes = Uint8Array.from(randomBytes(n));
    const text = toBase64Url(bytes);
    assert.equal(text, Buffer.from(bytes).toString("base64url"));
    assert.deepEqual(fromBase64Url(text), bytes);
  }
  assert.throws(() => fromBase64Url("a+b/"));
});
