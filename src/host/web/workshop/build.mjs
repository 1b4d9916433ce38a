// The workshop's modules bundled into one small script for the page (an IIFE that
// sets window.TarnWorkshop, so that it also runs inlined in the one-file page), with
// the licence lines of the packages inside it at its top.
//   node build.mjs [OUT.js]      default: dist/workshop.js; prints the gzip size
import { build } from "esbuild";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

const here = dirname(new URL(import.meta.url).pathname);
const out = resolve(process.argv[2] || join(here, "dist", "workshop.js"));

// @codemirror/commands imports @lezer/common for commands the editor does not use;
// @lezer/common does not say it is free of side effects, so say it for it, and what
// is not used is left out.
const lezerUnused = {
  name: "lezer-unused",
  setup(b) {
    b.onResolve({ filter: /^@lezer\// }, async args => {
      if (args.pluginData === "resolving") return undefined;
      const found = await b.resolve(args.path, { resolveDir: args.resolveDir, kind: args.kind, pluginData: "resolving" });
      return { ...found, sideEffects: false };
    });
  },
};

// @codemirror/autocomplete reads the syntax tree only for what the editor does not use
// (CompletionContext.tokenBefore, ifIn, closed brackets) and the indent unit only for
// snippets; Tarn's files have no language, so those two come from a few lines here
// rather than @codemirror/language and the parser beneath it, a third of the offers' size.
const languageUnused = {
  name: "language-unused",
  setup(b) {
    b.onResolve({ filter: /^@codemirror\/language$/ }, args =>
      /@codemirror\/autocomplete\//.test(args.importer) ? { path: "language", namespace: "tarn-no-language" } : undefined);
    b.onLoad({ filter: /.*/, namespace: "tarn-no-language" }, () => ({
      resolveDir: here,
      contents: `import { Facet } from "@codemirror/state";
export const syntaxTree = () => { throw new Error("Tarn's editor has no syntax tree"); };
export const indentUnit = Facet.define({ combine: values => (values.length ? values[0] : "  ") });`,
    }));
  },
};

const result = await build({
  entryPoints: [join(here, "workshop.mjs")],
  bundle: true, format: "iife", globalName: "TarnWorkshop",
  minify: true, target: ["es2020"], legalComments: "none",
  write: false, metafile: true, logLevel: "warning",
  plugins: [lezerUnused, languageUnused],
});

// Each package bundled, with its licence's copyright lines.
const packages = new Set();
for (const output of Object.values(result.metafile.outputs))
  for (const [input, { bytesInOutput }] of Object.entries(output.inputs)) {
    const m = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input);
    if (m && bytesInOutput > 0) packages.add(m[1]);
  }
const notices = [...packages].sort().map(name => {
  const folder = join(here, "node_modules", name);
  const info = JSON.parse(readFileSync(join(folder, "package.json"), "utf8"));
  const licence = readdirSync(folder).find(f => /^licen[cs]e/i.test(f));
  const lines = licence ? readFileSync(join(folder, licence), "utf8").split("\n").filter(l => /copyright \(c\)|^copyright/i.test(l.trim())) : [];
  return ` * ${name} ${info.version} (${info.license}): ${lines.map(l => l.trim()).join("; ") || "see its package"}`;
});
const banner = `/* Tarn's workshop. Bundled packages, each under the MIT licence as its copyright holders give it:\n${notices.join("\n")}\n */\n`;

const code = banner + result.outputFiles[0].text;
mkdirSync(dirname(out), { recursive: true });
writeFileSync(out, code);
console.log(`${out}: ${(code.length / 1024).toFixed(1)} KB, ${(gzipSync(code, { level: 9 }).length / 1024).toFixed(1)} KB gzip`);
