# What `cmake --install` puts where, and the .deb that `cpack -G DEB` makes of it.
# The installed tarn finds its data from where it is itself installed (bin/../share/tarn),
# so one build serves any prefix, a staged install and the package alike.

set(TARN_PACKAGING ${CMAKE_CURRENT_LIST_DIR})

if(TARGET tarn)
  install(TARGETS tarn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARN_WITH_TOOLS)
  install(TARGETS tarn-check tarn-shot tarn-font RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The shipped data, read-only where it is installed; tarn --init copies it.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tarn)

# The menu entry and its icon (tarn-shot's picture of the desktop, see make_icons.sh).
install(FILES ${TARN_PACKAGING}/tarn.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${TARN_PACKAGING}/icons/tarn-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tarn.png)
endforeach()

# Man pages, with the version and the installed places filled in, compressed as
# Debian keeps them.
set(TARN_MAN_PAGES tarn tarn-check tarn-shot tarn-font)
foreach(page ${TARN_MAN_PAGES})
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/man/${page}.1 > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1 VERBATIM)
  list(APPEND TARN_MAN_FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TARN_MAN_FILES})
install(FILES ${TARN_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README (with the picture it shows), the code's licence and the fonts' licences.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/src/host/console_font.LICENSE ${TARN_PACKAGING}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/fonts/README DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME README.fonts)
install(FILES ${CMAKE_SOURCE_DIR}/docs/desktop.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# cpack -G DEB: one package, its dependencies read from the programs by dpkg-shlibdeps.
set(TARN_PACKAGE_MAINTAINER "The Tarn developers <tarn@localhost>" CACHE STRING
  "The Maintainer field of the .deb")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarn)
set(CPACK_PACKAGE_VENDOR "The Tarn developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small mouse-driven desktop in 640 x 480 and 16 colours")
set(CPACK_PACKAGE_DESCRIPTION "Tarn opens a desktop with a task band, a Files button and \
two windows that you drag by their title bars. The active window shows formatted text from \
its content file, read again on every pass, so edits show at once. Its data are plain files, \
and tarn --init DIR makes a copy to edit. With tarn-check (finds mistakes in the data), \
tarn-shot (the desktop as a PNG) and tarn-font (bitmap fonts from glyph sheets).")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The tests of all this: a build without the tests, an install into a scratch
# prefix, and the package.
if(BUILD_TESTING)
  add_test(NAME packaging_without_tests COMMAND bash
    ${CMAKE_SOURCE_DIR}/tests/packaging/without_tests_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(packaging_without_tests PROPERTIES TIMEOUT 120 LABELS packaging)
endif()
if(BUILD_TESTING AND TARGET tarn AND TARN_WITH_TOOLS)
  foreach(name install deb)
    add_test(NAME packaging_${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/${name}_test.sh
              ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    # Under Xvfb like the end-to-end tests, and one at a time: both install from the
    # build folder.
    set_tests_properties(packaging_${name} PROPERTIES TIMEOUT 180 LABELS "e2e;packaging"
      RUN_SERIAL TRUE)
  endforeach()
endif()
