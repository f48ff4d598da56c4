#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// While it lives, tells a person at a terminal that long work is going on:
// after about a second, "sampledex: compressing sound.prs... 3 s" or
// "sampledex: reading sound.bin... 1.5 MiB of 4.0 MiB, 37 %, 3 s" on stderr,
// cut to the terminal's width and updated until the work ends, when the line
// is erased. Nothing is shown when stderr is not a terminal or the tool was
// asked to be quiet.
class Progress {
public:
    // A read whose bytes the line counts (those fileio's readStream takes),
    // of a whole whose size may be known.
    struct CountedRead {
        std::optional<uint64_t> whole;
    };

    // `wanted` false shows nothing, as for reading a terminal, where the line
    // would be drawn over what the user types.
    explicit Progress(const std::string &work, bool wanted = true,
                      std::optional<CountedRead> read = std::nullopt);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // -q/--quiet: for the rest of the run, nothing but errors.
    static void silence();
    static bool silenced();

    // Writes a whole line to stderr. A progress line on the screen is erased
    // first and not drawn again until the line is out, so that no message
    // ever lands on it.
    static void printLine(const std::string &text);

private:
    void show();

    std::string work_;
    std::optional<CountedRead> read_;
    uint64_t readBefore_ = 0; // bytes read in the process before this work
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};
