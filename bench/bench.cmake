# Benchmarks (make bench): Google Benchmark programs and the floor desktop that
# bench/run.sh measures beside the real one.
find_package(benchmark REQUIRED)

# Headless: the main loop pass, the primitives, the text renderer, each beside its floor.
add_executable(tarn_bench ${CMAKE_CURRENT_LIST_DIR}/headless_bench.cpp)
target_link_libraries(tarn_bench PRIVATE tarn_headless_lib benchmark::benchmark)
target_compile_definitions(tarn_bench PRIVATE TARN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

if(TARN_WITH_SDL)
  # Presenting a frame through the real SDL2 backend.
  add_executable(tarn_bench_sdl ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp
    ${TARN_SDL_OBJECTS})
  target_include_directories(tarn_bench_sdl PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tarn_bench_sdl PRIVATE SDL2::SDL2 PNG::PNG benchmark::benchmark)

  # The least a desktop of this size can do: one window, one texture, a frame on
  # every pointer move at most 60 times a second; or only waiting for events. It
  # reads the probe's content file and the palette with Tarn's own file layer.
  add_executable(tarn_floor_desktop ${CMAKE_CURRENT_LIST_DIR}/floor_desktop.cpp)
  target_link_libraries(tarn_floor_desktop PRIVATE tarn_headless_lib SDL2::SDL2)

  # Save-to-screen and pointer-to-screen latency, read back from the X server.
  find_package(X11 REQUIRED)
  add_executable(tarn_latency_probe ${CMAKE_CURRENT_LIST_DIR}/latency_probe.cpp)
  target_link_libraries(tarn_latency_probe PRIVATE tarn_headless_lib X11::X11)
endif()
