# SPDX-License-Identifier: GPL-3.0-or-later
# Installing zandrel like a desktop program, and packaging it as a .deb.
#
#   cmake --install build --prefix /usr/local      (both programs, icons, menu entry, manual
#                                                   pages, AppStream data, bash completion,
#                                                   translations)
#   cd build && cpack -G DEB                       (zandrel_<version>_<arch>.deb)

include(GNUInstallDirs)

# Installing and packaging take what has been built and build nothing themselves: a package
# test must not rebuild the whole tree (tests included) while other tests run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

# Folders the install makes are rwxr-xr-x whatever the umask of the one who installs or
# packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS zandrel zandrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cmake --install --strip, and the package) also drops the compilers'
# version notes (.comment), as Debian's own packages do: they are no part of the program.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program zandrel zandrel-cli)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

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
# The drawing itself, for every other size.
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/zandrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Where the desktop program looks for its window icon when started from the menu:
# <prefix>/bin/zandrel -> <prefix>/share/zandrel/zandrel.ico (ui/AppIcon.cpp goes from the
# program's folder to ../share: the default BINDIR and DATADIR).
install(FILES ${PROJECT_SOURCE_DIR}/resources/zandrel.ico
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zandrel)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zandrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The AppStream description; its id is the desktop file's name.
install(FILES ${PROJECT_SOURCE_DIR}/resources/zandrel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, compressed as Debian keeps them (gzip -9n: no name, no time stamp, so the
# same page gives the same bytes). man reads them compressed from any prefix.
find_program(GZIP gzip REQUIRED)
set(ZANDREL_MAN_PAGES)
foreach(page zandrel.1 zandrel-cli.1)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/man/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND ZANDREL_MAN_PAGES ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${ZANDREL_MAN_PAGES})
install(FILES ${ZANDREL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# zandrel-cli's bash completion, in the folder bash-completion loads on demand.
install(FILES ${PROJECT_SOURCE_DIR}/completion/zandrel-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The copyright file and the changelog every Debian package carries (a package without a
# Debian revision is a native one: changelog.gz).
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
  COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/resources/package/changelog
          > ${PROJECT_BINARY_DIR}/package/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/package/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/package/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/copyright
              ${PROJECT_BINARY_DIR}/package/changelog.gz
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian notes of the package but is meant so (see the file).
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zandrel)

set(CPACK_PACKAGE_NAME zandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zandrel")
set(CPACK_PACKAGE_CONTACT "zandrel maintainers <maintainers@zandrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Prepares PlayStation 2 disc images for a USB game loader")
# Lines of at most 80 characters, as Debian's policy asks of the extended description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "zandrel converts PS2 ISO images into the 1 GiB part files a USB game loader\n"
  "reads, and keeps the drive's ul.cfg list: it lists, renames and deletes the\n"
  "games of a drive folder. zandrel is the desktop program, zandrel-cli the same\n"
  "from a terminal, which can also check a drive's games and join a game's parts\n"
  "back into an image.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# wxWidgets' own texts (buttons, the progress dialog) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wx3.2-i18n)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the Debian packages of the libraries the programs really link
# (libwxgtk3.2-1, libwxbase3.2-1, libiso9660-11, libcdio19, libc6, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The same tree gives the same .deb: every file and folder in it dated by the last commit
# (cmake/CPackOptions.cmake reads it when cpack runs; a SOURCE_DATE_EPOCH given wins), its
# folders made with the same permissions, and its files in sorted order (CPack's own).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake)
set(CPACK_ZANDREL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)
