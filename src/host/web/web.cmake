# The web build (emcmake cmake): the desktop as a page, its unit tests under node
# and the browser tests. CMakeLists.txt includes this in place of the Linux hosts.
#   site/      the static folder a web host serves: index.html, tarn.css,
#              workshop_page.js (the page's modules in one), tarn.js and tarn.wasm
#              (the shipped data/ inside the wasm), the workshop's scripts
#   tarn.html  the same page as one file, for file://
set(TARN_WEB ${CMAKE_CURRENT_LIST_DIR})

# Exceptions are off in emscripten unless asked for at compile and link; the
# desktop needs them (a held stop, the end of the program). WebAssembly's own:
# emscripten's older ones, made in JavaScript, send every call that may throw
# through a JavaScript trampoline and cost a pass twice its time.
set(TARN_WEB_FLAGS -fwasm-exceptions)
foreach(target tarn_core tarn_host)
  target_compile_options(${target} PRIVATE ${TARN_WEB_FLAGS})
endforeach()

# Emscripten's headers lack SEEK_DATA; its lseek takes Linux's value as a plain
# seek, so the file layer reads a sparse file's holes as it reads any bytes.
target_compile_definitions(tarn_core PRIVATE SEEK_DATA=3)

# emcc's JavaScript optimizer needs acorn, which Debian installs beside node's
# other modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

