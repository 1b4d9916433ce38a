// The workshop's modules as one script for the page: window.TarnWorkshop.
export { codePageOf, bytesToText, textToBytes, bytesToLines, linesToBytes, byteOffsetOfPosition, editorPlaceOfOffset } from "./bytes.mjs";
export { tarnPlaceOfOffset, offsetOfTarnPlace, editorPlaceOfTarnPlace, parsePlaceLine, unescapeName } from "./places.mjs";
export { createEditor } from "./editor.mjs";
export { PaletteName, MaxFileBytes, MaxFiles, MaxZipBytes, MaxFolderBytes, nameProblem, folderProblem, makeZip, readZip, bringIn, pickedProblem, fontList } from "./folder.mjs";
export { openKeep } from "./keep.mjs";
export { LinkStart, MaxLinkBytes, makeLink, readLink } from "./link.mjs";
export { Width, Height, widenComponent, rasterPixels, pngOf } from "./picture.mjs";
export { offerDownload } from "./download.mjs";
export { createFontEditor } from "./font_editor.mjs";
export { PaletteFields, paletteFieldName, readPalette, rewriteField, componentsOfHex, hexOfComponents } from "./palette.mjs";
export { createPaletteView } from "./palette_view.mjs";
