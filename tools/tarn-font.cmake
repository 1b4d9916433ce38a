# tarn-font: glyph sheets to and from Tarn's font files, FreeType import, PNG specimens.
find_package(Freetype REQUIRED)
add_executable(tarn-font ${CMAKE_CURRENT_LIST_DIR}/tarn_font.cpp ${CMAKE_CURRENT_LIST_DIR}/font_sheet.cpp)
target_link_libraries(tarn-font PRIVATE tarn_headless_lib Freetype::Freetype tarn_host_png)
set_target_properties(tarn-font PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The tool tests run the built tools.
list(APPEND TARN_TOOL_TARGETS tarn-font)
