#pragma once

#include "ErrorCollector.h"
#include "TempDir.h"
#include "sampledex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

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

// Runs the built tool with `args`, its standard output and error going to
// files, and waits for it.
inline ToolRun runTool(const std::vector<std::string> &args)
{
    const TempDir capture;
    const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<char *> argv{const_cast<char *>(SAMPLEDEX_TOOL)};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    ToolRun run;
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, SAMPLEDEX_TOOL, &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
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

inline bool exists(const std::string &path)
{
    return std::filesystem::exists(path);
}
