# Run by cpack before it packs (CPACK_INSTALL_SCRIPTS): NEWS as a Debian changelog,
# share/doc/tarn/changelog.gz, each entry signed by the package's maintainer
# (package_config.cmake). Compressed without a name or time, as Debian wants.
include(${CPACK_TARN_PACKAGING}/news.cmake)
tarn_read_news(${CPACK_TARN_SOURCE_DIR}/NEWS)
tarn_news_changelog(changelog ${CPACK_PACKAGE_NAME} "${CPACK_TARN_MAINTAINER}")
set(doc "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TARN_DOCDIR}")
file(WRITE "${doc}/changelog" "${changelog}")
execute_process(COMMAND gzip -9 -n -f "${doc}/changelog" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${doc}/changelog")
endif()
