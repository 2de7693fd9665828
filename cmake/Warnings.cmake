# Warnings every target of the project builds with.
add_library(quenloft_warnings INTERFACE)
target_compile_options(quenloft_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
