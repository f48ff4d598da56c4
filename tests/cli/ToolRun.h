#pragma once

#include "ErrorCollector.h"
#include "TempDir.h"
#include "sampledex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// What one run of the tool left behind.
struct ToolRun {
    int exitCode = -1; // -1 when it did not exit normally, as after a crash
    std::string out;
    std::string err;
};

inline std::string textOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How a run is set up beyond its arguments.
struct RunSetup {
    std::string input;             // written to its standard input, a pipe
    int outFd = -1;                // its standard output when not -1, instead of a file
    std::function<void()> inChild; // runs in the child before the tool starts

    RunSetup &fed(std::string text)
    {
        input = std::move(text);
        return *this;
    }
    RunSetup &writingTo(int fd)
    {
        outFd = fd;
        return *this;
    }
    RunSetup &preparedBy(std::function<void()> preparation)
    {
        inChild = std::move(preparation);
        return *this;
    }
};

// Writes all of `text` to the descriptor, then closes it.
inline void feed(int fd, const std::string &text)
{
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t written = write(fd, text.data() + at, text.size() - at);
        if (written <= 0)
            break;
        at += static_cast<std::size_t>(written);
    }
    close(fd);
}

// Runs the built tool with `args`, its standard input a pipe fed with
// `setup.input`, its standard output and error going to files, and waits for it.
inline ToolRun runTool(const std::vector<std::string> &args, const RunSetup &setup = {})
{
    const TempDir capture;
    const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    std::vector<char *> argv{const_cast<char *>(SAMPLEDEX_TOOL)};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    int input[2];
    if (pipe(input) != 0)
        return {};
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        dup2(setup.outFd != -1 ? setup.outFd : out, 1);
        dup2(err, 2);
        close(input[1]);
        if (setup.inChild)
            setup.inChild();
        execv(SAMPLEDEX_TOOL, argv.data());
        _exit(127);
    }
    close(input[0]);
    close(out);
    close(err);
    signal(SIGPIPE, SIG_IGN); // the tool may stop reading before the end
    std::thread feeder(feed, input[1], setup.input);
    ToolRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    feeder.join();
    run.out = textOf(outPath);
    run.err = textOf(errPath);
    return run;
}

// Writes `model` with the model's own writer, as the fixture of a test.
inline void writeDescriptor(const std::string &path, sampledex &model, bool compressed = false)
{
    const ErrorCollector errors;
    model.saveSampledex(path.c_str(), compressed);
    ASSERT_TRUE(errors.messages.empty()) << errors.messages.front();
}

inline void writeText(const std::string &path, const std::string &text)
{
    writeBytes(path, {text.begin(), text.end()});
}

inline std::string bytesText(const std::vector<uint8_t> &bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The text with each "@/" standing for the folder.
inline std::string expanded(std::string text, const TempDir &dir)
{
    for (std::size_t at; (at = text.find("@/")) != std::string::npos;)
        text.replace(at, 2, dir.path().string() + "/");
    return text;
}

inline std::vector<std::string> expanded(const std::vector<std::string> &args, const TempDir &dir)
{
    std::vector<std::string> result;
    for (const std::string &arg : args)
        result.push_back(expanded(arg, dir));
    return result;
}

inline bool exists(const std::string &path)
{
    return std::filesystem::exists(path);
}
