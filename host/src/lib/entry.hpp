#pragma once
// The process's entry: runs the program inside the guard that turns a fatal start-up
// failure into exit code 101.

#include <optional>

#include "appshell/fatal.hpp"
#include "lib/run_app.hpp"

namespace quenloft {

inline constexpr int kFatalExitCode = appshell::kFatalExitCode;

int c_main(int argc, char** argv);

// c_main's steps around `body` (quenloft::main for the program): the start-up benchmark's
// build gives a body of its own, so that it measures the same entry.
int run_entry(std::optional<FatalStartup> (*body)());

// c_main's first step: from then on a DLL loaded by name comes from System32 only.
void narrow_dll_search();

// Calls run_app and nothing else; returns only with a fatal failure.
std::optional<FatalStartup> main();

// Writes the report to standard error and gives the exit code for it.
int report_fatal(const FatalStartup& failure);

}  // namespace quenloft
