// The ending signals' handler: it removes the temporary files of the saves
// in progress (their paths are kept where a handler can read them, see
// private/fileplatform.h) and ends the program by the signal it caught.
#include "endingsignals.h"

#include "fileplatform.h"

#include <csignal>

#include <unistd.h>

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

endingsignals::FirstSignal firstSignal = nullptr;
volatile std::sig_atomic_t signalled = 0;

void removeTemporaries()
{
    for (auto &temporary : fileio::platform::temporaryPaths)
        if (const char *path = temporary.load())
            unlink(path);
}

// The signal's own action is put back before it is raised again, so that it
// ends the program as it would have without us, once the handler returns.
extern "C" void handleEndingSignal(int signal)
{
    if (firstSignal && !signalled) {
        signalled = 1;
        firstSignal(signal);
        return;
    }
    removeTemporaries();
    struct sigaction own {};
    own.sa_handler = SIG_DFL;
    sigemptyset(&own.sa_mask);
    sigaction(signal, &own, nullptr);
    std::raise(signal);
}

bool ignoredAtStart(int signal)
{
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

} // namespace

void endingsignals::install(FirstSignal first)
{
    firstSignal = first;
    for (const int signal : endingSignals) {
        if (ignoredAtStart(signal))
            continue;
        struct sigaction action {};
        action.sa_handler = handleEndingSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}
