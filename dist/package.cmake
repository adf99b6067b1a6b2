# The Debian package (`cpack -G DEB` in the build directory): the files that
# `cmake --install` puts under a prefix, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaril)
set(CPACK_PACKAGE_VENDOR "The Tessaril developers")
set(CPACK_PACKAGE_CONTACT "The Tessaril developers <developers@tessaril.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling space shoot-'em-up with a weapon shop")
set(CPACK_PACKAGE_DESCRIPTION
    "Veltrane 2 - Tessaril: fly a fighter through seven levels of enemy waves\n"
    "and three bosses, and upgrade its weapons in a shop between levels. Plays\n"
    "with the keyboard or a gamepad, full screen or in a window.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSARIL_HOMEPAGE})
# Libraries come from dpkg-shlibdeps; the font ships in the data.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
