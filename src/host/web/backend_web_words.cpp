// What the desktop shows, in words, for the page's accessibility tree: each
// window's content file and the lines the renderer last drew into it, as JSON,
//   [{"window": 2, "file": "app2.twc", "active": true,
//     "lines": [{"x": 106, "y": 173, "text": "app2.twc (font: fixed)"}, ...]}, ...]
// A line's text is its glyphs in order; the substitute glyph is U+FFFD. The page
// gets it through Module.tarnWords after each pass that changed it, and may ask
// for it at any time (Module._WebShownWords).
#include <emscripten.h>

#include <string>

#include "host/desktop_state.h"
#include "host/web/web_parts.h"

namespace WebBackend {

namespace {

uint32_t VersionTold = UINT32_MAX;
std::string Json;

// A JSON string of bytes: the glyphs' own characters are ASCII, file names too on
// the page; any other byte is said as the character it would be in Latin-1.
void Quote(std::string& Out, const std::string& Text) {
  Out += '"';
  for (const char C : Text) {
    const auto B = uint8_t(C);
    if (C == SubstituteText) {
      Out += "\\ufffd";
    } else if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (B < 32 || B > 126) {
      static const char Hex[] = "0123456789abcdef";
      Out += "\\u00";
      Out += Hex[B >> 4];
      Out += Hex[B & 15];
    } else {
      Out += C;
    }
  }
  Out += '"';
}

const std::string& ShownWordsJson() {
  Json = "[";
  for (const auto& [Window, Words] : ShownWords) {
    if (Json.size() > 1) Json += ',';
    Json += "{\"window\":" + std::to_string(Window) + ",\"file\":";
    Quote(Json, Words.File);
    Json += Words.Active ? ",\"active\":true,\"lines\":[" : ",\"active\":false,\"lines\":[";
    for (size_t I = 0; I < Words.Lines.size(); ++I) {
      const DrawnLine& L = Words.Lines[I];
      if (I) Json += ',';
      Json += "{\"x\":" + std::to_string(L.X) + ",\"y\":" + std::to_string(L.Y) + ",\"text\":";
      Quote(Json, L.Text);
      Json += '}';
    }
    Json += "]}";
  }
  Json += ']';
  return Json;
}

EM_JS(void, TellWords, (const char* Text), {
  if (Module.tarnWords) Module.tarnWords(UTF8ToString(Text));
});

}  // namespace

void TellShownWords() {
  if (ShownWordsVersion == VersionTold) return;
  VersionTold = ShownWordsVersion;
  TellWords(ShownWordsJson().c_str());
}

}  // namespace WebBackend

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* WebShownWords() { return WebBackend::ShownWordsJson().c_str(); }

}  // extern "C"
