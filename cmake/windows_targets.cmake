# The Windows build's own libraries and programs, after the portable ones.

# Inflate and CRC-32 from mingw's zlib (the desktop's words in every
# message), Vorbis and screenshots from the header-only decoders.
add_library(tessaril_codec STATIC platform/native/codec_zlib.cpp platform/web/codec_vorbis.cpp
                                  platform/vorbis_headers.cpp)
target_include_directories(tessaril_codec PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tessaril_codec PRIVATE ZLIB::ZLIB tessaril_web_headers)
target_compile_definitions(tessaril_codec PRIVATE TESSARIL_CRC_FROM_ZLIB)
add_library(tessaril_png STATIC platform/web/codec_png.cpp)
target_link_libraries(tessaril_png PUBLIC tessaril_platform PRIVATE tessaril_web_headers)
add_library(tessaril_mixer STATIC platform/audio_mixer.cpp)
target_link_libraries(tessaril_mixer PUBLIC tessaril_platform)
add_library(tessaril_loudness STATIC tools/loudness/loudness.cpp)
target_include_directories(tessaril_loudness PUBLIC ${CMAKE_SOURCE_DIR})

# Every program takes UTF-8 for its file names, arguments included (the
# manifest's active code page), whatever the system's code page.
set(TESSARIL_WINDOWS_RESOURCES ${CMAKE_SOURCE_DIR}/platform/win32/program.rc)
target_sources(tessaril-sim PRIVATE ${TESSARIL_WINDOWS_RESOURCES})

# The window, the sound and the keys (platform/win32/), and the game on them.
add_library(tessaril_win32 STATIC platform/win32/win32_backend.cpp platform/win32/win32_audio.cpp
                                  platform/win32/win32_desktop.cpp platform/win32/win32_pads.cpp)
target_link_libraries(tessaril_win32 PUBLIC tessaril_platform tessaril_text tessaril_mixer
                                     PRIVATE user32 gdi32 winmm ole32)
# The game's icon, from the native build's paintings.
set(TESSARIL_ICON_PICTURES
  ${TESSARIL_NATIVE_BUILD_DIR}/icons/48x48/apps/${TESSARIL_APP_ID}.png
  ${TESSARIL_NATIVE_BUILD_DIR}/icons/256x256/apps/${TESSARIL_APP_ID}.png)
set(TESSARIL_ICON_FILE ${CMAKE_BINARY_DIR}/tessaril.ico)
add_custom_command(OUTPUT ${TESSARIL_ICON_FILE}
  COMMAND bash ${CMAKE_SOURCE_DIR}/platform/win32/make_icon.sh ${TESSARIL_ICON_FILE} ${TESSARIL_ICON_PICTURES}
  DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/make_icon.sh ${TESSARIL_ICON_PICTURES} VERBATIM)
configure_file(platform/win32/game.rc.in ${CMAKE_BINARY_DIR}/game.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/game.rc PROPERTIES OBJECT_DEPENDS ${TESSARIL_ICON_FILE})
# A window program: no console of its own when started from the desktop.
add_executable(tessaril WIN32 game/main/main.cpp ${CMAKE_BINARY_DIR}/game.rc)
target_link_libraries(tessaril PRIVATE tessaril_game tessaril_win32)

if(TESSARIL_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
