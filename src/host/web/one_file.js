// The one-file page's script: the desktop on its own, on the shipped data. From
// file:// a page may fetch nothing, so there is no workshop beside it; the build
// bundles page.js into this.
import { startPage } from "./page.js";

startPage();
