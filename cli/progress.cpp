#include "progress.h"

#include "descriptortext.h"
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

// Columns a text takes, one per character (UTF-8 continuation bytes take
// none); the line only holds printable text.
std::size_t columnsOf(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `count` characters of the text.
std::string_view firstColumns(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count)
            break;
    return text.substr(0, at);
}

// The last `count` characters of the text.
std::string_view lastColumns(std::string_view text, std::size_t count)
{
    std::size_t at = text.size();
    for (std::size_t seen = 0; at > 0 && seen < count; --at)
        if ((static_cast<unsigned char>(text[at - 1]) & 0xC0) != 0x80)
            ++seen;
    return text.substr(at);
}

constexpr std::string_view lead = "sampledex: ", cut = "...";

// The line for `work` after `seconds`, within `width` columns less one, so
// that the terminal never wraps it (a carriage return goes back to the start
// of the last row only). The middle of the work gives way first: its start
// says what is done and its end names the file.
std::string progressLine(const std::string &work, long long seconds, std::size_t width)
{
    const std::string tail = "... " + std::to_string(seconds) + " s";
    const std::size_t room = std::max<std::size_t>(width, 2) - 1;
    const std::size_t fixed = lead.size() + tail.size();
    std::string line = std::string(lead) + work + tail;
    if (columnsOf(line) <= room)
        return line;
    if (room < fixed + cut.size() + 2)
        return std::string(firstColumns(line, room));
    const std::size_t kept = room - fixed - cut.size();
    return std::string(lead) + std::string(firstColumns(work, kept - kept / 2)) + std::string(cut) +
           std::string(lastColumns(work, kept / 2)) + tail;
}

void writeSpaces(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        std::fputc(' ', stderr);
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
}

// The caller holds screen.mutex.
void eraseLocked()
{
    if (screen.columns == 0)
        return;
    if (screen.escapes) {
        std::fputs("\r\033[K", stderr);
    } else {
        std::fputc('\r', stderr);
        writeSpaces(screen.columns);
        std::fputc('\r', stderr);
    }
    std::fflush(stderr);
    screen.columns = 0;
}

} // namespace

Progress::Progress(const std::string &work) : work_(descriptortext::printablePath(work))
{
    if (quiet || !terminal::isTerminal(stderr))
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
        draw(progressLine(work_, seconds.count(), terminal::columns(stderr).value_or(80)));
    } while (!done_.wait_for(lock, updated, [this] { return finished_; }));
    const std::lock_guard erasing(screen.mutex);
    eraseLocked();
}
