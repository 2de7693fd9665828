/*
 * Process entry; all work is handed to quenloft::c_main.
 */
#include "lib/entry.hpp"

int main(int argc, char** argv) { return quenloft::c_main(argc, argv); }
