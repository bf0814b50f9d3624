# The Debian package, built by CPack from the same install rules as `cmake --install`:
#   cd build && cpack -G DEB     ->  build/patedit_VERSION_ARCH.deb
# Its dependencies are the libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME patedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Whoever builds the package for others names themselves here.
set(PATEDIT_PACKAGE_MAINTAINER "patedit developers <patedit@patedit.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${PATEDIT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven editor for 16x16 colour patterns")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
A keyboard-driven editor for 16 x 16 colour patterns in the manner of the
PC-98: a 640 x 400, 16-colour screen with a Japanese text layer over it.
Each cell holds a colour and one of the classic 8 x 8 BGI fill styles; move
the arrow, paint, pick up, clear, fill, and save to or load from a plain
text pattern file. The patedit-png command turns a pattern file into an
indexed-colour PNG that tiles seamlessly, or into C source, and a PNG back
into a pattern.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
