# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE): who the
# maintainer is. The setting TARN_PACKAGE_MAINTAINER when given, else git's
# user.name and user.email as git gives them in the source tree; with neither
# there is no package, rather than one under an address nobody reads.
# The source package (make package_source) is the source tree, not an install,
# and has no maintainer.
if(CPACK_INSTALLED_DIRECTORIES)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  return()
endif()

if(NOT CPACK_TARN_MAINTAINER)
  find_program(TARN_GIT git)
  if(TARN_GIT)
    foreach(key name email)
      execute_process(COMMAND ${TARN_GIT} config --get user.${key}
        WORKING_DIRECTORY ${CPACK_TARN_SOURCE_DIR}
        OUTPUT_VARIABLE git_${key} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endforeach()
    if(git_name AND git_email)
      set(CPACK_TARN_MAINTAINER "${git_name} <${git_email}>")
    endif()
  endif()
endif()
if(NOT CPACK_TARN_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<> ]+@[^<> ]+>$")
  if(CPACK_TARN_MAINTAINER)
    set(why "the maintainer \"${CPACK_TARN_MAINTAINER}\" is not \"Name <address>\"")
  else()
    set(why "a package needs a maintainer, and none is set")
  endif()
  message(FATAL_ERROR "${why}: configure with "
    "-DTARN_PACKAGE_MAINTAINER=\"Your Name <you@example.org>\", or give git a user.name "
    "and user.email (git config --global user.email you@example.org)")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_TARN_MAINTAINER}")
# The .rpm's own %changelog, NEWS again, and its Packager.
if(CPACK_GENERATOR STREQUAL "RPM")
  include(${CPACK_TARN_PACKAGING}/news.cmake)
  tarn_read_news(${CPACK_TARN_SOURCE_DIR}/NEWS)
  if(NOT CPACK_RPM_PACKAGE_RELEASE)
    set(CPACK_RPM_PACKAGE_RELEASE 1)
  endif()
  tarn_news_rpm_changelog(changelog "${CPACK_TARN_MAINTAINER}" ${CPACK_RPM_PACKAGE_RELEASE})
  set(CPACK_RPM_CHANGELOG_FILE "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/rpm-changelog")
  file(WRITE "${CPACK_RPM_CHANGELOG_FILE}" "${changelog}")
endif()
string(APPEND CPACK_RPM_SPEC_MORE_DEFINE "\n%define packager ${CPACK_TARN_MAINTAINER}")
