# The Debian package: `cpack -G DEB` in a build folder makes byteloom_<version>_<arch>.deb
# from the install rules, with the program installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME byteloom)
set(CPACK_PACKAGE_VENDOR "Byteloom")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hex editor for one file at a time")
set(CPACK_PACKAGE_DESCRIPTION "\
Byteloom edits the bytes of one file (1 byte to 16 MiB) in place. It shows\n\
the file a page of 512 bytes at a time: the offset, sixteen bytes in hex\n\
and the same bytes as characters on every line. Edits overwrite bytes,\n\
so a file never grows or shrinks.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(BYTELOOM_PACKAGE_MAINTAINER "Byteloom developers <maintainers@byteloom.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BYTELOOM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps (Qt 6 Core, Gui and Widgets, the C++ runtime); the
# dump font is loaded by name at run time, so it is listed by hand. Wayland sessions run
# the program through XWayland without Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
