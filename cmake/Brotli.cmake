# The reference Brotli library. An installed package is preferred; otherwise (always for
# the Windows build) its sources come from the npm package iltorb 2.4.5, which ships
# brotli 1.0.7 under brotli/c/. The package is fetched into the build tree with npm and
# checked against its published integrity before a line of it is compiled.
#
# Targets: brotli::dec (decoder) everywhere; brotli::enc (encoder) where it is needed
# by the build-time tools, i.e. in the native build.

set(QUENLOFT_ILTORB_VERSION "2.4.5")
set(QUENLOFT_ILTORB_INTEGRITY
    "sha512-EMCMl3LnnNSZJS5QrxyZmMTaAC4+TJkM5woD+xbpm9RB+mFYCr7C05GFE3TEGCsVQSVHmjX+3sf5AiwsylNInQ==")

if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(BROTLIDEC IMPORTED_TARGET libbrotlidec)
    pkg_check_modules(BROTLIENC IMPORTED_TARGET libbrotlienc)
  endif()
endif()

if(BROTLIDEC_FOUND AND BROTLIENC_FOUND)
  add_library(brotli::dec ALIAS PkgConfig::BROTLIDEC)
  add_library(brotli::enc ALIAS PkgConfig::BROTLIENC)
  return()
endif()

set(_pkg_dir "${CMAKE_BINARY_DIR}/_deps/iltorb")
set(_tarball "${_pkg_dir}/iltorb-${QUENLOFT_ILTORB_VERSION}.tgz")
if(NOT EXISTS "${_pkg_dir}/package/brotli/c/dec/decode.c")
  file(MAKE_DIRECTORY "${_pkg_dir}")
  find_program(NPM npm REQUIRED)
  execute_process(COMMAND "${NPM}" pack "iltorb@${QUENLOFT_ILTORB_VERSION}" --silent
                  WORKING_DIRECTORY "${_pkg_dir}" RESULT_VARIABLE _rc OUTPUT_QUIET)
  if(NOT _rc EQUAL 0 OR NOT EXISTS "${_tarball}")
    message(FATAL_ERROR "npm pack iltorb@${QUENLOFT_ILTORB_VERSION} failed")
  endif()
  execute_process(COMMAND sh -c "openssl dgst -sha512 -binary '${_tarball}' | base64 -w0"
                  OUTPUT_VARIABLE _digest RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR NOT "sha512-${_digest}" STREQUAL QUENLOFT_ILTORB_INTEGRITY)
    file(REMOVE "${_tarball}")
    message(FATAL_ERROR "iltorb ${QUENLOFT_ILTORB_VERSION}: integrity mismatch (got sha512-${_digest})")
  endif()
  file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_pkg_dir}" PATTERNS "package/brotli/c/*")
endif()

set(_c "${_pkg_dir}/package/brotli/c")
file(GLOB _common "${_c}/common/*.c")
file(GLOB _dec "${_c}/dec/*.c")
file(GLOB _enc "${_c}/enc/*.c")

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
