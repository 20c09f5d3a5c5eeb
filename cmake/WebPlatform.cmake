# The web build's platform libraries: the static libraries that scripts/web compiled with
# emscripten into FRAGMORA_WEB_PREFIX, and emscripten's own EGL, WebGL 2 and OpenAL.

set(FRAGMORA_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the web build's libraries")
if(NOT EXISTS "${FRAGMORA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "FRAGMORA_WEB_PREFIX (${FRAGMORA_WEB_PREFIX}) holds no web libraries; build with scripts/web")
endif()

# Link order: each library before the ones it uses.
set(web_libraries SDL2 turbojpeg png16 freetype sndfile vorbisenc vorbis FLAC opus ogg box2d curl crypto z)
add_library(fragmora_platform INTERFACE)
foreach(name IN LISTS web_libraries)
  target_link_libraries(fragmora_platform INTERFACE "${FRAGMORA_WEB_PREFIX}/lib/lib${name}.a")
endforeach()
# SDL 2's headers before the SDL 1 ones that emscripten's sysroot adds.
target_include_directories(fragmora_platform INTERFACE
  "${FRAGMORA_WEB_PREFIX}/include/SDL2" "${FRAGMORA_WEB_PREFIX}/include"
  "${FRAGMORA_WEB_PREFIX}/include/freetype2")
target_link_options(fragmora_platform INTERFACE -lEGL -lopenal -lidbfs.js
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${FRAGMORA_WEB_PREFIX}/include")

# The toolchain's C++ library keeps coroutines under std::experimental; web/include maps them.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_link_options(-fwasm-exceptions)

# The program as a page: the packaged assets preloaded into the virtual file system, the save
# folder in IndexedDB (web/prerun.js), the memory growing with the levels.
function(fragmora_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    # The translations' catalogues, compiled in the build folder (cmake/Translations.cmake).
    "--preload-file=${CMAKE_BINARY_DIR}/locale@/assets/locale"
    # Raw images are working files of the asset tools; the game reads none.
    "--exclude-file=*.ppm"
    "--pre-js=${CMAKE_SOURCE_DIR}/web/prerun.js"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_fragmora_page_hidden,_fragmora_photo_arriving,_fragmora_photo_buffer,_fragmora_photo_pixels,_fragmora_photo_failed,_fragmora_http_done,_fragmora_state
    -sEXPORTED_RUNTIME_METHODS=ccall)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    "${CMAKE_SOURCE_DIR}/web/prerun.js")
endfunction()
