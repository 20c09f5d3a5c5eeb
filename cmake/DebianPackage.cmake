# `cpack -G DEB` in the build folder makes the Debian package from the install rules themselves, so
# the package holds exactly what `cmake --install` puts in place; dpkg-shlibdeps names the libraries
# the programs link as its dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fragmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Fragmora developers <developers@fragmora.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://fragmora.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture puzzle game with its own level maker")
# The summary is the first line of the field; cpack indents the rest and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Fragmora shows a square board and a picture cut into fragments that lie
beside it. Drag the fragments onto the board, where they snap to whole
cells; when every tile is on its home cell the picture is whole again and
the next level follows.

The same program is the tool that makes the levels: it cuts a photo into
fragments, lets you edit them cell by cell and packs them beside the board.")

# What Debian's policy asks of every package: its copyright and its changelog, the latter compressed.
set(FRAGMORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/fragmora)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
          ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(fragmora_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
  DESTINATION ${FRAGMORA_DOC_DIR})

include(CPack)
