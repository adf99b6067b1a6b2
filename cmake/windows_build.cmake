# The settings of the Windows build (scripts/windows.sh: mingw-w64, tests
# under wine). No SDL, Cairo or libvorbis there: the codecs and text are the
# header-only ones of platform/web/ plus mingw's zlib, the window, sound and
# pads are platform/win32/'s, and the data are the desktop build's.

# One exe with nothing beside it: the C and C++ runtimes and zlib linked in.
add_link_options(-static)
# Sections aligned in the file as in memory: wine then maps the image from
# the file, sharing its pages, instead of reading a private copy in.
add_link_options(-Wl,--file-alignment=4096,--section-alignment=4096)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
# -O2, as the native build's: GCC 12 at -O3 warns falsely on string
# concatenation (-Wrestrict), which -Werror would make fatal. The compositing
# files get their -O3 in CMakeLists.txt, as natively.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

set(TESSARIL_PREBUILT_DATA "${CMAKE_SOURCE_DIR}/build/data" CACHE PATH
    "Use the data files in this directory instead of generating them")
set(TESSARIL_BENCH OFF CACHE BOOL "" FORCE)
# The native build whose data, icons and test fixtures this build takes.
set(TESSARIL_NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "The native build whose data, icons and fixture streams the Windows build takes")

include(cmake/header_only_codecs.cmake)
