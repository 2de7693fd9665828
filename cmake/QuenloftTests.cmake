# quenloft_add_test(<source> PREFIX <name> LIBS <libs...>)
# One GoogleTest executable per test source, registered as one CTest test. In the Windows
# tree CTest starts it through the Wine emulator (see wine-run.sh).
include_guard(GLOBAL)
function(quenloft_add_test src)
  cmake_parse_arguments(T "" "PREFIX" "LIBS" ${ARGN})
  get_filename_component(_name "${src}" NAME_WE)
  set(_target "${T_PREFIX}_${_name}")
  add_executable(${_target} "${src}")
  target_link_libraries(${_target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main quenloft_warnings)
  add_test(NAME ${_target} COMMAND ${_target})
  set_tests_properties(${_target} PROPERTIES TIMEOUT 300)
endfunction()