file(GLOB TARN_HOST_WEB_SOURCES CONFIGURE_DEPENDS ${TARN_WEB}/*.cpp)
add_library(tarn_host_web OBJECT ${TARN_HOST_WEB_SOURCES})
target_include_directories(tarn_host_web PUBLIC src)
target_compile_options(tarn_host_web PRIVATE ${TARN_WEB_FLAGS})

# The shipped data/ inside the module, written into the page's file system as it
# starts (WasmFS of this emscripten cannot remove or replace a file that
# --embed-file put there). The glyph sheets, the fonts' sources, stay out: the
# fonts tab gives any font's sheet, and a sheet in the page's folder would not
# follow a font drawn there; they were 5 KB of what the first picture waits on.
file(GLOB_RECURSE TARN_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/shipped_data.cpp
  COMMAND ${CMAKE_COMMAND} -DDATA=${CMAKE_SOURCE_DIR}/data -DOUT=${CMAKE_BINARY_DIR}/shipped_data.cpp
    "-DLEAVE_OUT=\\.sheet$" -P ${TARN_WEB}/shipped_data.cmake
  DEPENDS ${TARN_DATA_FILES} ${TARN_WEB}/shipped_data.cmake VERBATIM)
add_library(tarn_shipped_data OBJECT ${CMAKE_BINARY_DIR}/shipped_data.cpp)
target_include_directories(tarn_shipped_data PRIVATE src)

set(TARN_WEB_OBJECTS $<TARGET_OBJECTS:tarn_host_web> $<TARGET_OBJECTS:tarn_shipped_data>
  $<TARGET_OBJECTS:tarn_host> $<TARGET_OBJECTS:tarn_core>)
set(TARN_WEB_EXPORTS _WebStart,_WebLeave,_WebPointer,_WebWake,_WebRaster,_WebPalette,_WebCodePage,_WebTimedPasses,_WebShownWords,_WebWriteFile,_WebRemoveFile,_WebReadFile,_WebListFiles,_WebRemoveAllFiles,_WebWriteShippedFiles,_malloc,_free)
# One page's module: made anew for every start (createTarn), no main(), its file
# system WasmFS, in the module itself (emscripten's JavaScript one costs a pass
# more than the rest of it). Its memory grows, as the files are in it: a folder the
# page takes is up to 16 MB, more than the memory a module starts with.
set(TARN_WEB_LINK ${TARN_WEB_FLAGS} -sWASMFS --no-entry -sMODULARIZE=1 -sEXPORT_NAME=createTarn -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=[${TARN_WEB_EXPORTS}]
  -sINCOMING_MODULE_JS_API=[tarnOpenCanvas,tarnPresent,tarnConsole,tarnDiagnostic,tarnEnded,tarnWords,preRun,print,printErr])

# The static folder.
set(TARN_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(tarn_web ${TARN_WEB_OBJECTS})
set_target_properties(tarn_web PROPERTIES OUTPUT_NAME tarn SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TARN_SITE})
target_link_options(tarn_web PRIVATE ${TARN_WEB_LINK})
# The site's scripts made small (workshop/minify.sh): emscripten's own as it links
# them, the page's as they are copied; the sources stay as they read.
set(TARN_MINIFY sh ${TARN_WEB}/workshop/minify.sh)
add_custom_command(TARGET tarn_web POST_BUILD
  COMMAND ${TARN_MINIFY} $<TARGET_FILE:tarn_web> $<TARGET_FILE:tarn_web> VERBATIM)
# The page's scripts are ES modules: each entry (workshop_page.js on the site,
# one_file.js on the one-file page) bundled with page.js and what else it imports,
# one file a page; the site's workshop_join.js, which its entry loads once the first
# picture is up, bundled with what it imports.
set(TARN_PAGE_MODULES ${TARN_WEB}/page.js ${TARN_WEB}/desktop_words.js ${TARN_WEB}/tab_keys.js
  ${TARN_WEB}/page_choices.js ${TARN_WEB}/workshop/keep.mjs
  ${TARN_WEB}/offline_page.js)
function(tarn_site_file f out)
  set(imports)
  if(f STREQUAL "workshop_page.js" OR f STREQUAL "workshop_join.js")
    set(how ${TARN_MINIFY} --bundle ${TARN_WEB}/${f} ${TARN_SITE}/${f})
    set(imports ${TARN_PAGE_MODULES})
  elseif(f MATCHES "\\.js$")
    set(how ${TARN_MINIFY} ${TARN_WEB}/${f} ${TARN_SITE}/${f})
  else()
    set(how ${CMAKE_COMMAND} -E copy ${TARN_WEB}/${f} ${TARN_SITE}/${f})
  endif()
  add_custom_command(OUTPUT ${TARN_SITE}/${f} COMMAND ${how}
    DEPENDS ${TARN_WEB}/${f} ${imports} ${TARN_WEB}/workshop/minify.sh VERBATIM)
  set(${out} ${${out}} ${TARN_SITE}/${f} PARENT_SCOPE)
endfunction()
set(TARN_PAGE_FILES index.html tarn.css)
foreach(f ${TARN_PAGE_FILES})
  tarn_site_file(${f} TARN_SITE_FILES)
endforeach()

# The one-file page: the wasm inside the script (SINGLE_FILE), the style sheet and
# the scripts inside the page.
add_executable(tarn_web_one ${TARN_WEB_OBJECTS})
set_target_properties(tarn_web_one PROPERTIES OUTPUT_NAME tarn-one SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/one)
target_link_options(tarn_web_one PRIVATE ${TARN_WEB_LINK} -sSINGLE_FILE=1)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/one/one_file.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/one
  COMMAND ${TARN_MINIFY} --bundle ${TARN_WEB}/one_file.js ${CMAKE_BINARY_DIR}/one/one_file.js
  DEPENDS ${TARN_WEB}/one_file.js ${TARN_PAGE_MODULES} ${TARN_WEB}/workshop/minify.sh VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tarn.html
  COMMAND ${CMAKE_COMMAND} -DPAGE=${TARN_WEB} -DSCRIPT=$<TARGET_FILE:tarn_web_one>
    -DMODULE=${CMAKE_BINARY_DIR}/one/one_file.js -DOUT=${CMAKE_BINARY_DIR}/tarn.html -P ${TARN_WEB}/one_file.cmake
  DEPENDS tarn_web_one ${TARN_WEB}/one_file.cmake ${TARN_WEB}/index.html ${TARN_WEB}/tarn.css
    ${CMAKE_BINARY_DIR}/one/one_file.js VERBATIM)
add_custom_target(web ALL DEPENDS tarn_web ${TARN_SITE_FILES} ${CMAKE_BINARY_DIR}/tarn.html)

# The workshop's tools in wasm, one module (tarn-tools.js and .wasm), loaded once the
# first picture is up: tarn-check itself, main() and all, which the workshop's worker
# (check_worker.js) makes afresh for every check (so that each starts as a new process
# would) on a copy of the page's files in its own memory file system; and the fonts
# tab's half (tools/tarn_font_page.cpp: tarn-font's sheet builder and Tarn's own font
# reader and renderer), made once on the page when the tab first opens. One module
# for the two, as they share the desktop's modules and the headless host: two weighed
# 70 KB gzip more. Its file system is emscripten's JavaScript one: WasmFS, the
# desktop's, weighs more in the module (15 KB gzip) than it takes off the script
# (12 KB). emmalloc, smaller than the default malloc, for runs that allocate little.
file(GLOB TARN_HOST_HEADLESS_SOURCES CONFIGURE_DEPENDS src/host/headless/*.cpp)
file(GLOB TARN_CHECK_SOURCES CONFIGURE_DEPENDS tools/tarn_check/*.cpp)
add_library(tarn_tools_parts OBJECT ${TARN_HOST_HEADLESS_SOURCES} src/host/linux/command_line.cpp
  src/host/linux/options.cpp src/host/linux/named_files.cpp src/host/linux/standard_streams.cpp
  src/host/linux/help.cpp src/host/linux/data_folder.cpp src/host/linux/init.cpp
  ${TARN_CHECK_SOURCES} tools/font_sheet.cpp tools/tarn_font_page.cpp)
target_include_directories(tarn_tools_parts PRIVATE src tools)
# Made for size, the desktop's own modules in it too (compiled a second time): the
# tools run once a pause in typing or drawing, where the desktop runs every pass.
add_library(tarn_tools_core OBJECT ${TARN_CORE_SOURCES} ${TARN_HOST_SOURCES})
target_include_directories(tarn_tools_core PRIVATE src)
target_compile_definitions(tarn_tools_core PRIVATE SEEK_DATA=3)
foreach(target tarn_tools_parts tarn_tools_core)
  target_compile_options(${target} PRIVATE ${TARN_WEB_FLAGS} -Oz)
endforeach()
set_property(SOURCE src/host/linux/help.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TARN_VERSION="${PROJECT_VERSION}")
set_property(SOURCE src/host/linux/data_folder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  TARN_DATA_FROM_BIN="../share/tarn")
add_executable(tarn_tools_web $<TARGET_OBJECTS:tarn_tools_parts> $<TARGET_OBJECTS:tarn_tools_core>)
set_target_properties(tarn_tools_web PROPERTIES OUTPUT_NAME tarn-tools SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${TARN_SITE})
target_link_options(tarn_tools_web PRIVATE ${TARN_WEB_FLAGS} -sMODULARIZE=1 -sEXPORT_NAME=createTarnTools
  -Oz -sMALLOC=emmalloc -sENVIRONMENT=web,worker -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[callMain,FS]
  -sEXPORTED_FUNCTIONS=[_main,_FontPageAnswer,_FontPageAnswerLength,_FontPageRead,_FontPageSheet,_FontPageBuild,_FontPageUse,_FontPageDraw,_FontPageDrawText,_malloc,_free]
  -sINCOMING_MODULE_JS_API=[print,printErr,instantiateWasm,noInitialRun,locateFile])
add_custom_command(TARGET tarn_tools_web POST_BUILD
  COMMAND ${TARN_MINIFY} $<TARGET_FILE:tarn_tools_web> $<TARGET_FILE:tarn_tools_web> VERBATIM)
set(TARN_WORKSHOP_PAGE_FILES workshop_page.js workshop_join.js check_worker.js)
foreach(f ${TARN_WORKSHOP_PAGE_FILES})
  tarn_site_file(${f} TARN_WORKSHOP_SITE_FILES)
endforeach()
# The help beside the editor: tarn(5)'s section on content files, as groff sets it.
add_custom_command(OUTPUT ${TARN_SITE}/content_help.txt
  COMMAND sh ${TARN_WEB}/content_help.sh ${CMAKE_SOURCE_DIR}/docs/man/tarn.5.in
    ${TARN_SITE}/content_help.txt
  DEPENDS ${TARN_WEB}/content_help.sh ${CMAKE_SOURCE_DIR}/docs/man/tarn.5.in VERBATIM)
list(APPEND TARN_WORKSHOP_SITE_FILES ${TARN_SITE}/content_help.txt)
add_custom_target(tarn_workshop_page ALL DEPENDS tarn_tools_web ${TARN_WORKSHOP_SITE_FILES})

# The workshop beside the desktop: the editor, files in and out (workshop.js).
include(${TARN_WEB}/workshop/workshop.cmake)

# The page as an app that works offline: its manifest and icons (packaging/tarn.svg
# and the PNGs packaging/icons.cmake renders), then the service worker, written last
# with every other file's hash in it (write_service_worker.js). It is made on every
# build and rewritten only when a file changed.
include(${CMAKE_SOURCE_DIR}/packaging/icons.cmake)
find_program(TARN_NODE node REQUIRED)
set(TARN_SITE_ICON_SIZES 256)
set(TARN_APP_FILES ${TARN_SITE}/tarn.webmanifest ${TARN_SITE}/tarn.svg)
add_custom_command(OUTPUT ${TARN_SITE}/tarn.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${TARN_WEB}/tarn.webmanifest ${TARN_SITE}/tarn.webmanifest
  DEPENDS ${TARN_WEB}/tarn.webmanifest VERBATIM)
add_custom_command(OUTPUT ${TARN_SITE}/tarn.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${TARN_ICON_SVG} ${TARN_SITE}/tarn.svg DEPENDS ${TARN_ICON_SVG} VERBATIM)
foreach(size ${TARN_SITE_ICON_SIZES})
  add_custom_command(OUTPUT ${TARN_SITE}/tarn-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${TARN_ICON_DIR}/tarn-${size}.png ${TARN_SITE}/tarn-${size}.png
    DEPENDS ${TARN_ICON_DIR}/tarn-${size}.png VERBATIM)
  list(APPEND TARN_APP_FILES ${TARN_SITE}/tarn-${size}.png)
endforeach()
add_custom_target(tarn_app_files ALL DEPENDS ${TARN_APP_FILES})
add_dependencies(tarn_app_files icons)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/service_worker.js
  COMMAND ${TARN_MINIFY} ${TARN_WEB}/service_worker.js ${CMAKE_BINARY_DIR}/service_worker.js
  DEPENDS ${TARN_WEB}/service_worker.js ${TARN_WEB}/workshop/minify.sh VERBATIM)
add_custom_target(tarn_service_worker_source DEPENDS ${CMAKE_BINARY_DIR}/service_worker.js)
add_custom_target(tarn_service_worker ALL
  COMMAND ${TARN_NODE} ${TARN_WEB}/write_service_worker.js ${TARN_SITE} ${CMAKE_BINARY_DIR}/service_worker.js
  VERBATIM)
add_dependencies(tarn_service_worker tarn_service_worker_source)
add_dependencies(tarn_service_worker web tarn_workshop_page tarn_workshop tarn_app_files)

# ---- Tests: the desktop's unit tests built for wasm and run under node, on the
# headless host and emscripten's memory file system, the page's own; then the
# browser tests of the page (tests/web). ----
if(BUILD_TESTING)
enable_testing()
# node 20 runs emscripten 3.1.6's output only without its fetch(), which the
# output would take for a browser's.
find_program(TARN_NODE node REQUIRED)
set(TARN_NODE_RUN ${TARN_NODE} --no-experimental-fetch)

# GoogleTest from the sources Debian's libgtest-dev ships, with exceptions.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE ${TARN_WEB_FLAGS})
target_compile_options(gtest_main PRIVATE ${TARN_WEB_FLAGS})
include(GoogleTest)

file(GLOB TARN_HOST_HEADLESS_SOURCES CONFIGURE_DEPENDS src/host/headless/*.cpp)
file(GLOB TARN_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(tarn_test_support STATIC ${TARN_HOST_HEADLESS_SOURCES} ${TARN_SUPPORT_SOURCES}
  $<TARGET_OBJECTS:tarn_core> $<TARGET_OBJECTS:tarn_host>)
target_include_directories(tarn_test_support PUBLIC src tests)
target_compile_options(tarn_test_support PUBLIC ${TARN_WEB_FLAGS})
target_compile_definitions(tarn_test_support PRIVATE TARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(tarn_test_support PUBLIC gtest)

# The folders whose tests make sense on the page's host: not the tools, the Linux
# or SDL hosts. Left out by name: the tests of what a page's file system has no
# room for (pipes, sockets, devices, links, permissions, sparse files, /proc),
# and one whose scratch folder this WasmFS cannot empty (std::filesystem::
# remove_all of a folder fails there).
set(TARN_WEB_TEST_DIRS platform devices text wm content shell host)
set(TARN_WEB_TESTS_LEFT_OUT
  Files.RefusedAccess
  FontTest.AFontThatIsNoPlainFileStopsAtOnce
  ContentTest.ASocketAsAContentFileStopsAtOnce
  ContentTest.AContentFileThatIsNoPlainFileStopsAtOnce
  OpenBytesIfThereTest.AMissingFileGivesFalseAndLeavesNoTrace
  FontTest.AMissingFontCreatesNothingEvenThroughALink
  ContentTest.TheHolesOfASparseContentFileAreSkippedUnread
  Files.AHugeInputFileIsReadThroughABoundedWindow
  ShellTest.AFaultInTheLabelsFontAtStartUpStopsOnceItsGraceHasPassed)
string(REPLACE ";" ":" TARN_WEB_TESTS_LEFT_OUT "${TARN_WEB_TESTS_LEFT_OUT}")
foreach(dir ${TARN_WEB_TEST_DIRS})
  file(GLOB tests_${dir} CONFIGURE_DEPENDS tests/${dir}/*_test.cpp)
  add_executable(web_tests_${dir} ${tests_${dir}} tests/web/page_file_system.cpp
    $<TARGET_OBJECTS:tarn_shipped_data>)
  target_link_libraries(web_tests_${dir} PRIVATE tarn_test_support gtest_main)
  target_compile_definitions(web_tests_${dir} PRIVATE
    TARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # On the page's file system, with the shipped data where the tests look for it
  # (tests/web/page_file_system.cpp). What the tests left out call (pipes,
  # sockets) has nothing behind it there, so it is let go unlinked.
  target_link_options(web_tests_${dir} PRIVATE ${TARN_WEB_FLAGS} -sWASMFS -sENVIRONMENT=node
    -Wl,--wrap=__syscall_open -sERROR_ON_UNDEFINED_SYMBOLS=0 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
  set_target_properties(web_tests_${dir} PROPERTIES SUFFIX .js
    CROSSCOMPILING_EMULATOR "${TARN_NODE_RUN}")
  gtest_discover_tests(web_tests_${dir} DISCOVERY_TIMEOUT 120 TEST_PREFIX web.
    TEST_FILTER -${TARN_WEB_TESTS_LEFT_OUT} PROPERTIES LABELS web)
endforeach()
endif()  # BUILD_TESTING

# The browser tests (tests/web): each in Chromium and in Firefox (TARN_BROWSER),
# driven by puppeteer-core, which `make web-npm` installs with `npm ci` into
# web-tests/; the pictures against those of tarn-shot from a Linux build
# (TARN_SHOT). Skipped, and said so, without puppeteer-core or the browser. Each
# runs with a temporary folder of its own and fails if it leaves anything there
# (tests/web/own_temp.sh).
if(BUILD_TESTING)
set(TARN_SHOT "" CACHE FILEPATH "tarn-shot of a Linux build, for the browser tests")
function(tarn_browser_test name script)
  foreach(browser chromium firefox)
    add_test(NAME ${name}_${browser} COMMAND sh ${CMAKE_SOURCE_DIR}/tests/web/own_temp.sh
      ${TARN_NODE} ${CMAKE_SOURCE_DIR}/tests/web/${script} ${ARGN})
    set_tests_properties(${name}_${browser} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
      LABELS web ENVIRONMENT TARN_BROWSER=${browser})
  endforeach()
endfunction()
set(TARN_BROWSER_MODULES ${CMAKE_BINARY_DIR}/web-tests/node_modules)
tarn_browser_test(web_browser browser_test.js ${TARN_SITE} ${CMAKE_BINARY_DIR}/tarn.html ${TARN_SHOT}
  ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
# The workshop on the page: against tarn-shot's pictures and tarn-check's findings of
# the same Linux build.
tarn_browser_test(web_workshop workshop_test.js ${TARN_SITE} ${TARN_SHOT} ${CMAKE_SOURCE_DIR}
  ${TARN_BROWSER_MODULES})
# Folders brought into the page: the 16 MB in all, names, one name twice; a refused
# one leaves the desktop as it was, against tarn-shot's picture.
tarn_browser_test(web_folder_in folder_in_test.js ${TARN_SITE} ${TARN_SHOT} ${CMAKE_SOURCE_DIR}
  ${TARN_BROWSER_MODULES})
# The palette view: its rewrites byte for byte, against tarn-shot's pictures.
tarn_browser_test(web_palette palette_test.js ${TARN_SITE} ${TARN_SHOT} ${CMAKE_SOURCE_DIR}
  ${TARN_BROWSER_MODULES})
# The palette view's reader against tarn-check of the same Linux build (beside TARN_SHOT).
add_test(NAME web_palette_reader COMMAND ${TARN_NODE} ${CMAKE_SOURCE_DIR}/tests/web/palette_reader_test.js
  "${TARN_SHOT}" ${CMAKE_SOURCE_DIR})
set_tests_properties(web_palette_reader PROPERTIES SKIP_RETURN_CODE 77 LABELS web)
# What the workshop keeps in the browser: drafts, each file's undo, two pages, no room.
tarn_browser_test(web_keep keep_test.js ${TARN_SITE} ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
# The help beside the editor, against tarn(5) as man shows it; findings as links.
tarn_browser_test(web_help help_test.js ${TARN_SITE} ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
# The page for everyone: the desktop in words, the tabs' keys, axe-core in each state.
tarn_browser_test(web_a11y a11y_test.js ${TARN_SITE} ${CMAKE_BINARY_DIR}/tarn.html ${CMAKE_SOURCE_DIR}
  ${TARN_BROWSER_MODULES})
# The fonts tab: each font it saves against tarn-font build of the same sheet, the
# desktop against tarn-shot.
tarn_browser_test(web_fonts fonts_test.js ${TARN_SITE} ${TARN_SHOT} ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
# The editor's offers: `$c` colours in the folder's palette, the folder's font names.
tarn_browser_test(web_offers offers_test.js ${TARN_SITE} ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
# Sharp or Fill, a phone's Fill and touch, the Esc button for a finger, the light
# scheme: against tarn-shot's pictures.
tarn_browser_test(web_scale scale_test.js ${TARN_SITE} ${TARN_SHOT} ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
# The site offline: visited once, it starts with the server gone; a new release
# comes whole at the next visit, never mixed with the old; the one-file page has no worker.
tarn_browser_test(web_offline offline_test.js ${TARN_SITE} ${CMAKE_BINARY_DIR}/tarn.html ${TARN_SHOT}
  ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
# make web-run's server: each site file with and without gzip, its type, its bytes.
add_test(NAME web_serve COMMAND ${TARN_NODE} ${CMAKE_SOURCE_DIR}/tests/web/serve_test.js ${TARN_SITE})
set_tests_properties(web_serve PROPERTIES LABELS web)
# The tests' own temporary files, gone however a test ends.
tarn_browser_test(web_temp temp_test.js ${CMAKE_SOURCE_DIR} ${TARN_BROWSER_MODULES})
endif()

# The web benchmarks' floors (make bench, bench/web_bench.js): a page that puts one
# ready picture on a canvas, and an empty page.
if(TARN_WITH_BENCH)
add_executable(tarn_web_floor ${CMAKE_SOURCE_DIR}/bench/web_floor.cpp)
set_target_properties(tarn_web_floor PROPERTIES OUTPUT_NAME floor SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floor)
target_link_options(tarn_web_floor PRIVATE -sENVIRONMENT=web)
add_custom_target(web_floor ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/web_floor.html ${CMAKE_BINARY_DIR}/floor/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/bench/web_empty.html ${CMAKE_BINARY_DIR}/floor/empty.html
  DEPENDS tarn_web_floor VERBATIM)
endif()
