# quenloft_add_test(<source> PREFIX <name> LIBS <libs...> [DESKTOP])
# One GoogleTest executable per test source, registered as one CTest test named
# <PREFIX>_<file name>, the prefix once (overlay's overlay_window_test.cpp is
# overlay_window_test). In the Windows tree CTest starts it through the Wine emulator (see
# wine-run.sh). DESKTOP marks a test that uses the shared desktop (the keyboard focus, the
# foreground window, the notification area): such tests run one at a time, since they would
# take those from each other.
include_guard(GLOBAL)
function(quenloft_add_test src)
  cmake_parse_arguments(T "DESKTOP" "PREFIX" "LIBS" ${ARGN})
  get_filename_component(_name "${src}" NAME_WE)
  if(_name MATCHES "^${T_PREFIX}_")
    set(_target "${_name}")
  else()
    set(_target "${T_PREFIX}_${_name}")
  endif()
  add_executable(${_target} "${src}")
  target_link_libraries(${_target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main quenloft_warnings)
  # Helpers shared by the tests ("support/...").
  target_include_directories(${_target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  add_test(NAME ${_target} COMMAND ${_target})
  set_tests_properties(${_target} PROPERTIES TIMEOUT 300)
  if(T_DESKTOP)
    set_tests_properties(${_target} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()

# quenloft_test_case_may_skip(<target> <Suite.Case>)
# A test case that calls GTEST_SKIP() where this machine lacks what it needs runs as a CTest
# test of its own, which CTest reports as skipped; the program's other cases stay in its own
# test, so a skip never hides their passes or failures. Its name is <target>.<Suite.Case>.
function(quenloft_test_case_may_skip target case)
  set_property(TARGET ${target} APPEND PROPERTY QUENLOFT_SEPARATE_CASES "${case}")
  get_target_property(_cases ${target} QUENLOFT_SEPARATE_CASES)
  list(JOIN _cases ":" _filter)
  set_property(TEST ${target} PROPERTY ENVIRONMENT_MODIFICATION "GTEST_FILTER=set:-${_filter}")

  add_test(NAME ${target}.${case} COMMAND ${target} "--gtest_filter=${case}")
  get_test_property(${target} RESOURCE_LOCK _lock)
  set_tests_properties(${target}.${case} PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  if(_lock)
    set_tests_properties(${target}.${case} PROPERTIES RESOURCE_LOCK "${_lock}")
  endif()
endfunction()
