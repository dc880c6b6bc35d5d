# `cmake --install` lays the suite into a prefix, and CPack makes a Debian package of it:
#   <prefix>/lib/quorin          the game directory as built (programs, drivers, libraries, language
#                                files); the launcher seeds each player's own game folder from it
#   <prefix>/bin/quorin          the launcher (also quorin-chat and quorin-picbook)
#   <prefix>/share/...           desktop entries, hicolor icons, AppStream metainfo, the screenshot
#                                MIME type
# The test peer and the demo's data maker stay out: they are tools for tests and the demo.
include(GNUInstallDirs)

set(QUORIN_INSTALL_GAME_DIR ${CMAKE_INSTALL_LIBDIR}/quorin)
# Debian's multiarch libdir (lib/x86_64-linux-gnu) is for libraries others link; the suite is one
# private folder.
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/")
  set(QUORIN_INSTALL_GAME_DIR lib/quorin)
endif()

install(DIRECTORY ${QUORIN_GAME_DIR}/ DESTINATION ${QUORIN_INSTALL_GAME_DIR} USE_SOURCE_PERMISSIONS
        FILES_MATCHING
        PATTERN "*.so"
        PATTERN "game"
        PATTERN "Quorin_Client"
        PATTERN "quorchat"
        PATTERN "PicBook"
        PATTERN "libinfo"
        PATTERN "quorin-art"
        PATTERN "language/*.txt"
        PATTERN "SShots" EXCLUDE
        PATTERN "demo" EXCLUDE)

# The launcher, under its three names.
configure_file(${CMAKE_SOURCE_DIR}/packaging/quorin-launcher.sh.in ${CMAKE_BINARY_DIR}/packaging/quorin @ONLY)
foreach(name quorin quorin-chat quorin-picbook)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/quorin DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name})
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorin.desktop ${CMAKE_SOURCE_DIR}/packaging/quorin-chat.desktop
              ${CMAKE_SOURCE_DIR}/packaging/quorin-picbook.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.quorin.Quorin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/quorin-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME quorin.xml)

# Icons are drawn at build time (packaging/make-icons.py), not kept in git.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(quorin_icon_dir ${CMAKE_BINARY_DIR}/packaging/icons)
  set(quorin_icon_sizes 16 24 32 48 64 128 256)
  set(quorin_icons)
  foreach(size ${quorin_icon_sizes})
    list(APPEND quorin_icons ${quorin_icon_dir}/${size}x${size}/apps/quorin.png)
  endforeach()
  add_custom_command(OUTPUT ${quorin_icons}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/packaging/make-icons.py ${quorin_icon_dir} ${quorin_icon_sizes}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/make-icons.py
    COMMENT "Drawing the Quorin icons")
  add_custom_target(quorin_icons ALL DEPENDS ${quorin_icons})
  install(DIRECTORY ${quorin_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorin developers")
set(CPACK_PACKAGE_CONTACT "The Quorin developers <quorin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "online role-playing game with its updater, chat and screenshot viewer")
set(CPACK_PACKAGE_DESCRIPTION
    "The updater brings the player's own game folder (under ~/.local/share/quorin) up to date from the
game's patch server and starts the game. Also a chat program and a screenshot viewer.")
set(CPACK_PACKAGE_FILE_NAME "quorin_${PROJECT_VERSION}_amd64")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/quorin")
# Library dependencies are found by dpkg-shlibdeps; the suite's own libraries are in its folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QUORIN_INSTALL_GAME_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, fonts-wqy-microhei")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorin)
include(CPack)
