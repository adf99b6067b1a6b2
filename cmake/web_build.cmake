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

include(cmake/header_only_codecs.cmake)

# Programs that node runs: on the real file system, with room to grow,
# compiled at once instead of fetched (node's fetch cannot read a file), and
# exiting with main's status.
set(TESSARIL_NODE_LINK_OPTIONS
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0)
