# The maintenance commands call into the compositor (cloaked windows), the shell (recycle
# bin, elevated launch) and the process-status functions (working sets).
target_link_libraries(quenloft_host PUBLIC dwmapi shell32 psapi)
