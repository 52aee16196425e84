# The Debian package: cpack -G DEB in a build configured with
# CMAKE_INSTALL_PREFIX=/usr (scripts/package.sh) gives
# zwirnel_<version>-1_<arch>.deb with everything that the install rules put
# in place. Its dependencies are read from the binaries (dpkg-shlibdeps),
# plus the German Qt texts the program loads.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zwirnel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${ZWIRNEL_MAKER_NAME}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZWIRNEL_SUMMARY}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZWIRNEL_MAKER_NAME} <${ZWIRNEL_MAKER_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZWIRNEL_HOME_PAGE}")
# The synopsis is the summary; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zwirnel durchsucht eine Liste von Verzeichnissen und meldet jede Gruppe von
Dateien mit gleichem Namen, ohne Rücksicht auf Groß- und Kleinschreibung.
Dazu gehört zwirnel-report, dieselbe Suche auf der Kommandozeile.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# xdg-open opens a folder where no file manager answers on the session bus.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
