/*
 * Runs the tool in a forked child whose standard input is a pipe and whose output goes to files or
 * to a given descriptor. A second thread feeds the pipe while the calling thread waits for the
 * child, so input larger than the pipe holds cannot stall the run. That thread is joined before
 * the exit code is returned.
 */
#include "ToolRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes all of `text` to the descriptor, then closes it.
void feed(int fd, const std::string &text)
{
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t written = write(fd, text.data() + at, text.size() - at);
        if (written <= 0)
            break;
        at += static_cast<std::size_t>(written);
    }
    close(fd);
}

} // namespace

int runToolInto(const std::vector<std::string> &args, const RunSetup &setup, const std::string &outPath,
                const std::string &errPath)
{
    std::vector<char *> argv{const_cast<char *>(SAMPLEDEX_TOOL)};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    int input[2];
    if (pipe(input) != 0)
        return -1;
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        dup2(setup.outFd != -1 ? setup.outFd : out, 1);
        dup2(err, 2);
        // A writing end left open in the child would keep the tool from seeing the end of its own
        // input.
        close(input[1]);
        if (setup.inChild)
            setup.inChild();
        execv(SAMPLEDEX_TOOL, argv.data());
        _exit(127);
    }
    // With no reading end left here, writing to a tool that has exited fails and ends feed,
    // instead of blocking on a full pipe.
    close(input[0]);
    close(out);
    close(err);
    signal(SIGPIPE, SIG_IGN); // the tool may stop reading before the end
    std::thread feeder(feed, input[1], setup.input);
    int exitCode = -1;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    if (setup.peakKilobytes)
        *setup.peakKilobytes = usage.ru_maxrss;
    feeder.join();
    return exitCode;
}
