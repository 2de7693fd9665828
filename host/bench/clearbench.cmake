# Folder-clearing benchmark (not a test; run-clearbench.sh runs it): the clean-up's own
# clearing of a generated tree against cmd's rd /s /q on the same tree.
add_executable(quenloft_clearbench "${CMAKE_CURRENT_LIST_DIR}/clearbench_main.cpp")
target_link_libraries(quenloft_clearbench PRIVATE quenloft_host quenloft_warnings)
if(MINGW)
  target_link_options(quenloft_clearbench PRIVATE -municode)
endif()
