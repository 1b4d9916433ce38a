// The shipped data folder, as the page holds it: names to bytes.
import { readdirSync, readFileSync, statSync } from "node:fs";

export function shippedFolder() {
  const root = new URL("../../../../data/", import.meta.url);
  const files = new Map();
  const walk = prefix => {
    for (const name of readdirSync(new URL(prefix, root)).sort()) {
      const path = prefix + name;
      if (statSync(new URL(path, root)).isDirectory()) walk(path + "/");
      else files.set(path, new Uint8Array(readFileSync(new URL(path, root))));
    }
  };
  walk("");
  return files;
}
