#include "DescriptorFixtures.h"
#include "NamedCases.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#endif

// Standard input and output, named pipes, /dev/stdin and process
// substitution: the streams of a shell pipeline.
namespace {

using testcases::PrintTo;

#ifndef _WIN32
// What can be read from a descriptor without waiting (it is non-blocking).
std::string readAvailable(int fd)
{
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, std::size_t(got));
    return text;
}

// What a bash script printed that runs the tool as "$0", with `file` as "$1"
// (a failure of the script fails the test); nothing when there is no bash.
std::optional<std::string> bashOutput(const std::string &script, const std::string &file)
{
    if (std::system("bash -c true") != 0)
        return std::nullopt;
    const std::string command = "bash -c '" + script + "' " + SAMPLEDEX_TOOL + " " + file;
    FILE *pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    for (int c; pipe && (c = std::fgetc(pipe)) != EOF;)
        out += static_cast<char>(c);
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << script;
    return out;
}
#endif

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

// What cannot be a descriptor of its form is refused from its first bytes,
// before the rest is read: here from a named pipe whose writer never ends
// it, which a read to its end would wait on for ever.
struct HeadRefusal {
    const char *name;
    std::vector<std::string> options; // before the pipe's name
    std::string head;
    std::string problem;
};

class InputsRefused : public StreamsTest, public testing::WithParamInterface<HeadRefusal> {};

TEST_P(InputsRefused, FromTheirFirstBytes)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes among the files of a folder";
#else
    const HeadRefusal &refused = GetParam();
    std::vector<std::string> args = refused.options;
    args.push_back(dir.file("fifo"));
    ASSERT_EQ(mkfifo(args.back().c_str(), 0600), 0);
    // Opened for reading and writing, so that it waits for no reader, and
    // kept open while the tool runs.
    const int writer = open(args.back().c_str(), O_RDWR);
    ASSERT_EQ(write(writer, refused.head.data(), refused.head.size()), ssize_t(refused.head.size()));
    const std::optional<std::string> run = inChild([&] {
        const ToolRun tool = runTool(args);
        return std::to_string(tool.exitCode) + " " + tool.err;
    });
    close(writer);
    EXPECT_EQ(run, "1 sampledex: " + args.back() + ": " + refused.problem + "\n");
#endif
}

