# How the shipped program is compiled and linked: only the code it reaches, small code for a
# program that waits nearly all of its life, and its symbols in a file of their own beside it
# rather than in the exe every user downloads and every start maps.
#
# Included by the top-level CMakeLists.txt for the Windows tree. The libraries the program
# links are compiled for it once every target is known; the program and the start-up
# benchmark (so that it starts what ships) call quenloft_ship_executable().

set(QUENLOFT_SHIPPED_LIBRARIES appshell_core appshell_win32 quenloft_host brotli_common brotli_dec)
function(_quenloft_apply_shipping)
  foreach(_lib IN LISTS QUENLOFT_SHIPPED_LIBRARIES)
    if(NOT TARGET ${_lib})
      continue()
    endif()
    if(MSVC)
      # One section per function and per datum, for /OPT:REF to drop what nothing reaches.
      target_compile_options(${_lib} PRIVATE /Gy /Gw $<$<CONFIG:Release,MinSizeRel>:/O1>)
    else()
      target_compile_options(${_lib} PRIVATE -ffunction-sections -fdata-sections $<$<CONFIG:Release,MinSizeRel>:-Os>)
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _quenloft_apply_shipping)

# For an executable that ships, or that measures what ships; called in the folder that makes it.
function(quenloft_ship_executable exe)
  if(MSVC)
    # The symbols already go to the program's .pdb. 0x800 (LOAD_LIBRARY_SEARCH_SYSTEM32): the
    # DLLs the exe imports, and theirs, are looked for in System32 only, never beside the exe.
    # MinGW's linker has no such flag; there only KnownDLLs are imported (check_shipped_exe.sh).
    target_link_options(${exe} PRIVATE /OPT:REF /OPT:ICF /DEPENDENTLOADFLAG:0x800)
    return()
  endif()
  target_link_options(${exe} PRIVATE -Wl,--gc-sections)
  if(CMAKE_OBJCOPY)
    # The debugger finds the symbols through the link the exe keeps to their file.
    add_custom_command(TARGET ${exe} POST_BUILD
      COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE_NAME:${exe}>" "$<TARGET_FILE_NAME:${exe}>.debug"
      COMMAND "${CMAKE_OBJCOPY}" --strip-all "--add-gnu-debuglink=$<TARGET_FILE_NAME:${exe}>.debug"
              "$<TARGET_FILE_NAME:${exe}>"
      WORKING_DIRECTORY "$<TARGET_FILE_DIR:${exe}>"
      VERBATIM)
  endif()
endfunction()
