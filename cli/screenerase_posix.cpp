#include "screenerase.h"

#include <csignal>
#include <cstddef>
#include <iterator>

#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(endingSignals)];

// Erases the line, then hands the signal on to the action it had before
// (the one that removes a save's temporary file and ends the program).
extern "C" void eraseThenEnd(int signal)
{
    if (const std::string_view bytes = screenerase::current(); !bytes.empty()) {
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, bytes.data(), bytes.size());
    }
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

} // namespace screenerase
