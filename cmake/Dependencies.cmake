# Third-party code, all from the registries these machines reach; none of it is copied
# into the repository.

# GoogleTest: Debian ships its sources, built here with whichever toolchain this tree uses.
if(BUILD_TESTING)
  set(QUENLOFT_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources")
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${QUENLOFT_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)
endif()

# nlohmann json is header-only. The cross build must not see all of /usr/include, so the
# library's own folder is linked into an include folder of the build tree's.
set(QUENLOFT_JSON_HEADERS "/usr/include/nlohmann" CACHE PATH "nlohmann json's header folder")
if(NOT EXISTS "${QUENLOFT_JSON_HEADERS}/json.hpp")
  message(FATAL_ERROR "nlohmann json not found in ${QUENLOFT_JSON_HEADERS} (Debian: nlohmann-json3-dev)")
endif()
set(_json_include "${CMAKE_BINARY_DIR}/_deps/json-include")
file(MAKE_DIRECTORY "${_json_include}")
file(CREATE_LINK "${QUENLOFT_JSON_HEADERS}" "${_json_include}/nlohmann" SYMBOLIC RESULT _json_link)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${_json_include}")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

include(Brotli)

# The WebView2 SDK, for the Windows build only.
if(QUENLOFT_WINDOWS)
  include(WebView2Sdk)
endif()
