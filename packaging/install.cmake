# What `cmake --install` puts where, and the packages cpack makes of it (.deb, .rpm).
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

# NEWS: the release this is, its date, and what each version brought.
include(${TARN_PACKAGING}/news.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/NEWS)
tarn_read_news(${CMAKE_SOURCE_DIR}/NEWS)
list(GET TARN_NEWS_VERSIONS 0 TARN_NEWS_LATEST)
if(NOT TARN_NEWS_LATEST STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "NEWS begins with Tarn ${TARN_NEWS_LATEST}, but the project is version "
    "${PROJECT_VERSION}: add its entry to NEWS")
endif()
set(TARN_RELEASE_DATE ${TARN_NEWS_DATE_${PROJECT_VERSION}})

# The licences of what is installed, as SPDX names them: the code, the console
# font and two of the shipped fonts (the third is in the public domain).
set(TARN_SPDX_LICENSE "MIT AND OFL-1.1 AND Bitstream-Vera")

# The menu entry and its icon, both named by the application's id: the icon as
# drawn (scalable) and rendered in each size (packaging/icons.cmake).
configure_file(${TARN_PACKAGING}/tarn.desktop.in ${CMAKE_BINARY_DIR}/packaging/${TARN_APP_ID}.desktop
  @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${TARN_ICON_SIZES})
  install(FILES ${TARN_ICON_DIR}/tarn-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TARN_APP_ID}.png)
endforeach()
install(FILES ${TARN_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${TARN_APP_ID}.svg)

# AppStream metadata, for software centres. The home page, the source browser, the
# bug tracker and the screenshot are public addresses that only whoever publishes
# Tarn can give; without them the entries are left out. The source browser and the
# bug tracker default to the home page (a forge's project page is all three).
set(TARN_HOMEPAGE_URL "" CACHE STRING "Public address of Tarn's home page (AppStream, packages)")
set(TARN_VCS_URL "" CACHE STRING
  "Public address where Tarn's sources are browsed (AppStream vcs-browser; empty: the home page)")
set(TARN_BUGTRACKER_URL "" CACHE STRING
  "Public address where Tarn's faults are reported (AppStream bugtracker; empty: the home page)")
set(TARN_SCREENSHOT_URL "" CACHE STRING
  "Public address of a PNG of the desktop, such as docs/desktop.png published (AppStream)")
set(TARN_METAINFO_URLS "")
foreach(kind homepage vcs-browser bugtracker)
  string(TOUPPER "${kind}" setting)
  string(REPLACE "-BROWSER" "" setting "${setting}")
  set(url "${TARN_${setting}_URL}")
  if(NOT url)
    set(url "${TARN_HOMEPAGE_URL}")
  endif()
  if(url)
    string(REPLACE "&" "&amp;" url "${url}")
    string(APPEND TARN_METAINFO_URLS "  <url type=\"${kind}\">${url}</url>\n")
  endif()
endforeach()
set(TARN_METAINFO_SCREENSHOTS "")
if(TARN_SCREENSHOT_URL)
  set(TARN_METAINFO_SCREENSHOTS "  <screenshots>
    <screenshot type=\"default\">
      <caption>The shipped desktop: the task band, the Files button and two windows</caption>
      <image type=\"source\" width=\"640\" height=\"480\">${TARN_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>\n")
endif()
tarn_news_releases(TARN_METAINFO_RELEASES "    ")
configure_file(${TARN_PACKAGING}/tarn.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${TARN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages, with the version and the installed places filled in, compressed as
# Debian keeps them: the programs' pages in man1, the data folder's formats in man5.
set(TARN_MAN_PAGES tarn.1 tarn-check.1 tarn-shot.1 tarn-font.1 tarn.5)
foreach(page ${TARN_MAN_PAGES})
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page} VERBATIM)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  list(APPEND TARN_MAN_FILES ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TARN_MAN_FILES})

