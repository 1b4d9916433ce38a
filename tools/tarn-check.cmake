# tarn-check: a data directory read as the desktop reads it, every problem reported;
# and line ends mended (a library of its own, which the tool tests call too).
add_library(tarn_line_ends STATIC ${CMAKE_CURRENT_LIST_DIR}/line_ends.cpp)
target_include_directories(tarn_line_ends PUBLIC ${CMAKE_CURRENT_LIST_DIR})
list(APPEND TARN_TOOL_TEST_LIBS tarn_line_ends)
add_executable(tarn-check ${CMAKE_CURRENT_LIST_DIR}/tarn_check.cpp)
target_link_libraries(tarn-check PRIVATE tarn_headless_lib tarn_line_ends)
set_target_properties(tarn-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
list(APPEND TARN_TOOL_TARGETS tarn-check)
