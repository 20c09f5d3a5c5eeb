# The desktop's files: the menu entry, the AppStream metainfo and the icons, the fixed sizes made from
# the logo by our own icon maker at build time.
set(FRAGMORA_APP_ID org.fragmora.Fragmora)
add_executable(fragmora-icons app/IconsMain.cpp)
target_link_libraries(fragmora-icons PRIVATE fragmora_game)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/stamp
  COMMAND fragmora-icons ${CMAKE_SOURCE_DIR}/assets/ui/logo.png ${CMAKE_BINARY_DIR}/icons/hicolor
          ${FRAGMORA_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/icons/stamp
  DEPENDS fragmora-icons ${CMAKE_SOURCE_DIR}/assets/ui/logo.png VERBATIM)
add_custom_target(fragmora_icons ALL DEPENDS ${CMAKE_BINARY_DIR}/icons/stamp)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${FRAGMORA_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${FRAGMORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${FRAGMORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
