#include "DescriptorFixtures.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

// Standard input and output, named pipes, /dev/stdin and process
// substitution: the streams of a shell pipeline.
namespace {

class StreamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampledex model;
        fillSmallDescriptor(model);
        writeDescriptor(small, model);
        writeDescriptor(packed, model, true);
        summary = runTool({"info", small}).out;
        ASSERT_NE(summary, "");
    }

    std::string bytesOf(const std::string &path) const { return bytesText(readBytes(path)); }

    TempDir dir;
    const std::string small = dir.file("small.bin");
    const std::string packed = dir.file("small.prs");
    std::string summary;
};

TEST_F(StreamsTest, StandardInputIsReadByEveryName)
{
#ifdef _WIN32
    const std::vector<std::string> names{"-"}; // Windows has no /dev/stdin
#else
    const std::vector<std::string> names{"-", "/dev/stdin"};
#endif
    for (const std::string &file : {small, packed})
        for (const std::string &name : names) {
            const ToolRun run = runTool({"info", name}, RunSetup().fed(bytesOf(file)));
            EXPECT_EQ(run.exitCode, 0) << name << run.err;
            EXPECT_EQ(run.out, summary) << name << " " << file;
        }
}

TEST_F(StreamsTest, ANamedPipeIsReadToItsEnd)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes among the files of a folder";
#else
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        std::string content;
    } cases[] = {{{"info", fifo}, bytesOf(packed)},
                 {{"build", fifo, dir.file("built.bin")}, runTool({"dump", small}).out},
                 {{"prs", "compress", fifo, dir.file("fifo.prs")}, bytesOf(small)}};
    for (const auto &read : cases) {
        std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << read.content; });
        const ToolRun run = runTool(read.args);
        writer.join();
        EXPECT_EQ(run.exitCode, 0) << read.args[0] << run.err;
    }
    EXPECT_EQ(bytesOf(dir.file("built.bin")), bytesOf(small));
#endif
}

// A process substitution is a pipe from a child process, named /dev/fd/N.
TEST_F(StreamsTest, AProcessSubstitutionIsRead)
{
#ifdef _WIN32
    GTEST_SKIP() << "process substitution is a POSIX shell's";
#else
    if (std::system("bash -c true") != 0)
        GTEST_SKIP() << "no bash to substitute a process";
    const std::string command =
        std::string("bash -c '\"$0\" info <(cat \"$1\")' ") + SAMPLEDEX_TOOL + " " + packed;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    for (int c; (c = std::fgetc(pipe)) != EOF;)
        out += static_cast<char>(c);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, summary);
#endif
}

// Each output named "-" goes to standard output, as the file would hold it.
TEST_F(StreamsTest, StandardOutputGetsTheFile)
{
    ASSERT_EQ(runTool({"default", dir.file("default.bin")}).exitCode, 0);
    const std::string json = runTool({"dump", small}).out;
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string out;
    } cases[] = {
        {{"convert", small, "-"}, "", bytesOf(small)},
        {{"convert", "-", "-", "--to", "prs"}, bytesOf(small), bytesOf(packed)},
        {{"convert", "-", "-"}, bytesOf(packed), bytesOf(small)},
        {{"default", "-"}, "", bytesOf(dir.file("default.bin"))},
        {{"build", "-", "-"}, json, bytesOf(small)},
        {{"build", "-", "-", "--prs"}, json, bytesOf(packed)},
        {{"dump", "-"}, bytesOf(packed), json},
        {{"prs", "decompress", "-", "-"}, bytesOf(packed), bytesOf(small)},
        {{"prs", "compress", "-", "-"}, bytesOf(small), bytesOf(packed)},
    };
    for (const auto &written : cases) {
        const ToolRun run = runTool(written.args, RunSetup().fed(written.input));
        EXPECT_EQ(run.exitCode, 0) << written.args[0] << run.err;
        EXPECT_EQ(run.out, written.out) << written.args[0] << " " << written.args[1];
        EXPECT_EQ(run.err, "");
    }
}

// Binary data on a terminal would only garble it; text is shown.
TEST_F(StreamsTest, BinaryOutputIsRefusedOnATerminal)
{
#ifdef _WIN32
    GTEST_SKIP() << "pseudo-terminals are POSIX; Windows consoles are not files to open";
#else
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        GTEST_SKIP() << "no pseudo-terminal";
    const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0);
    for (const std::vector<std::string> &args : {std::vector<std::string>{"default", "-"},
                                                 {"convert", small, "-"},
                                                 {"build", "-", "-"},
                                                 {"prs", "compress", small, "-"}}) {
        const ToolRun run = runTool(args, RunSetup().fed(runTool({"dump", small}).out).writingTo(screen));
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_EQ(run.err, "sampledex: standard output: is a terminal: binary data is not written there "
                           "(redirect it or name a file)\n");
    }
    EXPECT_EQ(runTool({"info", small}, RunSetup().writingTo(screen)).exitCode, 0);
    close(screen);
    close(terminal);
#endif
}

// Work that takes over a second tells a person at a terminal what it does,
// then erases the line; nothing with -q. Here reading a document waits two
// seconds for its writer.
TEST_F(StreamsTest, LongWorkShowsProgressOnATerminalOnly)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes and pseudo-terminals are POSIX";
#else
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        GTEST_SKIP() << "no pseudo-terminal";
    const int screen = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(screen, 0);
    const std::string fifo = dir.file("slow.json"), json = runTool({"dump", small}).out;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const bool quiet : {false, true}) {
        std::thread writer([&] {
            std::ofstream out(fifo, std::ios::binary);
            std::this_thread::sleep_for(std::chrono::seconds(2));
            out << json;
        });
        std::vector<std::string> args{"build", fifo, dir.file("built.bin")};
        if (quiet)
            args.push_back("-q");
        const ToolRun run = runTool(args, RunSetup().preparedBy([screen] { dup2(screen, 2); }));
        writer.join();
        EXPECT_EQ(run.exitCode, 0);
        std::string shown;
        char chunk[4096];
        for (ssize_t got; (got = read(terminal, chunk, sizeof chunk)) > 0;)
            shown.append(chunk, std::size_t(got));
        if (quiet) {
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_EQ(shown.rfind("\rsampledex: reading " + fifo + "... 1 s", 0), 0u) << shown;
            EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;
        }
    }
    close(screen);
    close(terminal);
#endif
}

} // namespace
