#pragma once

// Running a piece of a test in a child process of its own: to bound its time
// (a call that would wait for ever is killed), or to change what only a whole
// process can change, such as the user it runs as. POSIX only.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` in a forked child and gives back the text it returns, or
// nothing when the child did not end within `seconds` (it is then killed) or
// did not end normally.
inline std::optional<std::string> inChild(const std::function<std::string()> &work, int seconds = 10)
{
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::string text = work();
        const bool sent = write(ends[1], text.data(), text.size()) == ssize_t(text.size());
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool ended = false;
    while (child > 0 && !ended && std::chrono::steady_clock::now() < deadline) {
        pollfd readable{ends[0], POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0)
            continue;
        char chunk[4096];
        const ssize_t got = read(ends[0], chunk, sizeof chunk);
        if (got > 0)
            text.append(chunk, size_t(got));
        ended = got <= 0;
    }
    close(ends[0]);
    if (child > 0 && !ended)
        kill(child, SIGKILL);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// The unprivileged user, when there is one.
inline const passwd *nobody()
{
    return getpwnam("nobody");
}

// Makes the calling process (a child) run as the unprivileged user, a member
// of `groups` besides its own; false when it cannot, as when the tests do not
// run as root.
inline bool becomeNobody(const std::vector<gid_t> &groups = {})
{
    const passwd *user = nobody();
    return user && geteuid() == 0 && setgroups(groups.size(), groups.data()) == 0 &&
           setgid(user->pw_gid) == 0 && setuid(user->pw_uid) == 0;
}
