# libFuzzer targets for every reader of a data file, on the headless backend, with
# AddressSanitizer and UndefinedBehaviorSanitizer. Configure a build of its own:
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTARN_WITH_FUZZ=ON -DTARN_WITH_SDL=OFF
# ctest -L fuzz runs each target for TARN_FUZZ_SECONDS (10 by default).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(TARN_FUZZ_FLAGS -g -O1 -fno-omit-frame-pointer -fno-sanitize-recover=all)

# The core compiled again with coverage for the fuzzer, plus the test helpers
# that reset Tarn's state between inputs.
set(TARN_FUZZ_SURFACE ${CMAKE_SOURCE_DIR}/src/platform/surface.cpp)
set(TARN_FUZZ_CORE_SOURCES ${TARN_CORE_SOURCES})
list(REMOVE_ITEM TARN_FUZZ_CORE_SOURCES ${TARN_FUZZ_SURFACE})
add_library(tarn_fuzz_core OBJECT ${TARN_FUZZ_CORE_SOURCES} src/host/headless/backend_headless.cpp
  tests/support/tarn_test.cpp tests/fuzz/fuzz_support.cpp)
target_include_directories(tarn_fuzz_core PUBLIC src tests)
target_compile_options(tarn_fuzz_core PUBLIC ${TARN_FUZZ_FLAGS}
  -fsanitize=fuzzer-no-link,address,undefined)
target_compile_definitions(tarn_fuzz_core PUBLIC TARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The drawing primitives keep their edge coverage and the sanitizers but trace no
# comparisons: theirs are with the raster's edges and a line's pattern bits, which
# edge coverage already tells apart, and tracing them made up some 40% of the font
# target's time, every glyph row being a line.
add_library(tarn_fuzz_surface OBJECT ${TARN_FUZZ_SURFACE})
target_include_directories(tarn_fuzz_surface PRIVATE src)
target_compile_options(tarn_fuzz_surface PRIVATE ${TARN_FUZZ_FLAGS}
  -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-coverage=trace-cmp)

foreach(name field_reader palette content font)
  add_executable(fuzz_${name} tests/fuzz/${name}_fuzz.cpp $<TARGET_OBJECTS:tarn_fuzz_core>
    $<TARGET_OBJECTS:tarn_fuzz_surface>)
  target_include_directories(fuzz_${name} PRIVATE src tests)
  target_compile_options(fuzz_${name} PRIVATE ${TARN_FUZZ_FLAGS} -fsanitize=fuzzer,address,undefined)
  target_compile_definitions(fuzz_${name} PRIVATE TARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  list(APPEND TARN_FUZZ_TARGETS fuzz_${name})
  add_test(NAME fuzz_${name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzz.sh $<TARGET_FILE:fuzz_${name}>
            ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name} ${CMAKE_BINARY_DIR}/fuzz/${name})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 900 LABELS fuzz)
endforeach()
add_custom_target(fuzz_all DEPENDS ${TARN_FUZZ_TARGETS})
