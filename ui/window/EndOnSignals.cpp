#include "EndOnSignals.h"

#include "endingsignals.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

int wakeUp[2] = {-1, -1};
volatile std::sig_atomic_t caught = 0;

// Only what is safe in a signal handler: the event loop does the rest.
void noteSignal(int number)
{
    caught = number;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
}

// Runs after the static objects made later, the dialogs' settings folder
// among them, have gone.
void endBySignalCaught()
{
    if (caught == 0)
        return;
    std::signal(caught, SIG_DFL);
    std::raise(caught);
}

} // namespace

void endCleanlyOnSignals()
{
    if (pipe(wakeUp) != 0)
        return endingsignals::install(); // they end the editor at once
    for (const int end : wakeUp)
        fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(wakeUp[1], F_SETFL, O_NONBLOCK);
    std::atexit(endBySignalCaught);
    auto *notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(128 + caught); });
    endingsignals::install(noteSignal);
}

#else

void endCleanlyOnSignals()
{
    endingsignals::install();
}

#endif
