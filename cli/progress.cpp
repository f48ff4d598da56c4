#include "progress.h"

#include "descriptortext.h"
#include "terminal.h"

#include <cstdio>

namespace {

bool quiet = false;

constexpr std::chrono::milliseconds firstShown{1000};
constexpr std::chrono::milliseconds updated{250};

} // namespace

Progress::Progress(const std::string &work) : work_(descriptortext::printable(work))
{
    if (!quiet && terminal::isTerminal(stderr))
        thread_ = std::thread([this] { show(); });
}

Progress::~Progress()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    thread_.join();
}

void Progress::silence()
{
    quiet = true;
}

bool Progress::silenced()
{
    return quiet;
}

void Progress::show()
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    if (done_.wait_for(lock, firstShown, [this] { return finished_; }))
        return;
    do {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        std::fprintf(stderr, "\rsampledex: %s... %lld s", work_.c_str(),
                     static_cast<long long>(seconds.count()));
        std::fflush(stderr);
    } while (!done_.wait_for(lock, updated, [this] { return finished_; }));
    std::fputs("\r\033[K", stderr); // the line goes before any message that follows
    std::fflush(stderr);
}
