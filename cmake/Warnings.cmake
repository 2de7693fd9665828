# Warnings every target of the project builds with, in each compiler's own words.
add_library(quenloft_warnings INTERFACE)
if(MSVC)
  target_compile_options(quenloft_warnings INTERFACE /W4 /permissive-)
else()
  target_compile_options(quenloft_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
endif()
