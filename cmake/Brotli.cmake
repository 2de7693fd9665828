# The reference Brotli library, one version for both builds: the one Debian has installed
# here (libbrotli-dev). Natively the installed package is used as it is. Where it cannot be
# (always for the Windows build) the same version's Debian source package is fetched with
# apt's own source download into the build tree (see fetch-debian-source.sh) and compiled.
#
# Targets: brotli::dec (decoder) everywhere; brotli::enc (encoder) where it is needed
# by the build-time tools, i.e. in the native build.

if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(BROTLIDEC IMPORTED_TARGET libbrotlidec)
    pkg_check_modules(BROTLIENC IMPORTED_TARGET libbrotlienc)
  endif()
endif()

# QUENLOFT_BROTLI_VERSION: the library's own version ("1.0.9"), which the tests hold the
# linked decoder to.
if(BROTLIDEC_FOUND AND BROTLIENC_FOUND)
  set(QUENLOFT_BROTLI_VERSION "${BROTLIDEC_VERSION}")
  add_library(brotli::dec ALIAS PkgConfig::BROTLIDEC)
  add_library(brotli::enc ALIAS PkgConfig::BROTLIENC)
  return()
endif()

# The source package version behind the installed library (a binary rebuild's "+bN" is not
# part of it).
execute_process(COMMAND dpkg-query -W "-f=\${source:Version}" libbrotli-dev
                OUTPUT_VARIABLE _installed RESULT_VARIABLE _rc ERROR_QUIET)
if(NOT _rc EQUAL 0 OR _installed STREQUAL "")
  message(FATAL_ERROR "libbrotli-dev is not installed: its version is the one both builds use (scripts/setup-debian.sh)")
endif()
set(QUENLOFT_BROTLI_DEBIAN_VERSION "${_installed}")
string(REGEX REPLACE "^[0-9]+:" "" QUENLOFT_BROTLI_VERSION "${_installed}")
string(REGEX REPLACE "-[^-]*$" "" QUENLOFT_BROTLI_VERSION "${QUENLOFT_BROTLI_VERSION}")

set(_deps "${CMAKE_BINARY_DIR}/_deps/brotli")
set(_src "${_deps}/src")
set(_stamp "${_src}/.debian-source")
set(_wanted "brotli ${QUENLOFT_BROTLI_DEBIAN_VERSION}")
set(_have "")
if(EXISTS "${_stamp}")
  file(STRINGS "${_stamp}" _have LIMIT_COUNT 1)
endif()
if(NOT _have STREQUAL _wanted)
  message(STATUS "Brotli: fetching Debian's source package ${_wanted}")
  execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/fetch-debian-source.sh" "${_deps}/apt" brotli
                          "${QUENLOFT_BROTLI_DEBIAN_VERSION}" "${_src}"
                  RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Brotli: Debian's source package ${_wanted} could not be fetched")
  endif()
endif()

set(_c "${_src}/c")
file(GLOB _common "${_c}/common/*.c")
file(GLOB _dec "${_c}/dec/*.c")
file(GLOB _enc "${_c}/enc/*.c")
if(NOT _common OR NOT _dec OR NOT _enc)
  message(FATAL_ERROR "Brotli: ${_src} does not hold the library's sources")
endif()

# The library's own licence, shipped with the program that links the decoder.
set(QUENLOFT_BROTLI_LICENSE "${_src}/LICENSE")

add_library(brotli_common STATIC ${_common})
target_include_directories(brotli_common SYSTEM PUBLIC "${_c}/include")
set_target_properties(brotli_common PROPERTIES POSITION_INDEPENDENT_CODE ON C_STANDARD 99)
add_library(brotli_dec STATIC ${_dec})
target_link_libraries(brotli_dec PUBLIC brotli_common)
set_target_properties(brotli_dec PROPERTIES C_STANDARD 99)
add_library(brotli::dec ALIAS brotli_dec)
add_library(brotli_enc STATIC EXCLUDE_FROM_ALL ${_enc})
target_link_libraries(brotli_enc PUBLIC brotli_common)
set_target_properties(brotli_enc PROPERTIES C_STANDARD 99)
add_library(brotli::enc ALIAS brotli_enc)
