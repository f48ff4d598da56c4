#pragma once

#include <string_view>

// What erases the progress line on the screen, kept where the handler of an
// ending signal (Ctrl+C, a termination, a hang-up) can write it before the
// program ends, so that no "sampledex: compressing sound.prs... 3 s^C" is
// left on the terminal. The bytes are kept in screenerase.cpp; each system
// catches the signal its own way: screenerase_posix.cpp and
// screenerase_windows.cpp.
namespace screenerase {

// Once, after endingsignals::install(): the ending signals erase the line
// before they end the program as they would have.
void install();

// The bytes that erase the line now on the screen; empty when none is shown.
void set(std::string_view bytes);

// Those bytes, for the handlers: read without a lock or an allocation, as
// a signal handler may.
std::string_view current();

} // namespace screenerase
