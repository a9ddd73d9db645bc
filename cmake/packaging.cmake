# SPDX-License-Identifier: MIT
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

# Build folders configured before kept the placeholder this once was.
if(BYTELOOM_PACKAGE_MAINTAINER MATCHES "@byteloom\\.invalid>$")
  unset(BYTELOOM_PACKAGE_MAINTAINER CACHE)
endif()
# The project's address at its home on GitHub (the account the application id names); a
# distribution that packages it sets its own.
set(BYTELOOM_PACKAGE_MAINTAINER "Byteloom developers <byteloom@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")
set(BYTELOOM_HOMEPAGE https://github.com/byteloom/byteloom)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BYTELOOM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BYTELOOM_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps (Qt 6 Core, Gui and Widgets, the C++ runtime); the
# dump font is loaded by name at run time, so it is listed by hand. Wayland sessions run
# the program through XWayland without Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# What Debian's policy asks of every package besides the program: the licence as a
# machine-readable copyright file, the changelog and a manual page, both compressed with
# gzip -9n (no name or time inside, so a rebuild gives the same bytes).
find_program(BYTELOOM_GZIP gzip REQUIRED)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/byteloom)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/byteloom.1.in ${packaging_out}/byteloom.1 @ONLY)
foreach(page changelog byteloom.1)
  if(page STREQUAL "changelog")
    set(from ${CMAKE_SOURCE_DIR}/packaging/changelog)
  else()
    set(from ${packaging_out}/${page})
  endif()
  add_custom_command(OUTPUT ${packaging_out}/${page}.gz
                     COMMAND ${BYTELOOM_GZIP} -9 -n -c ${from} > ${packaging_out}/${page}.gz
                     DEPENDS ${from}
                     COMMENT "Compressing ${page}")
  list(APPEND packaging_docs ${packaging_out}/${page}.gz)
endforeach()
add_custom_target(byteloom_docs ALL DEPENDS ${packaging_docs})
install(FILES packaging/copyright ${packaging_out}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${packaging_out}/byteloom.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(CPack)
