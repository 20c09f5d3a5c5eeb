# The texts in the player's language: po/<language>.po compiled by msgfmt into
# locale/<language>/LC_MESSAGES/fragmora.mo in the build folder, which the game reads from beside
# itself, the install puts under share/fragmora/locale/ and the page preloads as /assets/locale.
# `fragmora_pot` extracts the template po/fragmora.pot from the sources, the desktop entry and the
# metainfo (xgettext; Tr and TrLater mark the game's texts).
find_program(MSGFMT msgfmt REQUIRED)
find_program(XGETTEXT xgettext)
find_program(MSGCAT msgcat)
file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS FRAGMORA_LANGUAGES REGEX "^[a-zA-Z_]+$")
set(FRAGMORA_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(catalogues)
foreach(language IN LISTS FRAGMORA_LANGUAGES)
  set(mo ${FRAGMORA_LOCALE_DIR}/${language}/LC_MESSAGES/fragmora.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FRAGMORA_LOCALE_DIR}/${language}/LC_MESSAGES
    COMMAND ${MSGFMT} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${language}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${language}.po VERBATIM)
  list(APPEND catalogues ${mo})
endforeach()
add_custom_target(fragmora_translations ALL DEPENDS ${catalogues})
add_dependencies(fragmora fragmora_translations)

if(XGETTEXT AND MSGCAT)
  file(GLOB_RECURSE FRAGMORA_TEXT_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/*.h ${CMAKE_SOURCE_DIR}/shell/*.cpp
    ${CMAKE_SOURCE_DIR}/playground/*.cpp ${CMAKE_SOURCE_DIR}/authoring/*.cpp
    # The difficulty steps of a puzzle of the player's own photo.
    ${CMAKE_SOURCE_DIR}/levels/PuzzleDifficulty.cpp
    # The messages on players' photos, made where the photos are decoded.
    ${CMAKE_SOURCE_DIR}/engine/render/PhotoDecoder.cpp)
  set(pot ${CMAKE_BINARY_DIR}/po/fragmora.pot)
  add_custom_command(OUTPUT ${pot}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
    COMMAND ${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=Tr --keyword=TrLater --keyword=TrFill:1 --omit-header
            --no-location --sort-output -o ${CMAKE_BINARY_DIR}/po/game.pot ${FRAGMORA_TEXT_SOURCES}
    COMMAND ${XGETTEXT} --omit-header --no-location --sort-output -o ${CMAKE_BINARY_DIR}/po/desktop.pot
            ${CMAKE_SOURCE_DIR}/packaging/org.fragmora.Fragmora.desktop
            ${CMAKE_SOURCE_DIR}/packaging/org.fragmora.Fragmora.metainfo.xml
    COMMAND ${MSGCAT} --sort-output -o ${pot} ${CMAKE_BINARY_DIR}/po/game.pot ${CMAKE_BINARY_DIR}/po/desktop.pot
    DEPENDS ${FRAGMORA_TEXT_SOURCES} ${CMAKE_SOURCE_DIR}/packaging/org.fragmora.Fragmora.desktop
            ${CMAKE_SOURCE_DIR}/packaging/org.fragmora.Fragmora.metainfo.xml VERBATIM)
  add_custom_target(fragmora_pot ALL DEPENDS ${pot})
endif()
