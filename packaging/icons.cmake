# Tarn's icon: packaging/tarn.svg, drawn for 16 pixels up, and the PNGs of each
# size the hicolor theme lists, rendered from it by rsvg-convert (librsvg2-bin) at
# build time into the build tree's packaging/icons/. The 64-pixel one is also the
# window's own icon (the SDL host builds it in, see embed_png.cmake).
set(TARN_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/tarn.svg)
set(TARN_ICON_SIZES 16 32 48 64 128 256)
set(TARN_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
find_program(TARN_RSVG_CONVERT rsvg-convert)
if(NOT TARN_RSVG_CONVERT)
  message(FATAL_ERROR "The icons are rendered from packaging/tarn.svg by rsvg-convert, which "
    "was not found. Install it (Debian: apt-get install librsvg2-bin; Fedora: dnf install "
    "librsvg2-tools).")
endif()
set(TARN_ICON_PNGS "")
foreach(size ${TARN_ICON_SIZES})
  add_custom_command(OUTPUT ${TARN_ICON_DIR}/tarn-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TARN_ICON_DIR}
    COMMAND ${TARN_RSVG_CONVERT} --width ${size} --height ${size} --format png
      --output ${TARN_ICON_DIR}/tarn-${size}.png ${TARN_ICON_SVG}
    DEPENDS ${TARN_ICON_SVG} VERBATIM)
  list(APPEND TARN_ICON_PNGS ${TARN_ICON_DIR}/tarn-${size}.png)
endforeach()
add_custom_target(icons ALL DEPENDS ${TARN_ICON_PNGS})
