# tarn-check: a data directory read as the desktop reads it, every problem reported;
# and line ends mended (a library of its own, which the tool tests call too). Its
# modules lie in tools/tarn_check/, one a job.
add_library(tarn_line_ends STATIC ${CMAKE_CURRENT_LIST_DIR}/tarn_check/line_ends.cpp)
target_include_directories(tarn_line_ends PUBLIC ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/tarn_check)
list(APPEND TARN_TOOL_TEST_LIBS tarn_line_ends)
file(GLOB TARN_CHECK_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tarn_check/*.cpp)
list(FILTER TARN_CHECK_SOURCES EXCLUDE REGEX "/line_ends\\.cpp$")
add_executable(tarn-check ${TARN_CHECK_SOURCES})
target_link_libraries(tarn-check PRIVATE tarn_headless_lib tarn_line_ends)
set_target_properties(tarn-check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
list(APPEND TARN_TOOL_TARGETS tarn-check)
