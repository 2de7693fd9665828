# The folder a Windows user runs the program from, and its zip: `cmake --install` lays out
# quenloft.exe, Microsoft's WebView2Loader.dll beside it, and in licenses/ the notices of what
# the two carry; the `package` target (CPack) zips that folder as
# quenloft-<version>-win64.zip in package/ of the build tree. scripts/check-release.sh
# checks the zip.
#
# Every file comes from the build or from the packages it was made from, none from the
# repository:
# - brotli.txt: the decoder is compiled in, from Debian's source package (cmake/Brotli.cmake).
# - nlohmann-json.txt: the JSON library is compiled in (header-only), its notice from the
#   Debian package that installed it.
# - WebView2Loader.txt: the loader ships as it is, under the NuGet package's licence.
# - mingw-w64-runtime.txt: -static links MinGW-w64's C runtime start-up and helpers
#   (libmingw32, libmingwex) and winpthreads, under whose MIT, BSD and ZPL terms a binary
#   carries their notices: the Debian package's copyright, which lists them.
# GCC's own libgcc and libstdc++ are linked too, under the GCC Runtime Library Exception,
# which lets a program compiled by GCC carry them on terms of its choice without a notice.
#
# Included by the top-level CMakeLists.txt for the Windows tree, after the program's target.
include_guard(GLOBAL)

# The copyright file of the Debian package that installed `file` (its licence texts), or "".
function(_quenloft_debian_copyright out file)
  set(${out} "" PARENT_SCOPE)
  if(NOT EXISTS "${file}")
    return()
  endif()
  file(REAL_PATH "${file}" _file)
  execute_process(COMMAND dpkg-query -S "${_file}" OUTPUT_VARIABLE _owner RESULT_VARIABLE _rc ERROR_QUIET)
  # "package[:architecture]: path"
  if(_rc EQUAL 0 AND _owner MATCHES "^([^:, ]+)")
    set(_copyright "/usr/share/doc/${CMAKE_MATCH_1}/copyright")
    if(EXISTS "${_copyright}")
      set(${out} "${_copyright}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

if(NOT QUENLOFT_JSON_LICENSE AND QUENLOFT_JSON_INCLUDE_DIR)
  _quenloft_debian_copyright(_json_copyright "${QUENLOFT_JSON_INCLUDE_DIR}/nlohmann/json.hpp")
  set(QUENLOFT_JSON_LICENSE "${_json_copyright}" CACHE FILEPATH "The JSON library's licence, shipped with the program" FORCE)
endif()
# Each licence as its name in licenses/ and the variable that holds its file.
set(_licenses brotli QUENLOFT_BROTLI_LICENSE nlohmann-json QUENLOFT_JSON_LICENSE
    WebView2Loader QUENLOFT_WEBVIEW2_LICENSE)
if(MINGW)
  if(NOT QUENLOFT_MINGW_RUNTIME_LICENSE)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libwinpthread.a
                    OUTPUT_VARIABLE _winpthread OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    _quenloft_debian_copyright(_runtime_copyright "${_winpthread}")
    set(QUENLOFT_MINGW_RUNTIME_LICENSE "${_runtime_copyright}" CACHE FILEPATH
        "The licences of MinGW-w64's runtime and winpthreads, shipped with the program" FORCE)
  endif()
  list(APPEND _licenses mingw-w64-runtime QUENLOFT_MINGW_RUNTIME_LICENSE)
endif()

install(TARGETS quenloft RUNTIME DESTINATION .)
install(FILES "${QUENLOFT_WEBVIEW2_LOADER_DLL}" DESTINATION .)
# A licence that was not found stops the install, not the build: the program can still be
# built and tested, but it is never laid out for a user without its notices.
while(_licenses)
  list(POP_FRONT _licenses _name _variable)
  set(_file "${${_variable}}")
  if(_file AND EXISTS "${_file}")
    install(FILES "${_file}" DESTINATION licenses RENAME "${_name}.txt")
  else()
    install(CODE "message(FATAL_ERROR \"The licence for licenses/${_name}.txt was not found ('${_file}'); set ${_variable}\")")
  endif()
endwhile()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quenloft)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "quenloft-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
# The files go into the zip as they were built: the exe is already stripped, and its
# symbols (quenloft.exe.debug) stay behind.
set(CPACK_STRIP_FILES OFF)
set(CPACK_VERBATIM_VARIABLES ON)
# include(CPack) makes a package_source target too: should anyone run it, the build tree,
# the clone's history and the npm packages stay out.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\.git/" "/node_modules/")
include(CPack)
