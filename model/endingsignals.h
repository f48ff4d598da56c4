#pragma once

// The signals that end a program and that it can catch (an interrupt, a
// termination, a hang-up), set up in one place for both programs. A signal
// that was ignored when the program started, as under nohup or in a
// background job, stays ignored.
namespace endingsignals {

// A function the first such signal calls instead of ending the program; it
// runs inside the signal handler, so it may do only what is safe there.
using FirstSignal = void (*)(int signal);

// For a program's main(), before its first save: such a signal removes the
// temporary file of a save in progress and ends the program by that signal.
// With `first`, the first signal only calls it (a program with an event loop
// ends through the loop) and a second one ends the program at once, as
// without `first`. A file-size limit makes a write fail instead of ending
// the program.
void install(FirstSignal first = nullptr);

} // namespace endingsignals
