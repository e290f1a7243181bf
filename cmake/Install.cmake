# Installing zandrel like a desktop program, and packaging it as a .deb.
#
#   cmake --install build --prefix /usr/local      (both programs, icons, menu entry)
#   cd build && cpack -G DEB                       (zandrel_<version>_<arch>.deb)

include(GNUInstallDirs)

# Installing and packaging take what has been built and build nothing themselves: a package
# test must not rebuild the whole tree (tests included) while other tests run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS zandrel zandrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The hicolor theme wants each size in a folder of its own; the size is read from the PNG's
# header, so the drawing's generator may add or drop sizes freely.
file(GLOB ZANDREL_ICON_PNGS ${PROJECT_SOURCE_DIR}/resources/icons/*.png)
foreach(png IN LISTS ZANDREL_ICON_PNGS)
  file(READ ${png} width_hex OFFSET 16 LIMIT 4 HEX)
  file(READ ${png} height_hex OFFSET 20 LIMIT 4 HEX)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${width}x${height}/apps
          RENAME zandrel.png)
endforeach()

# Where the desktop program looks for its window icon when started from the menu:
# <prefix>/bin/zandrel -> <prefix>/share/zandrel/zandrel.ico (ui/AppIcon.cpp goes from the
# program's folder to ../share: the default BINDIR and DATADIR).
install(FILES ${PROJECT_SOURCE_DIR}/resources/zandrel.ico
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zandrel)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zandrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_PACKAGE_NAME zandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zandrel")
set(CPACK_PACKAGE_CONTACT "zandrel maintainers <maintainers@zandrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Prepares PlayStation 2 disc images for a USB game loader")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "zandrel converts PS2 ISO images into the 1 GiB part files a USB game loader reads and\n"
  "keeps the drive's ul.cfg list. zandrel is the desktop program, zandrel-cli the same\n"
  "from a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the Debian packages of the libraries the programs really link
# (libwxgtk3.2-1, libwxbase3.2-1, libiso9660-11, libcdio19, libc6, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
