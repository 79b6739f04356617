# `cmake --install`: the game in bin/, its content in share/tiltscape/content, and a desktop entry with an
# icon where desktops look for them. The installed game finds its content from its own place (app/main.cpp),
# so the tree works under any prefix.
include(GNUInstallDirs)
set(TILTSCAPE_INSTALLED_CONTENT ${CMAKE_INSTALL_DATADIR}/tiltscape/content)
file(RELATIVE_PATH TILTSCAPE_CONTENT_FROM_BINDIR /${CMAKE_INSTALL_BINDIR} /${TILTSCAPE_INSTALLED_CONTENT})
target_compile_definitions(tiltscape PRIVATE TILTSCAPE_CONTENT_FROM_BINDIR="${TILTSCAPE_CONTENT_FROM_BINDIR}")

install(TARGETS tiltscape RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TILTSCAPE_CONTENT_DIR}/ DESTINATION ${TILTSCAPE_INSTALLED_CONTENT})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tiltscape.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tiltscape.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
