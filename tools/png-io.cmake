# PNG writing and reading shared by the tools (and their tests).
find_package(PNG REQUIRED)
add_library(tarn_png_io STATIC ${CMAKE_CURRENT_LIST_DIR}/png_io.cpp)
target_include_directories(tarn_png_io PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarn_png_io PUBLIC tarn_headless_lib PNG::PNG)
# The tool tests read the pictures the tools write.
list(APPEND TARN_TOOL_TEST_LIBS tarn_png_io)
