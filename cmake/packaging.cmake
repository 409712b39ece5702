# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh
# builds and packs in one go). The program, its desktop entry, icon and
# AppStream metadata, installed under /usr.
if(NOT QUOBIX_WITH_UI OR NOT TARGET quobix7-barcode)
  return()
endif()

include(GNUInstallDirs)
set(QUOBIX_APP_ID org.quobix7.Barcode)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QUOBIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the copyright file, a compressed changelog in the package's
# doc folder and a compressed manual page (gzip -n: no name or time stamp,
# so the bytes do not change from one build to the next).
set(quobix_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
set(quobix_manual ${PROJECT_BINARY_DIR}/packaging/quobix7-barcode.1.gz)
add_custom_command(OUTPUT ${quobix_changelog} ${quobix_manual}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/packaging/changelog > ${quobix_changelog}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/packaging/quobix7-barcode.1 > ${quobix_manual}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/packaging/changelog ${PROJECT_SOURCE_DIR}/data/packaging/quobix7-barcode.1
  VERBATIM)
add_custom_target(quobix_package_docs ALL DEPENDS ${quobix_changelog} ${quobix_manual})
install(FILES ${PROJECT_SOURCE_DIR}/data/packaging/copyright ${quobix_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quobix7-barcode)
install(FILES ${quobix_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package is named after the release it is built on (1.2.0.0~deb13 on
# Debian 13, 1.2.0.0~deb12 on Debian 12): the shared libraries it depends on
# differ from one release to the next. QUOBIX_PACKAGE_RELEASE overrides it.
set(QUOBIX_PACKAGE_RELEASE "" CACHE STRING "Release part of the package version (deb12, deb13); empty: this system's")
set(quobix_release ${QUOBIX_PACKAGE_RELEASE})
if(NOT quobix_release)
  cmake_host_system_information(RESULT quobix_distribution QUERY DISTRIB_ID)
  cmake_host_system_information(RESULT quobix_distribution_version QUERY DISTRIB_VERSION_ID)
  if(quobix_distribution STREQUAL "debian" AND quobix_distribution_version MATCHES "^[0-9]+$")
    set(quobix_release deb${quobix_distribution_version})
  elseif(quobix_distribution MATCHES "^[a-z0-9]+$" AND quobix_distribution_version MATCHES "^[0-9.]+$")
    set(quobix_release ${quobix_distribution}${quobix_distribution_version})
  endif()
endif()
set(quobix_package_version ${PROJECT_VERSION})
if(quobix_release)
  string(APPEND quobix_package_version "~${quobix_release}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quobix7-barcode)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${quobix_package_version})
set(CPACK_PACKAGE_VENDOR Quobix7)
set(CPACK_PACKAGE_CONTACT "Quobix7 maintainers <maintainers@quobix7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draws Code 128 barcodes of typed text or of a file's lines")
set(CPACK_PACKAGE_DESCRIPTION [=[
A small desktop tool that draws Code 128 barcodes on the screen, to be
scanned off it with a handheld scanner. The main window redraws the barcode
of the typed text after every change; the batch window shows the lines of a
plain text file one barcode at a time, Space and Backspace stepping forward
and back wherever the keyboard focus is.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries come from dpkg-shlibdeps. What no library scan finds:
# Qt's platform plugins (xcb among them), its Wayland plugin (without it a
# Wayland session runs the program through XWayland, which enlarges the
# window by a fractional scale and blurs long barcodes), a font with the
# Chinese glyphs and Qt's own translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-wqy-microhei, qt6-translations-l10n")
include(CPack)
