# Start-up benchmark (not a test; run-startbench.sh runs it): the program's real start-up up
# to the end of its set-up step, and a bare Win32 tray program to measure it against.
add_executable(quenloft_startbench WIN32
  "${CMAKE_CURRENT_LIST_DIR}/startbench_main.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/exit_after_ready_runtime.cpp"
  # Its own definition of the shell's start-up mark, which records the steps.
  "${CMAKE_CURRENT_LIST_DIR}/startup_step_recorded.cpp"
  # The program's resources too: its manifest takes part in start-up.
  "${CMAKE_CURRENT_SOURCE_DIR}/resources/quenloft.rc")
target_link_libraries(quenloft_startbench PRIVATE quenloft_host appshell_win32 quenloft_warnings)
quenloft_ship_executable(quenloft_startbench)

add_executable(bare_tray_start WIN32 "${CMAKE_CURRENT_LIST_DIR}/bare_tray_main.cpp")
target_link_libraries(bare_tray_start PRIVATE shell32 quenloft_warnings)
