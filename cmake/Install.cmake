# What `cmake --install` puts where, as Debian's games policy has it: the game in games/, the
# developer's container tool in bin/, the assets in share/fragmora/, where the game looks for them
# relative to its own folder (FRAGMORA_INSTALL_GAMESDIR, set in the top CMakeLists).
install(TARGETS fragmora RUNTIME DESTINATION ${FRAGMORA_INSTALL_GAMESDIR})
install(TARGETS fragmora-pzc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fragmora
  PATTERN "Screenshots" EXCLUDE)
install(DIRECTORY ${FRAGMORA_LOCALE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fragmora/locale)

# The manual pages, compressed as Debian's policy asks (and without a time stamp, so builds repeat).
foreach(page fragmora.6 fragmora-pzc.1)
  string(REGEX MATCH "[0-9]$" section ${page})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/man/${page}
            ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page} VERBATIM)
  list(APPEND FRAGMORA_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(fragmora_man_pages ALL DEPENDS ${FRAGMORA_MAN_PAGES})
include(cmake/DesktopFiles.cmake)
include(cmake/DebianPackage.cmake)
