# quenloft_add_test(<source> PREFIX <name> LIBS <libs...> [DESKTOP])
# One GoogleTest executable per test source, registered as one CTest test. In the Windows
# tree CTest starts it through the Wine emulator (see wine-run.sh). DESKTOP marks a test that
# uses the shared desktop (the keyboard focus, the foreground window, the notification area):
# such tests run one at a time, since they would take those from each other.
include_guard(GLOBAL)
function(quenloft_add_test src)
  cmake_parse_arguments(T "DESKTOP" "PREFIX" "LIBS" ${ARGN})
  get_filename_component(_name "${src}" NAME_WE)
  set(_target "${T_PREFIX}_${_name}")
  add_executable(${_target} "${src}")
  target_link_libraries(${_target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main quenloft_warnings)
  # Helpers shared by the tests ("support/...").
  target_include_directories(${_target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  add_test(NAME ${_target} COMMAND ${_target})
  # GoogleTest ends a skipped test with success; without this CTest would count it as passed.
  set_tests_properties(${_target} PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  if(T_DESKTOP)
    set_tests_properties(${_target} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()
