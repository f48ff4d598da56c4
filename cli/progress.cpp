#include "progress.h"

#include "descriptortext.h"
#include "fileio.h"
#include "progressline.h"
#include "screenerase.h"
#include "terminal.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

bool quiet = false;

constexpr std::chrono::milliseconds firstShown{1000};
constexpr std::chrono::milliseconds updated{250};

// The progress line as it stands on the screen, shared by the thread that
// draws it and every message.
struct ScreenLine {
    std::mutex mutex;
    std::size_t columns = 0; // taken on the screen; 0 when nothing is shown
    bool escapes = true;     // erased with ESC[K, or else with spaces
};

ScreenLine screen;

void writeSpaces(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        std::fputc(' ', stderr);
}

// What erases the line now shown; the caller holds screen.mutex.
std::string erasingBytes()
{
    if (screen.escapes)
        return "\r\033[K";
    std::string bytes(screen.columns + 2, ' ');
    bytes.front() = bytes.back() = '\r';
    return bytes;
}

void draw(const std::string &line)
{
    const std::lock_guard lock(screen.mutex);
    const std::size_t columns = columnsOf(line);
    std::fputc('\r', stderr);
    std::fputs(line.c_str(), stderr);
    if (columns < screen.columns && screen.escapes)
        std::fputs("\033[K", stderr);
    else if (columns < screen.columns)
        writeSpaces(screen.columns - columns);
    std::fflush(stderr);
    screen.columns = screen.escapes ? columns : std::max(columns, screen.columns);
    screenerase::set(erasingBytes());
}

// The caller holds screen.mutex.
void eraseLocked()
{
    if (screen.columns == 0)
        return;
    std::fputs(erasingBytes().c_str(), stderr);
    std::fflush(stderr);
    screen.columns = 0;
    screenerase::set({});
}

} // namespace

Progress::Progress(const std::string &work, bool wanted, std::optional<CountedRead> read)
    : work_(descriptortext::printablePath(work)), read_(read), readBefore_(fileio::bytesReadSoFar())
{
    if (!wanted || quiet || !terminal::isTerminal(stderr))
        return;
    screen.escapes = terminal::acceptsEscapes(stderr);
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

void Progress::printLine(const std::string &text)
{
    const std::lock_guard lock(screen.mutex);
    eraseLocked();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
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
        const std::optional<uint64_t> read =
            read_ ? std::optional(fileio::bytesReadSoFar() - readBefore_) : std::nullopt;
        const std::string status = progressStatus(read, read_ ? read_->whole : std::nullopt, seconds.count());
        draw(progressLine(work_, status, terminal::columns(stderr).value_or(80)));
    } while (!done_.wait_for(lock, updated, [this] { return finished_; }));
    const std::lock_guard erasing(screen.mutex);
    eraseLocked();
}