INSTANTIATE_TEST_SUITE_P(Heads, InputsRefused,
                         testing::Values(HeadRefusal{"PlainWithoutTheMagic",
                                                     {"info", "--plain"},
                                                     "NOPE" + std::string(60, 'x'),
                                                     "cannot load: Invalid file format"},
                                         HeadRefusal{
                                             "ZerosOfEitherForm",
                                             {"info"},
                                             std::string(64, '\0'),
                                             "cannot load: neither a plain nor a PRS-compressed descriptor"},
                                         HeadRefusal{"ZerosAsPrs",
                                                     {"info", "--prs"},
                                                     std::string(64, '\0'),
                                                     "cannot load: not PRS-compressed data"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A process substitution is a pipe from a child process, named /dev/fd/N.
TEST_F(StreamsTest, AProcessSubstitutionIsRead)
{
#ifdef _WIN32
    GTEST_SKIP() << "process substitution is a POSIX shell's";
#else
    const std::optional<std::string> out = bashOutput("\"$0\" info <(cat \"$1\")", packed);
    if (!out)
        GTEST_SKIP() << "no bash to substitute a process";
    EXPECT_EQ(*out, summary);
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

#ifndef _WIN32
// A pseudo-terminal: what the tool writes to `screen` is read from `terminal`.
struct PseudoTerminal {
    PseudoTerminal(unsigned short columns = 200)
    {
        terminal = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
            return;
        const winsize size{.ws_row = 24, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
        ioctl(terminal, TIOCSWINSZ, &size);
        path = ptsname(terminal);
        screen = open(path.c_str(), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
        close(screen);
        close(terminal);
    }
    bool ready() const { return screen >= 0; }

    // Everything written to the screen until now.
    std::string shown() const { return readAvailable(terminal); }

    int terminal = -1;
    int screen = -1;
    std::string path;
};
#endif

// A terminal as standard input: one Ctrl+D ends what is typed, as with cat,
// and no progress line is drawn over the typing (it is typed after the
// second a progress line waits for). An alarm ends a tool that waits for
// more.
TEST_F(StreamsTest, TypedInputEndsAtOneCtrlDWithoutAProgressLine)
{
#ifdef _WIN32
    GTEST_SKIP() << "pseudo-terminals are POSIX";
#else
    const struct {
        std::vector<std::string> args;
        std::string typed;
    } cases[] = {{{"prs", "compress", "-", dir.file("typed.prs")}, "hello, hello\n"},
                 {{"build", "-", dir.file("typed.bin")}, "{\"description\": \"typed\", \"entries\": []}\n"}};
    for (const auto &typing : cases) {
        const PseudoTerminal tty;
        if (!tty.ready())
            GTEST_SKIP() << "no pseudo-terminal";
        std::thread typist([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1300));
            EXPECT_EQ(write(tty.terminal, typing.typed.data(), typing.typed.size()),
                      ssize_t(typing.typed.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(write(tty.terminal, "\x04", 1), 1);
        });
        const int screen = tty.screen;
        const ToolRun run = runTool(typing.args, RunSetup().preparedBy([screen] {
            dup2(screen, 0);
            dup2(screen, 2);
            alarm(10);
        }));
        typist.join();
        EXPECT_EQ(run.exitCode, 0) << typing.args[0];
        EXPECT_EQ(tty.shown().find("sampledex: "), std::string::npos) << typing.args[0];
    }
    EXPECT_EQ(runTool({"prs", "decompress", dir.file("typed.prs"), "-"}).out, "hello, hello\n");
    EXPECT_EQ(runTool({"info", dir.file("typed.bin")}).out,
              "Description: typed\nEntries: 0\nHighest ID: none\n");
#endif
}

// Ctrl+C while the progress line shows: the line is erased before the tool
// ends, with spaces where the terminal says it is dumb (no ESC[K, which it
// would show as text). The line tells the bytes read so far; an input that
// never ends gives none.
TEST_F(StreamsTest, ProgressIsErasedByCtrlCAndKnowsADumbTerminal)
{
#ifdef _WIN32
    GTEST_SKIP() << "pseudo-terminals and signals are POSIX";
#else
    const PseudoTerminal tty;
    if (!tty.ready())
        GTEST_SKIP() << "no pseudo-terminal";
    const int screen = tty.screen;
    const ToolRun run = runTool({"info", "-"}, RunSetup().preparedBy([screen] {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(126);
        dup2(ends[0], 0); // the tool holds the write end itself: its input never ends
        dup2(screen, 2);
        setenv("TERM", "dumb", 1);
        const pid_t tool = getpid();
        if (fork() == 0) { // Ctrl+C once the line has been drawn
            usleep(1600 * 1000);
            kill(tool, SIGINT);
            _exit(0);
        }
        alarm(10);
    }));
    EXPECT_EQ(run.exitCode, -1); // ended by the signal
    const std::string shown = tty.shown();
    const std::string line = "sampledex: reading standard input... 0 B, 1 s";
    EXPECT_NE(shown.find("\r" + line), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\033'), std::string::npos) << shown;
    const std::string erased = "\r" + std::string(line.size(), ' ') + "\r";
    EXPECT_TRUE(shown.ends_with(erased)) << shown;
#endif
}

// The help is wrapped to the terminal's width at spaces, words whole.
TEST_F(StreamsTest, HelpIsWrappedToTheTerminal)
{
#ifdef _WIN32
    GTEST_SKIP() << "pseudo-terminals are POSIX";
#else
    const auto words = [](const std::string &text) {
        std::istringstream in(text);
        std::vector<std::string> all;
        for (std::string word; in >> word;)
            all.push_back(word);
        return all;
    };
    const std::string wide = runTool({"import-pac", "--help"}).out;
    const PseudoTerminal tty(50);
    if (!tty.ready())
        GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_EQ(runTool({"import-pac", "--help"}, RunSetup().writingTo(tty.screen)).exitCode, 0);
    std::string shown = tty.shown();
    for (std::size_t at; (at = shown.find('\r')) != std::string::npos;)
        shown.erase(at, 1);
    EXPECT_EQ(words(shown), words(wide));
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LT(line.size(), 50u) << line;
#endif
}

// Binary data on a terminal would only garble it, whether it is standard
// output or named by its path; text is shown, and -f writes anything.
TEST_F(StreamsTest, BinaryOutputIsRefusedOnATerminal)
{
#ifdef _WIN32
    GTEST_SKIP() << "pseudo-terminals are POSIX; Windows consoles are not files to open";
#else
    const PseudoTerminal tty;
    if (!tty.ready())
        GTEST_SKIP() << "no pseudo-terminal";
    const std::string refusal =
        ": is a terminal: binary data is not written there (redirect it, name a file or use -f)\n";
    const std::string json = runTool({"dump", small}).out;
    for (const std::vector<std::string> &args : {std::vector<std::string>{"default", "-"},
                                                 {"convert", small, "-"},
                                                 {"build", "-", "-"},
                                                 {"prs", "compress", small, "-"},
                                                 {"prs", "decompress", packed, "-"}}) {
        const ToolRun run = runTool(args, RunSetup().fed(json).writingTo(tty.screen));
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_EQ(run.err, "sampledex: standard output" + refusal);
    }
    const ToolRun named = runTool({"default", tty.path});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.err, "sampledex: " + tty.path + refusal);
    EXPECT_EQ(tty.shown(), "");

    const std::string text = "plain words\tand lines\r\n";
    writeText(dir.file("text"), text);
    ASSERT_EQ(runTool({"prs", "compress", dir.file("text"), dir.file("text.prs")}).exitCode, 0);
    EXPECT_EQ(
        runTool({"prs", "decompress", dir.file("text.prs"), "-"}, RunSetup().writingTo(tty.screen)).exitCode,
        0);
    EXPECT_EQ(runTool({"-f", "convert", small, "-"}, RunSetup().writingTo(tty.screen)).exitCode, 0);
    EXPECT_EQ(runTool({"prs", "compress", small, tty.path, "--force"}).exitCode, 0);
    EXPECT_EQ(runTool({"info", small}, RunSetup().writingTo(tty.screen)).exitCode, 0);
    const std::string shown = tty.shown();
    EXPECT_EQ(shown.rfind("plain words\tand lines\r", 0), 0u) << shown.substr(0, 40);
    EXPECT_NE(shown.find("SDEX"), std::string::npos);
    EXPECT_NE(shown.find("Description: Test descriptor"), std::string::npos);
#endif
}

// An output that is no plain file (a pipe, a named pipe, a character device)
// has nothing to replace: it is written straight through, as "-" is.
TEST_F(StreamsTest, AnOutputThatIsNoFileIsWrittenThrough)
{
#ifdef _WIN32
    const ToolRun run = runTool({"default", "NUL", "--prs"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
#else
    const std::string fifo = dir.file("out.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string fromFifo;
    std::thread reader([&] { fromFifo = bytesOf(fifo); });
    const ToolRun toFifo = runTool({"convert", small, fifo});
    reader.join();
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err;
    EXPECT_EQ(fromFifo, bytesOf(small));

    // Standard output a pipe, as in "sampledex default /dev/stdout | wc -c".
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    const std::string builtIn = runTool({"default", "-", "--prs"}).out;
    for (const std::string device : {"/dev/stdout", "/dev/fd/1", "/dev/null"}) {
        const ToolRun run = runTool({"default", device, "--prs"}, RunSetup().writingTo(ends[1]));
        EXPECT_EQ(run.exitCode, 0) << device << run.err;
        EXPECT_EQ(readAvailable(ends[0]), device == "/dev/null" ? "" : builtIn) << device;
    }
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);

    const std::optional<std::string> counted = bashOutput("\"$0\" convert \"$1\" >(wc -c) && wait", small);
    if (!counted)
        GTEST_SKIP() << "no bash to substitute a process";
    EXPECT_EQ(std::stoul(*counted), readBytes(small).size());
#endif
}

// An output that cannot take the bytes says why, in its own words: a device
// that is full, a socket that is no file to open.
TEST_F(StreamsTest, ARefusedOutputGivesItsTrueReason)
{
#ifdef _WIN32
    GTEST_SKIP() << "/dev/full and sockets in folders are POSIX";
#else
    const std::string socketPath = dir.file("socket");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    const struct {
        std::string out;
        std::string err;
    } cases[] = {
        {"/dev/full", "sampledex: /dev/full: cannot write: No space left on device\n"},
        {socketPath,
         "sampledex: " + socketPath + ": cannot create: neither a file, a pipe nor a character device\n"},
    };
    for (const auto &refused : cases) {
        const ToolRun run = runTool({"convert", small, refused.out});
        EXPECT_EQ(run.exitCode, 1) << refused.out;
        EXPECT_EQ(run.err, refused.err);
    }
    close(listener);
    EXPECT_EQ(std::filesystem::status(socketPath).type(), std::filesystem::file_type::socket);
#endif
}

// Work that takes over a second tells a person at a terminal what it does,
// cut to the terminal's width (a carriage return goes back to the start of
// the last row only), and erases the line when it ends and before any
// message; nothing with -q. Here reading a document waits for its writer.
// What the line says is ProgressLineTest's.
TEST_F(StreamsTest, LongWorkShowsProgressOnATerminalOnly)
{
#ifdef _WIN32
    GTEST_SKIP() << "named pipes and pseudo-terminals are POSIX";
#else
    const PseudoTerminal tty(60);
    if (!tty.ready())
        GTEST_SKIP() << "no pseudo-terminal";
    const std::string fifo = dir.file("a-long-name-that-does-not-fit-on-one-row-of-sixty-columns.json");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string built = dir.file("built.bin"), json = runTool({"dump", small}).out;
    const struct {
        std::vector<std::string> args;
        std::string content;
        std::string message; // after the line is erased; none: the line is erased last
    } cases[] = {
        {{"build", fifo, built}, json, ""},
        {{"info", fifo}, "not a descriptor", "cannot load: neither a plain nor a PRS-compressed descriptor"},
        {{"build", fifo, built, "-q"}, json, ""},
    };
    for (const auto &run : cases) {
        std::thread writer([&] {
            std::ofstream out(fifo, std::ios::binary);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            out << run.content;
        });
        const int screen = tty.screen;
        const ToolRun ran = runTool(run.args, RunSetup().preparedBy([screen] {
            dup2(screen, 2);
            setenv("TERM", "xterm", 1); // a terminal that takes ESC[K, whatever the caller's
        }));
        writer.join();
        EXPECT_EQ(ran.exitCode, run.message.empty() ? 0 : 1);
        const std::string shown = tty.shown();
        if (run.args.back() == "-q") {
            EXPECT_EQ(shown, "");
            continue;
        }
        const std::size_t message =
            run.message.empty() ? shown.size() : shown.find("sampledex: " + fifo + ": ");
        ASSERT_NE(message, std::string::npos) << shown;
        ASSERT_GE(message, 4u) << shown;
        EXPECT_EQ(shown.substr(message - 4, 4), "\r\x1b[K") << shown;
        if (!run.message.empty()) {
            EXPECT_NE(shown.find(run.message, message), std::string::npos) << shown;
        }
        std::istringstream lines(shown.substr(0, message - 4));
        std::size_t drawn = 0;
        for (std::string line; std::getline(lines, line, '\r');) {
            const std::string text = line.substr(0, line.find('\x1b'));
            EXPECT_LE(text.size(), 59u) << text;
            drawn += !text.empty();
        }
        EXPECT_GE(drawn, 1u) << shown;
        EXPECT_EQ(shown.rfind("\rsampledex: reading /", 0), 0u) << shown;
        // A read counts its bytes, a descriptor's and a JSON document's.
        EXPECT_NE(shown.find("columns.json... 0 B, 1 s"), std::string::npos) << shown;
    }
#endif
}

} // namespace
