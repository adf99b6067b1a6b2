# The header-only decoders of a cross build (tessaril_web_headers): Debian's
# stb and Boost, from the host's /usr/include, outside the target's root.
# stb's headers live in a directory of their own. Boost's sit in /usr/include
# beside the host's C library, which must not come before the target's: a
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
