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

if(TESSARIL_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
