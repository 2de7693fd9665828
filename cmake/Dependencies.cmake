# Third-party code, all from the registries these machines reach; none of it is copied
# into the repository.

# GoogleTest through CMake's own module, which takes an installed package config first.
# A cross build finds no package built for its target, so there it builds the sources that
# the distribution ships (Debian: googletest) with this tree's toolchain.
if(BUILD_TESTING)
  find_package(GTest QUIET)
  if(NOT TARGET GTest::gmock)
    find_path(QUENLOFT_GTEST_SOURCE_DIR NAMES googletest/include/gtest/gtest.h googlemock/include/gmock/gmock.h
              PATHS /usr/src/googletest NO_CMAKE_FIND_ROOT_PATH DOC "GoogleTest sources")
    if(NOT QUENLOFT_GTEST_SOURCE_DIR)
      message(FATAL_ERROR "GoogleTest found neither as a package nor as sources (Debian: googletest); "
                          "set QUENLOFT_GTEST_SOURCE_DIR to its source folder")
    endif()
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory("${QUENLOFT_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)
  endif()
endif()

# nlohmann json through its own package config. The cross build finds none for its target,
# and must not see all of the build machine's include folder either, so there the
# library's own folder is linked into an include folder of the build tree's.
find_package(nlohmann_json 3 CONFIG QUIET)
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_path(QUENLOFT_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH DOC "Folder that holds nlohmann/json.hpp")
  if(NOT QUENLOFT_JSON_INCLUDE_DIR)
    message(FATAL_ERROR "nlohmann json not found (Debian: nlohmann-json3-dev); set QUENLOFT_JSON_INCLUDE_DIR")
  endif()
  set(_json_include "${CMAKE_BINARY_DIR}/_deps/json-include")
  file(MAKE_DIRECTORY "${_json_include}")
  file(CREATE_LINK "${QUENLOFT_JSON_INCLUDE_DIR}/nlohmann" "${_json_include}/nlohmann" SYMBOLIC RESULT _json_link)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE "${_json_include}")
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
endif()

include(Brotli)

# The WebView2 SDK, for the Windows build only.
if(QUENLOFT_WINDOWS)
  include(WebView2Sdk)
endif()
