# `cmake --install` and `cpack -G DEB`: the program, its browser plugin, its menu entry, its icon and its
# AppStream metadata under the usual prefix folders. An installed program, under any prefix, keeps its settings
# and Headers.dat in the user's config folder.
include(GNUInstallDirs)

set(POLLINATOR_DESKTOP_ID "org.pollinator.Pollinator")
set(POLLINATOR_RELEASE_DATE "2026-12-22")
set(POLLINATOR_PACKAGING_DIR "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(POLLINATOR_ICON_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources/icons")
# The program announces the same name to the desktop, which matches its windows to the entry by it.
target_compile_definitions(pollinator_ui PRIVATE POLLINATOR_DESKTOP_ID="${POLLINATOR_DESKTOP_ID}")
# The menu entry beside the program's folder marks an installed program, whatever the prefix.
file(RELATIVE_PATH POLLINATOR_INSTALLED_MARKER "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${CMAKE_INSTALL_DATADIR}/applications/${POLLINATOR_DESKTOP_ID}.desktop")
target_compile_definitions(pollinator_core PRIVATE POLLINATOR_INSTALLED_MARKER="${POLLINATOR_INSTALLED_MARKER}")

install(TARGETS pollinator RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The browser plugin, which the program finds from its own folder, under any prefix.
install(TARGETS pollinator_browser_plugin LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/pollinator)
file(RELATIVE_PATH POLLINATOR_INSTALLED_LIBDIR "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
target_compile_definitions(pollinator_ui PRIVATE POLLINATOR_INSTALLED_LIBDIR="${POLLINATOR_INSTALLED_LIBDIR}")
install(FILES "${POLLINATOR_PACKAGING_DIR}/${POLLINATOR_DESKTOP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file("${POLLINATOR_PACKAGING_DIR}/${POLLINATOR_DESKTOP_ID}.metainfo.xml.in"
               "${CMAKE_CURRENT_BINARY_DIR}/${POLLINATOR_DESKTOP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${POLLINATOR_DESKTOP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(side IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES "${POLLINATOR_ICON_DIR}/ProgramIcon-${side}.png"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
            RENAME ${POLLINATOR_DESKTOP_ID}.png)
endforeach()
install(FILES "${POLLINATOR_ICON_DIR}/ProgramIcon.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${POLLINATOR_DESKTOP_ID}.svg)

set(CPACK_PACKAGE_NAME "pollinator")
set(CPACK_PACKAGE_VENDOR "Pollinator")
set(CPACK_PACKAGE_CONTACT "Pollinator <pollinator@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTTP request tester: compose one request, send it, inspect the answer")
set(CPACK_PACKAGE_DESCRIPTION
    "Pollinator composes one HTTP request (URL, GET or POST, post data, request headers, one of three
HTTP engines, an optional proxy), sends it and shows the answer as HTML source or plain text with
its raw headers, status and size. It renders the page in an embedded browser, saves the body to a
file and merges the cookies a server sets. The interface is in Chinese.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "pollinator")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
# The libraries' packages come from the shared libraries the program links; Qt's Chinese texts
# and a CJK font are files the program reads, which no library names, and libcurl is loaded on the
# first send rather than linked (7.68.0 brought curl_multi_wakeup, the newest function it takes).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.68.0), qt6-translations-l10n, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
