#pragma once
// Marks the end of one step of start-up, so that a measurement can say where start-up time
// goes. A link-time seam: the shell's library holds an empty definition
// (src/core/startup_step_unrecorded.cpp, alone in its file), which is all a program gets. The
// start-up benchmark's own build defines this function in one of its own object files; the
// linker takes that one and never pulls the library's. Nothing is set at run time, and the
// shipped program's marks are calls that return at once.
//
// `step` names what has just finished and is a string literal: a recording keeps the pointer.
// Marks come from the main thread, and from the description thread while the main thread
// waits for it, never from two threads at once. A window made later marks its steps again;
// the benchmark has ended by then.

namespace appshell {

void startup_step_done(const char* step) noexcept;

}  // namespace appshell