# The README (with the picture it shows), the copyright file (the code's licence in
# full) and the fonts' licences.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/src/host/console_font.LICENSE
  ${TARN_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/fonts/README DESTINATION ${CMAKE_INSTALL_DOCDIR}
  RENAME README.fonts)
install(FILES ${CMAKE_SOURCE_DIR}/docs/desktop.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# Stripped programs keep no compiler notes either (.comment), as Debian's own
# packages strip them.
if(CMAKE_OBJCOPY)
  foreach(program tarn tarn-check tarn-shot tarn-font)
    install(CODE "
      set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
      if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"\${program}\")
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${program}\")
      endif()")
  endforeach()
endif()

# The packages: cpack -G DEB and cpack -G RPM, from the install rules above. Both
# also hold share/doc/tarn/changelog.gz, NEWS as a Debian changelog signed by the
# maintainer (changelog.cmake), and make none without one: the setting
# TARN_PACKAGE_MAINTAINER ("Name <address>"), else git's user.name and user.email
# when cpack runs (package_config.cmake).
set(TARN_PACKAGE_MAINTAINER "" CACHE STRING
  "The packages' maintainer, \"Name <address>\" (empty: git's user.name and user.email)")
# Build folders made before kept an address that reaches nobody.
if(TARN_PACKAGE_MAINTAINER STREQUAL "The Tarn developers <tarn@localhost>")
  set_property(CACHE TARN_PACKAGE_MAINTAINER PROPERTY VALUE "")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarn)
set(CPACK_PACKAGE_VENDOR "The Tarn developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small mouse-driven desktop in 640 x 480 and 16 colours")
# Two paragraphs, wrapped as the package managers show them, "." between them as a
# .deb marks an empty line (the .rpm gets an empty line).
set(CPACK_PACKAGE_DESCRIPTION "Tarn opens a desktop with a task band, a Files button and two windows
that you drag by their title bars with the mouse. The active window shows
formatted text from its content file, read again on every pass, so that a
saved change shows at once.
.
Everything the desktop shows comes from plain files: a palette, two content
files and bitmap fonts, and tarn --init makes a copy of them to change. The
package also holds tarn-check, which finds the mistakes in such a folder,
tarn-shot, which draws the desktop as a PNG without a display, and
tarn-font, which makes bitmap fonts from glyph sheets.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${TARN_PACKAGING}/package_config.cmake)
set(CPACK_INSTALL_SCRIPTS ${TARN_PACKAGING}/changelog.cmake)
set(CPACK_TARN_MAINTAINER "${TARN_PACKAGE_MAINTAINER}")
set(CPACK_TARN_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_TARN_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_TARN_PACKAGING ${TARN_PACKAGING})
if(TARN_HOMEPAGE_URL)
  set(CPACK_PACKAGE_HOMEPAGE_URL ${TARN_HOMEPAGE_URL})
endif()
# The .deb: its dependencies read from the programs by dpkg-shlibdeps.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The .rpm: its dependencies found by rpmbuild; it owns only Tarn's own folders.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE "${TARN_SPDX_LICENSE}")
set(CPACK_RPM_PACKAGE_SUMMARY "Small mouse-driven desktop in 640 x 480 and 16 colours")
set(CPACK_RPM_PACKAGE_GROUP "User Interface/Desktops")
# No /usr/lib/.build-id links, folders every package would share. The same .rpm
# from the same source: its build time and its files' times are SOURCE_DATE_EPOCH,
# else the date of the newest %changelog entry (NEWS's).
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none
%define source_date_epoch_from_changelog 1
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
string(REPLACE "\n.\n" "\n\n" CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_RPM_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/applications /usr/share/metainfo /usr/share/man /usr/share/man/man1
  /usr/share/man/man5
  /usr/share/icons /usr/share/icons/hicolor /usr/share/icons/hicolor/scalable
  /usr/share/icons/hicolor/scalable/apps)
foreach(size ${TARN_ICON_SIZES})
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/icons/hicolor/${size}x${size} /usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
# cpack -G TGZ --config CPackSourceConfig.cmake (make package_source) holds what
# make dist holds, less what git would leave out of it too; make dist is the release.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME tarn-${PROJECT_VERSION})
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" TARN_SOURCE_RE "${CMAKE_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${TARN_SOURCE_RE}/(\\.git|build[^/]*|out|\\.cache)(/|$)"
  "^${TARN_SOURCE_RE}/tarn-[0-9][^/]*\\.tar\\.gz$")
# CPack writes the list into its configuration as it stands, where CMake reads
# every backslash again.
string(REPLACE "\\" "\\\\" CPACK_SOURCE_IGNORE_FILES "${CPACK_SOURCE_IGNORE_FILES}")
include(CPack)

# The tests of all this: a build without the tests, the source tarball built in a
# folder of its own, an install into a scratch prefix, and the packages.
if(BUILD_TESTING)
  add_test(NAME packaging_without_tests COMMAND bash
    ${CMAKE_SOURCE_DIR}/tests/packaging/without_tests_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(packaging_without_tests PROPERTIES TIMEOUT 120 LABELS packaging)
  add_test(NAME packaging_dist COMMAND bash
    ${CMAKE_SOURCE_DIR}/tests/packaging/dist_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(packaging_dist PROPERTIES TIMEOUT 600 LABELS packaging SKIP_RETURN_CODE 77)
  # Two builds of the programs in two folders, the same bytes installed and packed.
  add_test(NAME packaging_reproducible COMMAND bash
    ${CMAKE_SOURCE_DIR}/tests/packaging/reproducible_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  set_tests_properties(packaging_reproducible PROPERTIES TIMEOUT 1200 LABELS packaging
    PROCESSORS 4)
  # Everything, the tests too, with gcc 12, clang 14 and clang 16, warnings as errors
  # (also `make test-compilers`).
  cmake_host_system_information(RESULT TARN_CORES QUERY NUMBER_OF_LOGICAL_CORES)
  add_test(NAME packaging_compilers COMMAND bash
    ${CMAKE_SOURCE_DIR}/tests/packaging/compilers_test.sh ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/compilers ${TARN_CORES})
  set_tests_properties(packaging_compilers PROPERTIES TIMEOUT 3000 LABELS packaging
    SKIP_RETURN_CODE 77 PROCESSORS 4)
endif()
if(BUILD_TESTING AND TARGET tarn AND TARN_WITH_TOOLS)
  foreach(name install deb rpm)
    add_test(NAME packaging_${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/${name}_test.sh
              ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    # Under Xvfb like the end-to-end tests, and one at a time: all install from the
    # build folder.
    set_tests_properties(packaging_${name} PROPERTIES TIMEOUT 180 LABELS "e2e;packaging"
      RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
  endforeach()
endif()
# The distributions' packaging: the copyright file, the AppStream metadata for
# each set of addresses, make's setup without apt, debian/ built and checked by lintian and autopkgtest,
# and packaging/tarn.spec built and checked by rpmlint. The builds are of a fresh clone
# or the source tarball, each with 4 jobs; autopkgtest installs the package on
# this machine, so it runs alone.
if(BUILD_TESTING)
  add_test(NAME packaging_copyright
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/copyright_test.sh ${CMAKE_SOURCE_DIR})
  foreach(name appstream setup debian autopkgtest rpmbuild)
    add_test(NAME packaging_${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/${name}_test.sh
              ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
    set_tests_properties(packaging_${name} PROPERTIES TIMEOUT 1200 SKIP_RETURN_CODE 77)
  endforeach()
  set_tests_properties(packaging_copyright packaging_appstream packaging_setup packaging_debian
    packaging_autopkgtest packaging_rpmbuild PROPERTIES LABELS packaging)
  # make's setup checked without apt takes a fraction of a second: make check runs it too.
  set_tests_properties(packaging_setup PROPERTIES LABELS "packaging;unit")
  set_tests_properties(packaging_debian packaging_rpmbuild PROPERTIES PROCESSORS 4)
  set_tests_properties(packaging_autopkgtest PROPERTIES RUN_SERIAL TRUE)
endif()
