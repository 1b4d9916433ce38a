# cmake -DPNG=FILE -DOUT=FILE.cpp -P embed_png.cmake: the PNG's bytes as the array
# TarnIconPng in a C++ file, written only when they change.
file(READ "${PNG}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
  bytes "${bytes}")
get_filename_component(name "${PNG}" NAME)
file(CONFIGURE OUTPUT "${OUT}" CONTENT
  "// The icon ${name}, made by CMake.\n#include <cstddef>\n
extern const unsigned char TarnIconPng[] = {\n${bytes}};
extern const std::size_t TarnIconPngSize = sizeof TarnIconPng;\n" @ONLY)
