# The distribution's hardening flags for every program built here: what Debian's
# dpkg-buildflags gives with every hardening feature on (fortified functions, the
# stack protector, format checks, read-only relocations bound at start-up, PIE),
# less the optimisation, debug and path flags, which the build type and the
# build tree decide. Without dpkg-buildflags the same flags are set by hand. The
# sanitizer and fuzz builds leave them out (-DTARN_HARDENING=OFF): the sanitizers
# check more, and fortified functions would hide calls from them. A WebAssembly
# build has none of them to take: its sandbox is the browser's.
if(EMSCRIPTEN)
  set(TARN_HARDENING OFF CACHE BOOL "Build with the distribution's hardening flags" FORCE)
endif()
option(TARN_HARDENING "Build with the distribution's hardening flags" ON)

if(TARN_HARDENING)
  find_program(TARN_DPKG_BUILDFLAGS dpkg-buildflags)
  mark_as_advanced(TARN_DPKG_BUILDFLAGS)
  if(TARN_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${TARN_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed; configure with -DTARN_HARDENING=OFF to build without hardening flags")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-f(file|debug|macro)-prefix-map=.*)$")
      set(TARN_HARDENING_${kind} ${flags})
    endforeach()
  else()
    set(TARN_HARDENING_CPPFLAGS -D_FORTIFY_SOURCE=2)
    set(TARN_HARDENING_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
    set(TARN_HARDENING_LDFLAGS -Wl,-z,relro -Wl,-z,now)
    # PIE, where the compiler does not make it by default.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
  # Fortified functions need the optimiser; a build without it only warns.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(FILTER TARN_HARDENING_CPPFLAGS EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  add_compile_options(${TARN_HARDENING_CPPFLAGS} ${TARN_HARDENING_CXXFLAGS})
  add_link_options(${TARN_HARDENING_LDFLAGS})
  string(JOIN " " shown ${TARN_HARDENING_CPPFLAGS} ${TARN_HARDENING_CXXFLAGS} ${TARN_HARDENING_LDFLAGS})
  message(STATUS "Hardening flags: ${shown}")
endif()
