#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// While it lives, tells a person at a terminal that long work is going on:
// after about a second, "sampledex: compressing sound.prs... 3 s" on stderr,
// cut to the terminal's width and updated until the work ends, when the line
// is erased. Nothing is shown when stderr is not a terminal or the tool was
// asked to be quiet.
class Progress {
public:
    // `wanted` false shows nothing, as for reading a terminal, where the line
    // would be drawn over what the user types.
    explicit Progress(const std::string &work, bool wanted = true);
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
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};
