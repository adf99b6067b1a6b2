# The header-only decoders of a cross build (tessaril_web_headers): Debian's
# stb, from the host's /usr/include/stb, outside the target's root (a
# directory of their own, so the host's C library never comes before the
# target's).
find_path(TESSARIL_STB_DIR stb_truetype.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(tessaril_web_headers INTERFACE)
target_include_directories(tessaril_web_headers SYSTEM INTERFACE ${TESSARIL_STB_DIR})
