# tarn-shot: the desktop run headless in a data directory, written as a PNG.
add_executable(tarn-shot ${CMAKE_CURRENT_LIST_DIR}/tarn_shot.cpp)
target_link_libraries(tarn-shot PRIVATE tarn_headless_lib tarn_host_png)
set_target_properties(tarn-shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
list(APPEND TARN_TOOL_TARGETS tarn-shot)
# The tool tests read the pictures the tools write.
list(APPEND TARN_TOOL_TEST_LIBS tarn_host_png)
