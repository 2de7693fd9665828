# quenloft_add_test(<source> PREFIX <name> LIBS <libs...> [DESKTOP])
# One GoogleTest executable per test source, registered as one CTest test. In the Windows
# tree CTest starts it through the Wine emulator (see wine-run.sh). DESKTOP marks a test that
# uses the shared desktop (the keyboard focus, the foreground window, the notification area):
# such tests run one at a time, since they would take those from each other.
# A source whose cases can skip themselves (GTEST_SKIP) is registered case by case instead,
# each one reported as skipped when it skipped: one CTest test for the whole executable
# could only show all of it as passed, hiding the skip, or all of it as skipped, hiding the
# rest (and CTest's skip pattern outranks a failure).
include_guard(GLOBAL)
include(GoogleTest)
function(quenloft_add_test src)
  cmake_parse_arguments(T "DESKTOP" "PREFIX" "LIBS" ${ARGN})
  get_filename_component(_name "${src}" NAME_WE)
  set(_target "${T_PREFIX}_${_name}")
  add_executable(${_target} "${src}")
  target_link_libraries(${_target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main quenloft_warnings)
  # Helpers shared by the tests ("support/...").
  target_include_directories(${_target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  file(READ "${src}" _text)
  if(_text MATCHES "GTEST_SKIP")
    gtest_add_tests(TARGET ${_target} SOURCES "${src}" TEST_PREFIX "${_target}." TEST_LIST _cases)
    set_tests_properties(${_cases} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  else()
    add_test(NAME ${_target} COMMAND ${_target})
    set(_cases ${_target})
  endif()
  set_tests_properties(${_cases} PROPERTIES TIMEOUT 300)
  if(T_DESKTOP)
    set_tests_properties(${_cases} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()
