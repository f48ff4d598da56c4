#pragma once

// Making two edits of one file meet without guessing at times: whether a
// file is locked by someone else, whether a process or thread waits for a
// lock now, and polling until something holds. POSIX; the waiting is seen in
// Linux's /proc.

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

// Polls `condition` until it holds or `seconds` have passed; whether it held.
inline bool becomesTrue(const std::function<bool()> &condition, int seconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Whether another open file holds the advisory lock (flock) of `path`. The
// probe takes the lock for a moment when it is free.
inline bool lockedElsewhere(const std::string &path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return locked;
}

// Whether the task, a process ("/proc/PID") or a thread
// ("/proc/self/task/TID"), waits in flock now.
inline bool waitsForAFileLock(const std::string &task)
{
    std::ifstream call(task + "/syscall");
    long number = -1;
    return call >> number && number == SYS_flock;
}
