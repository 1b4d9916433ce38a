// The workshop's npm packages, from its own node_modules: the very modules its code
// imports, so that CodeMirror's classes are one and the same.
export { EditorSelection, EditorState } from "../../../../src/host/web/workshop/node_modules/@codemirror/state/dist/index.js";
export { IDBFactory } from "../../../../src/host/web/workshop/node_modules/fake-indexeddb/build/esm/index.js";
