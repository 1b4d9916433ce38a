# tarn-check: a data directory read as the desktop reads it, every problem reported.
add_executable(tarn-check ${CMAKE_CURRENT_LIST_DIR}/tarn_check.cpp)
target_link_libraries(tarn-check PRIVATE tarn_headless_lib)
set_target_properties(tarn-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
list(APPEND TARN_TOOL_TARGETS tarn-check)
