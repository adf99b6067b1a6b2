# The settings of the WebAssembly build (emcmake cmake -S . -B build-web).
# Emscripten's ports download their sources, so none is used: the decoders
# are Debian's header-only stb and Boost.

# The game reports bad data with exceptions, which emscripten leaves off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# WebAssembly SIMD, which every current browser runs, lets the compiler
# vectorise the compositing loops as it does on x86-64; with emscripten's SSE2
# headers the compositing takes the same SSE2 path as the desktop, so the
# pictures come out the same. Measured on the level frame in node
# (bench/web-vs-native.sh): 2.0x native without either, 1.2x with SIMD, 1.1x
# with both.
add_compile_options(-msimd128 -msse2)

# No data generators here: the desktop build's data are used.
set(TESSARIL_PREBUILT_DATA "${CMAKE_SOURCE_DIR}/build/data" CACHE PATH
    "Use the data files in this directory instead of generating them")
set(TESSARIL_TESTS OFF CACHE BOOL "" FORCE)
set(TESSARIL_BENCH OFF CACHE BOOL "" FORCE)

# stb's headers live in a directory of their own. Boost's sit in /usr/include
# beside the host's C library, which must not come before emscripten's: a
# directory holding only a link to Boost stands in for it.
find_path(TESSARIL_STB_DIR stb_truetype.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(TESSARIL_BOOST_DIR boost/crc.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TESSARIL_BOOST_LINK_DIR "${CMAKE_BINARY_DIR}/boost-include")
if(NOT EXISTS "${TESSARIL_BOOST_LINK_DIR}/boost")
  file(MAKE_DIRECTORY "${TESSARIL_BOOST_LINK_DIR}")
  file(CREATE_LINK "${TESSARIL_BOOST_DIR}/boost" "${TESSARIL_BOOST_LINK_DIR}/boost" SYMBOLIC)
endif()
add_library(tessaril_web_headers INTERFACE)
target_include_directories(tessaril_web_headers SYSTEM INTERFACE ${TESSARIL_STB_DIR}
                                                                  ${TESSARIL_BOOST_LINK_DIR})

# Programs that node runs: on the real file system, with room to grow,
# compiled at once instead of fetched (node's fetch cannot read a file), and
# exiting with main's status.
set(TESSARIL_NODE_LINK_OPTIONS
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0)
