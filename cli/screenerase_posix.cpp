#include "screenerase.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>

#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(endingSignals)];

// Room for the spaces that erase a line on the widest terminal.
char erasing[4096];
std::atomic<std::size_t> erasingLength{0};

// Erases the line, then hands the signal on to the action it had before
// (the one that removes a save's temporary file and ends the program).
extern "C" void eraseThenEnd(int signal)
{
    if (const std::size_t length = erasingLength.load()) [[maybe_unused]]
        const ssize_t written = write(STDERR_FILENO, erasing, length);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        if (endingSignals[i] != signal)
            continue;
        if (previous[i].sa_handler != SIG_DFL && previous[i].sa_handler != SIG_IGN) {
            previous[i].sa_handler(signal);
            return;
        }
        sigaction(signal, &previous[i], nullptr);
        std::raise(signal);
    }
}

} // namespace

namespace screenerase {

void install()
{
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        // A signal ignored at start, as under nohup, stays ignored.
        if (sigaction(endingSignals[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = eraseThenEnd;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(endingSignals[i], &action, nullptr);
    }
}

void set(std::string_view bytes)
{
    erasingLength = 0;
    const std::size_t length = std::min(bytes.size(), sizeof erasing);
    std::copy_n(bytes.begin(), length, erasing);
    erasingLength = length;
}

} // namespace screenerase
