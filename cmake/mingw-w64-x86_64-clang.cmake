# Cross build for 64-bit Windows with clang, over the same MinGW-w64 headers, libraries and
# posix-flavoured libstdc++ that the GCC build uses, so that code only one compiler accepts
# shows. Debian's clang does not find that libstdc++ by itself: its folder is named
# "<version>-posix", which the driver's search for a GCC installation does not take for a
# version, so the folder is asked of the GCC driver and handed to clang.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
find_program(QUENLOFT_CLANG NAMES clang-14 clang REQUIRED)
find_program(QUENLOFT_CLANGXX NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER "${QUENLOFT_CLANG}")
set(CMAKE_CXX_COMPILER "${QUENLOFT_CLANGXX}")
set(CMAKE_C_COMPILER_TARGET ${_triple})
set(CMAKE_CXX_COMPILER_TARGET ${_triple})
set(CMAKE_RC_COMPILER ${_triple}-windres)
# The GNU binutils of the cross toolchain, not whatever the host's names find.
set(CMAKE_AR ${_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${_triple}-objcopy CACHE FILEPATH "")

execute_process(COMMAND ${_triple}-gcc-posix -print-libgcc-file-name
                OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0 OR NOT EXISTS "${_libgcc}")
  message(FATAL_ERROR "${_triple}-gcc-posix not found (Debian: g++-mingw-w64-x86-64-posix)")
endif()
get_filename_component(_gcc_dir "${_libgcc}" DIRECTORY)
set(_cxx "${_gcc_dir}/include/c++")
string(CONCAT CMAKE_CXX_FLAGS_INIT "-femulated-tls -stdlib++-isystem ${_cxx} -stdlib++-isystem ${_cxx}/${_triple} "
              "-stdlib++-isystem ${_cxx}/backward")
# -B finds GCC's start and end objects, -L its libraries; GCC's posix driver links
# winpthreads by itself, clang's on -pthread.
# The DLLs choose their runtime linkage themselves, as in the GCC build.
set(_gcc_link "-B${_gcc_dir} -L${_gcc_dir} -pthread")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_gcc_link} -static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_gcc_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_gcc_link}")

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
