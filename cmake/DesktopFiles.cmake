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
# The menu entry and the metainfo carry the translations of po/ (msgfmt --desktop, --xml).
set(desktop ${CMAKE_BINARY_DIR}/packaging/${FRAGMORA_APP_ID}.desktop)
set(metainfo ${CMAKE_BINARY_DIR}/packaging/${FRAGMORA_APP_ID}.metainfo.xml)
file(GLOB po_files ${CMAKE_SOURCE_DIR}/po/*.po)
add_custom_command(OUTPUT ${desktop} ${metainfo}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${MSGFMT} --desktop --template=${CMAKE_SOURCE_DIR}/packaging/${FRAGMORA_APP_ID}.desktop
          -d ${CMAKE_SOURCE_DIR}/po -o ${desktop}
  COMMAND ${MSGFMT} --xml --template=${CMAKE_SOURCE_DIR}/packaging/${FRAGMORA_APP_ID}.metainfo.xml
          -d ${CMAKE_SOURCE_DIR}/po -o ${metainfo}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${FRAGMORA_APP_ID}.desktop
          ${CMAKE_SOURCE_DIR}/packaging/${FRAGMORA_APP_ID}.metainfo.xml ${po_files}
          ${CMAKE_SOURCE_DIR}/po/LINGUAS VERBATIM)
add_custom_target(fragmora_desktop_files ALL DEPENDS ${desktop} ${metainfo})
install(FILES ${desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
