# The workshop's script for the page and its unit tests, for the web build to include
# (it needs node and npm, nothing of emscripten):
#   tarn_workshop   ${TARN_SITE}/workshop.js, bundled from the modules here
#   workshop.unit   the modules' tests under node
set(TARN_WORKSHOP ${CMAKE_CURRENT_LIST_DIR})
if(NOT DEFINED TARN_SITE)
  set(TARN_SITE ${CMAKE_BINARY_DIR}/site)
endif()
file(GLOB TARN_WORKSHOP_SOURCES CONFIGURE_DEPENDS ${TARN_WORKSHOP}/*.mjs)
add_custom_command(OUTPUT ${TARN_SITE}/workshop.js
  COMMAND sh ${TARN_WORKSHOP}/build.sh ${TARN_SITE}/workshop.js
  DEPENDS ${TARN_WORKSHOP_SOURCES} ${TARN_WORKSHOP}/package-lock.json ${TARN_WORKSHOP}/install.sh
  VERBATIM)
add_custom_target(tarn_workshop ALL DEPENDS ${TARN_SITE}/workshop.js)
if(BUILD_TESTING)
  add_test(NAME workshop.unit COMMAND sh ${TARN_WORKSHOP}/test.sh)
  set_tests_properties(workshop.unit PROPERTIES LABELS web)
endif()
