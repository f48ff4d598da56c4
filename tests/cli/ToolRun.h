#pragma once

#include "ErrorCollector.h"
#include "TempDir.h"
#include "sampledex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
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
    std::function<void()> inChild; // runs in the child before the tool starts (POSIX only)
    long *peakKilobytes = nullptr; // set to the most memory the run held at once (POSIX only)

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
    RunSetup &measuringPeakIn(long &kilobytes)
    {
        peakKilobytes = &kilobytes;
        return *this;
    }
};

// Runs the built tool with `args`, its standard input a pipe fed with
// `setup.input`, its standard output and error going to the files `outPath`
// and `errPath` (or as `setup` says), and waits for it: its exit code, or -1
// when it did not exit normally. Each system starts processes its own way:
// ToolRunPosix.cpp and ToolRunWindows.cpp.
int runToolInto(const std::vector<std::string> &args, const RunSetup &setup, const std::string &outPath,
                const std::string &errPath);

// Runs the built tool and collects what it wrote.
inline ToolRun runTool(const std::vector<std::string> &args, const RunSetup &setup = {})
{
    const TempDir capture;
    const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    ToolRun run;
    run.exitCode = runToolInto(args, setup, outPath, errPath);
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
