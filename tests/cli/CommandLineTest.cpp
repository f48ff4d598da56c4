/*
 * Runs the sampledex tool with chosen command lines and compares its exit code, stdout and stderr
 * with what a user or a script may rely on. A table of invocations drives one parameterized test,
 * which lays out a folder of prepared files, puts that folder in place of "@/" in the arguments
 * and the expected message, and runs the tool. Separate tests cover what a table row cannot
 * express, such as help layout, endless input, denied permissions and escaped names. The tests
 * share no state: one that needs files makes them in a temporary folder of its own.
 */
#include "DescriptorFixtures.h"
#include "NamedCases.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ChildProcess.h"

#include <sys/stat.h>
#endif

namespace {

using testcases::PrintTo;

// Arguments in which "@/" stands for a fresh temporary folder holding a valid
// descriptor "good.bin" and a valid document "good.json".
struct Invocation {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    // Searched for after "@/" is expanded. Text that ends in a newline also pins the end of that
    // line: "unknown option '--zip'\n" fails if a suggestion follows the option.
    std::string err; // part of what the tool writes to stderr
};

// The rows go from command lines refused with 2, through calls that succeed, to work that fails
// with 1. No row may succeed in writing @/out.bin, since the test requires that file to be absent
// afterwards; a case that writes it belongs in another test. The rows for --at sit on its limits:
// -1 and 4294967296 are the first values outside the range 0 to 4294967295.
const Invocation invocations[] = {
    {"NoSubcommand",
     {},
     2,
     "sampledex: missing command: give one of info, dump, build, convert, import-pac, check, default, diff, "
     "merge, prs\n"
     "Try 'sampledex --help' for more information.\n"},
    {"UnknownSubcommand",
     {"edit", "@/good.bin"},
     2,
     "sampledex: 'edit' is not a command\nTry 'sampledex --help' for more information.\n"},
    // The help is pointed to once.
    {"HelpAsACommand",
     {"help"},
     2,
     "sampledex: 'help' is not a command\nTry 'sampledex --help' for more information.\n"},
    {"VersionAndAWord",
     {"--version", "extra"},
     2,
     "sampledex: 'extra' is not a command\nTry 'sampledex --help' for more information.\n"},
    {"UnknownPrsCommand",
     {"prs", "foo", "a", "b"},
     2,
     "sampledex: 'foo' is not a prs command\nTry 'sampledex prs --help' for more information.\n"},
    {"MistypedSubcommand",
     {"infoo", "@/good.bin"},
     2,
     "sampledex: 'infoo' is not a command; did you mean 'info'?\n"},
    {"SubcommandPrefix",
     {"-q", "imp", "@/good.bin"},
     2,
     "'imp' is not a command; did you mean 'import-pac'?"},
    {"MistypedPrsOperation",
     {"prs", "compres", "@/good.bin", "@/out.bin"},
     2,
     "sampledex: 'compres' is not a prs command; did you mean 'compress'?\n"},
    {"MissingFile",
     {"info"},
     2,
     "sampledex: info: missing argument: FILE\nTry 'sampledex info --help' for more information.\n"},
    {"ExtraArgument",
     {"convert", "@/good.bin", "@/out.bin", "@/good.bin"},
     2,
     "sampledex: convert: unexpected argument: '@/good.bin'\n"},
    {"UnknownOption", {"info", "@/good.bin", "--zip"}, 2, "sampledex: unknown option '--zip'\n"},
    {"MistypedOption",
     {"--versoin"},
     2,
     "sampledex: unknown option '--versoin'; did you mean '--version'?\n"
     "Try 'sampledex --help' for more information.\n"},
    {"UnknownShortOption", {"info", "-weird"}, 2, "sampledex: unknown option '-weird'\n"},
    {"MistypedOptionBeforeItsValue",
     {"dump", "--formt", "csv", "@/good.bin"},
     2,
     "sampledex: unknown option '--formt'; did you mean '--format'?\n"},
    {"CommandOptionBeforeTheCommand",
     {"--format", "csv", "dump", "@/good.bin"},
     2,
     "unknown option '--format'"},
    {"OptionWithoutValue", {"dump", "@/good.bin", "--format"}, 2, "sampledex: --format: missing value\n"},
    {"OptionFollowedByAnother",
     {"dump", "--format", "--prs", "@/good.bin"},
     2,
     "sampledex: --format: missing value\n"},
    {"FlagGivenZero",
     {"info", "@/good.bin", "--prs=0"},
     2,
     "sampledex: --prs: invalid value: '0' (it takes none)\n"},
    {"FlagGivenNo",
     {"info", "@/good.bin", "--plain=no"},
     2,
     "sampledex: --plain: invalid value: 'no' (it takes none)\n"},
    {"QuietGivenNo",
     {"info", "@/good.bin", "--quiet=no"},
     2,
     "sampledex: --quiet: invalid value: 'no' (it takes none)\n"},
    {"BadFormat",
     {"dump", "@/good.bin", "--format", "xml"},
     2,
     "sampledex: --format: invalid value: 'xml' (json or csv or text)\n"},
    {"BadForm",
     {"convert", "@/good.bin", "@/out.bin", "--to", "zip"},
     2,
     "sampledex: --to: invalid value: 'zip' (bin or prs)\n"},
    {"BothForms",
     {"info", "@/good.bin", "--prs", "--plain"},
     2,
     "sampledex: --prs, --plain: conflicting options: give one at most\n"},
    {"BuildWithoutOut", {"build", "@/good.json"}, 2, "sampledex: build: missing argument: OUT\n"},
    {"ImportWithoutArchive",
     {"import-pac", "@/good.bin"},
     2,
     "sampledex: import-pac: missing argument: PAC\n"},
    {"ImportIntoStandardInput",
     {"import-pac", "-", "@/x.pac"},
     2,
     "sampledex: DESCRIPTOR: invalid value: '-' (it is saved in place, so it cannot be standard input)\n"},
    {"NegativePosition",
     {"import-pac", "@/good.bin", "@/x.pac", "--at", "-1"},
     2,
     "sampledex: --at: invalid value: '-1' (a position from 0 to 4294967295)\n"},
    {"PositionTooLarge",
     {"import-pac", "@/good.bin", "@/x.pac", "--at=4294967296"},
     2,
     "sampledex: --at: invalid value: '4294967296' (a position from 0 to 4294967295)\n"},
    {"PrsWithoutOperation", {"prs", "@/good.bin", "@/out.bin"}, 2, "'@/good.bin' is not a prs command"},
    {"PrsAlone", {"prs"}, 2, "sampledex: prs: missing command: give one of compress, decompress\n"},
    {"Help", {"info", "--help"}, 0, ""},
    {"Version", {"--version"}, 0, ""},
    {"ShortVersion", {"-V"}, 0, ""},
    {"FlagsRunTogether", {"-qf", "info", "@/good.bin"}, 0, ""},
    {"InfoMissing",
     {"info", "@/missing.bin"},
     1,
     "sampledex: @/missing.bin: cannot open: No such file or directory\n"},
    {"DumpMissing",
     {"dump", "@/missing.bin"},
     1,
     "sampledex: @/missing.bin: cannot open: No such file or directory\n"},
    {"BuildMissing",
     {"build", "@/missing.json", "@/out.bin"},
     1,
     "sampledex: @/missing.json: cannot open: No such file"},
    {"ConvertMissing",
     {"convert", "@/missing.bin", "@/out.bin"},
     1,
     "sampledex: @/missing.bin: cannot open: No such"},
    {"ImportIntoMissing",
     {"import-pac", "@/missing.bin", "@/x.pac"},
     1,
     "sampledex: @/missing.bin: cannot open: No such"},
    {"PrsMissing",
     {"prs", "compress", "@/missing.bin", "@/out.bin"},
     1,
     "sampledex: @/missing.bin: cannot open: No such"},
    {"InfoInMissingFolder",
     {"info", "@/no/good.bin"},
     1,
     "sampledex: @/no/good.bin: cannot open: No such file or directory\n"},
    {"InfoOfAFolder", {"info", "@/"}, 1, "sampledex: @/: cannot read: Is a directory\n"},
    {"PrsOfAFolder",
     {"prs", "compress", "@/", "@/out.bin"},
     1,
     "sampledex: @/: cannot read: Is a directory\n"},
    {"BuildFromAFolder", {"build", "@/", "@/out.bin"}, 1, "sampledex: @/: cannot read: Is a directory\n"},
    {"ConvertOntoAFolder",
     {"convert", "@/good.bin", "@/"},
     1,
     "sampledex: @/: cannot create: Is a directory\n"},
    {"PrsOntoAFolder",
     {"prs", "compress", "@/good.bin", "@/"},
     1,
     "sampledex: @/: cannot create: Is a directory\n"},
    {"DefaultIntoMissingFolder",
     {"default", "@/no/out.bin"},
     1,
     "sampledex: @/no/out.bin: cannot create: No such file or directory\n"},
    {"SaveIntoMissingFolder",
     {"convert", "@/good.bin", "@/no/out.bin"},
     1,
     "sampledex: @/no/out.bin: cannot create: No such file or directory\n"},
    {"NotADescriptor",
     {"info", "@/good.json", "--plain"},
     1,
     "sampledex: @/good.json: cannot load: Invalid file format\n"},
    {"NeitherPlainNorPrs",
     {"info", "@/good.json"},
     1,
     "sampledex: @/good.json: cannot load: neither a plain nor a PRS-compressed descriptor\n"},
    {"EmptyFile",
     {"info", "@/empty"},
     1,
     "sampledex: @/empty: cannot load: neither a plain nor a PRS-compressed descriptor\n"},
    {"CutStream", {"info", "@/cut.prs"}, 1, "sampledex: @/cut.prs: cannot load: PRS stream cut short\n"},
    {"CutStreamReadAsPrs",
     {"info", "@/cut.prs", "--prs"},
     1,
     "sampledex: @/cut.prs: cannot load: PRS stream cut short\n"},
    {"PlainReadAsCompressed",
     {"info", "@/good.bin", "--prs"},
     1,
     "sampledex: @/good.bin: cannot load: not PRS-compressed data\n"},
};

class Invoked : public ::testing::TestWithParam<Invocation> {};

// Lays out the same files for each row, used or not, so a new row can name any of them.
// @/missing.bin and the folder @/no are not created, and rows such as InfoMissing and
// InfoInMissingFolder rely on that.
TEST_P(Invoked, ExitsWithItsCode)
{
    const TempDir dir;
    sampledex model;
    fillSmallDescriptor(model);
    writeDescriptor(dir.file("good.bin"), model);
    writeText(dir.file("good.json"), R"({"description": "", "entries": []})");
    writeText(dir.file("empty"), "");
    writeDescriptor(dir.file("cut.prs"), model, true);
    // Half of a valid stream still starts as PRS data but has lost its end marker, so the tool has
    // to report a cut stream and not an unknown format. The division rounds down: 101 bytes would
    // leave 50.
    std::vector<uint8_t> stream = readBytes(dir.file("cut.prs"));
    stream.resize(stream.size() / 2);
    writeBytes(dir.file("cut.prs"), stream);

    // The arguments and the expected message are expanded with the same dir, so a message that
    // quotes a path can be compared with the path in it.
    const ToolRun run = runTool(expanded(GetParam().args, dir));
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_NE(run.err.find(expanded(GetParam().err, dir)), std::string::npos) << run.err;
    // A failed command must leave stdout empty, since a script may be reading a document or
    // descriptor from it.
    if (GetParam().exitCode == 0)
        EXPECT_NE(run.out, "");
    else
        EXPECT_EQ(run.out, "");
    // Catches a command that creates its output and then fails: BadForm and ConvertMissing, for
    // example, both name @/out.bin.
    EXPECT_FALSE(exists(dir.file("out.bin")));
}

// The generator puts the row's name in place of a number, so a failure reads
// CommandLines/Invoked.ExitsWithItsCode/MissingFile and a filter can pick one row.
INSTANTIATE_TEST_SUITE_P(CommandLines, Invoked, ::testing::ValuesIn(invocations),
                         [](const auto &info) { return std::string(info.param.name); });

// The version wins over the checks for missing arguments: "info -V" gives no file and "prs
// compress --version" neither input nor output, yet both must end with 0.
TEST(CommandLineTest, VersionIsShownBeforeOrAfterACommand)
{
    // The first element spells out its type so that the type of the list can be deduced; the bare
    // braces after it convert to that type.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--version"}, {"-V"}, {"info", "-V"}, {"prs", "compress", "--version"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 0) << args.front();
        EXPECT_EQ(run.out, "sampledex 1.0\n") << args.front();
    }
}

// Each help fits an 80-column terminal and speaks of files and values, not
// of the parser's types and rules.
TEST(CommandLineTest, EachHelpShowsAnExampleAndTheExitStatus)
{
    // The empty entry asks for the tool's own help. A command inside a group is given with its
    // group first and itself last.
    const std::vector<std::string> commands[] = {{},
                                                 {"info"},
                                                 {"prs"},
                                                 {"dump"},
                                                 {"build"},
                                                 {"convert"},
                                                 {"default"},
                                                 {"import-pac"},
                                                 {"prs", "compress"},
                                                 {"prs", "decompress"}};
    for (std::vector<std::string> args : commands) {
        // For {"prs", "compress"} this is "compress", the word the examples must mention.
        const std::string command = args.empty() ? "" : args.back();
        args.push_back("--help");
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 0) << command;
        // Finds "Example" and "Examples" alike. The ASSERT has to stop the test when neither is
        // there, because substr throws on a start of npos.
        const std::size_t example = run.out.find("Example");
        ASSERT_NE(example, std::string::npos) << run.out;
        // Cuts out the examples up to the next blank line, so that another section cannot satisfy
        // the two checks that follow. When no blank line comes, find gives npos; npos minus
        // example is still more than what is left, and substr stops at the end.
        const std::string examples = run.out.substr(example, run.out.find("\n\n", example) - example);
        // The newline and two spaces ask for an indented line that begins with the tool's name.
        EXPECT_NE(examples.find("\n  sampledex "), std::string::npos) << run.out;
        EXPECT_NE(examples.find(" " + command), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Exit status: 0 done, 1 failed (the reason on stderr), 2 bad command line."),
                  std::string::npos)
            << run.out;
        if (!command.empty()) {
            // The newlines at both ends require the sentence to stand on a line of its own.
            EXPECT_NE(run.out.find("\n-q, -f and -V work here as before the command.\n"), std::string::npos)
                << run.out;
        }
        // Less than 80 means 79 at most. The size is counted in bytes, so a character outside
        // ASCII would count more than once.
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LT(line.size(), 80u) << line;
        // The search is case-sensitive and looks inside words: help may say "print", but an
        // upper-case word such as HINT or CONTEXT would fail through INT or TEXT.
        for (const char *jargon : {"REQUIRED", "TEXT", "UINT", "INT", "Excludes", "Needs", "Positionals",
                                   "SUBCOMMAND", "Subcommands"})
            EXPECT_EQ(run.out.find(jargon), std::string::npos) << jargon << " in\n" << run.out;
    }
}

// As with getopt, the last of an option given twice counts.
TEST(CommandLineTest, ARepeatedOptionTakesItsLastValue)
{
    const TempDir dir;
    sampledex model;
    fillSmallDescriptor(model);
    writeDescriptor(dir.file("good.bin"), model);
    // If the first --format counted, the first row's output would start with "{" and the second's
    // with "entry". The first row also mixes the two spellings, with a space and with "=". The
    // third gives bin, prs, bin, so it fails if the middle value sticks.
    const struct {
        std::vector<std::string> args;
        std::string outStart;
    } cases[] = {
        {{"dump", dir.file("good.bin"), "--format", "json", "--format=csv"}, "entry,fileName,"},
        {{"dump", dir.file("good.bin"), "--format", "csv", "--format", "json"}, "{"},
        {{"convert", dir.file("good.bin"), "-", "--to", "bin", "--to", "prs", "--to", "bin"}, "SDEX"},
    };
    for (const auto &repeated : cases) {
        const ToolRun run = runTool(repeated.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // rfind from position 0 can match only at the start, which makes it a prefix test. The
        // message is cut to 40 characters, as the output may be a long dump or binary data.
        EXPECT_EQ(run.out.rfind(repeated.outStart, 0), 0u) << run.out.substr(0, 40);
    }
}

// Names are passed on as the system gives them (in their wide form on
// Windows), whatever their letters.
TEST(CommandLineTest, NamesBeyondAsciiReachTheirFiles)
{
    const TempDir dir;
    const std::filesystem::path file = dir.path() / std::filesystem::path(u8"d\u00e9faut \u65e5\u672c.bin");
    const std::u8string utf8 = file.u8string();
    // u8string holds char8_t, which std::string does not take over directly, so the bytes are
    // copied one by one, unchanged.
    const std::string path(utf8.begin(), utf8.end());
    ASSERT_EQ(runTool({"default", path}).exitCode, 0);
    // Looks the file up through the path and not through the string given to the tool. Without
    // this, a tool that garbled the name in the same way when writing and reading would still pass
    // the info step below.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    const ToolRun run = runTool({"info", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out, "");
}

// A missing or closed folder for the output is found before the work, not
// after it: here the input never ends, so only a command that checks its
// output first ends at all (an alarm ends one that does not).
TEST(CommandLineTest, TheOutputIsCheckedBeforeTheWork)
{
#ifdef _WIN32
    GTEST_SKIP() << "the endless input is a POSIX pipe and the bound an alarm";
#else
    const TempDir dir;
    const RunSetup endlessInput = RunSetup().preparedBy([] {
        int ends[2];
        // 126 is none of the tool's codes 0, 1 and 2, so a failed setup cannot pass for a result
        // of the tool.
        if (pipe(ends) != 0)
            _exit(126);
        // A reader sees the end of a pipe only once no write end is open, so with this one left
        // open a read from standard input blocks.
        dup2(ends[0], 0); // the tool holds the write end itself
        // A pending alarm survives exec, and SIGALRM ends a process that does not handle it, so a
        // tool that reads first is stopped after 20 seconds and fails the check of its exit code.
        alarm(20);
    });
    const std::string missing = dir.file("no/out.prs");
    // The output comes last in each row, because the check on stderr takes the path from
    // args.back(). The last row names the temporary folder itself, which exists but cannot be
    // opened as a file for writing.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"convert", "-", missing},
                                                 {"build", "-", missing},
                                                 {"prs", "compress", "-", missing},
                                                 {"convert", "-", dir.path().string()}}) {
        const ToolRun run = runTool(args, endlessInput);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        // Stops before the system's reason, which is not the same for a missing folder as for a
        // folder in place of a file.
        EXPECT_EQ(run.err.rfind("sampledex: " + args.back() + ": cannot create: ", 0), 0u) << run.err;
    }
#endif
}

// The system's reason reaches the user; run as an unprivileged user, since
// root may read and write anything.
TEST(CommandLineTest, APermissionDenialSaysSo)
{
#ifdef _WIN32
    GTEST_SKIP() << "files have no POSIX permissions here";
#else
    const TempDir dir;
    sampledex model;
    fillSmallDescriptor(model);
    writeDescriptor(dir.file("secret.bin"), model);
    // These modes serve a run as root: root owns the file, so 0600 shuts the unprivileged user
    // out, while 0755 lets that user enter the folder but not add a file to it.
    ASSERT_EQ(chmod(dir.file("secret.bin").c_str(), 0600), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const bool root = geteuid() == 0;
    // Changes nothing unless the tests run as root. _exit leaves at once, without running exit
    // handlers taken over from the test process.
    const RunSetup asNobody = RunSetup().preparedBy([root] {
        if (root && !becomeNobody())
            _exit(126);
    });
    // Here the tool runs as the owner of the files, whom 0600 and 0755 would not stop, so the
    // owner's rights are taken away too: no access to the file, no writing in the folder.
    if (!root) { // already unprivileged
        ASSERT_EQ(chmod(dir.file("secret.bin").c_str(), 0), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    }
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"info", dir.file("secret.bin")},
         "sampledex: " + dir.file("secret.bin") + ": cannot open: Permission denied\n"},
        {{"default", dir.file("new.bin")},
         "sampledex: " + dir.file("new.bin") + ": cannot create: Permission denied\n"},
    };
    for (const auto &denied : cases) {
        const ToolRun run = runTool(denied.args, asNobody);
        // Comes before the expectations, so that a system where becomeNobody() fails skips the
        // test and does not report a wrong exit code.
        if (run.exitCode == 126)
            GTEST_SKIP() << "cannot become an unprivileged user";
        EXPECT_EQ(run.exitCode, 1) << denied.args.front();
        EXPECT_EQ(run.err.rfind(denied.err, 0), 0u) << run.err;
    }
    EXPECT_FALSE(exists(dir.file("new.bin")));
#endif
}

} // namespace

// A file name is shown in a message as info shows names: its escape
// sequences cannot set the window's title or clear the screen.
TEST(CommandLineTest, MessagesShowNamesEscaped)
{
    const TempDir dir;
#ifdef _WIN32 // a name there is UTF-16: no byte of it can be other than UTF-8
    const std::string name = "\x1b]0;pwned\a\x1b[2Jbad.bin", shown = "\\x1b]0;pwned\\x07\\x1b[2Jbad.bin",
                      unshown = "\x1b\a";
#else
    // name holds the raw bytes, shown the text expected in their place, and unshown the bytes that
    // may not reach stderr. \a is byte 7, hence \x07; the byte 0xff cannot occur in UTF-8 and has
    // to be escaped as well.
    const std::string name = "\x1b]0;pwned\a\x1b[2Jbad\xff.bin",
                      shown = "\\x1b]0;pwned\\x07\\x1b[2Jbad\\xff.bin", unshown = "\x1b\a\xff";
#endif
    std::vector<std::vector<std::string>> commands = {
        {"info", dir.file(name)}, {"default", dir.file(name + "/x.bin")}, {"convert", dir.file(name), "-"}};
#ifndef _WIN32 // Windows refuses control characters in file names
    // Made before the loop runs, so here info and convert fail on the file's content, and default
    // fails because a file stands where it needs a folder.
    writeText(dir.file(name), "not a descriptor at all");
    writeText(dir.file("d.bin"), "");
    // import-pac needs a valid descriptor to get as far as the archive, which is what bears the
    // odd name here and does not exist.
    ASSERT_EQ(runTool({"default", dir.file("d.bin")}).exitCode, 0);
    commands.push_back({"info", dir.file(name)});
    commands.push_back({"import-pac", dir.file("d.bin"), dir.file(name + ".pac")});
#endif
    for (const std::vector<std::string> &args : commands) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        // find_first_of looks for any single byte of unshown, so one raw escape byte is enough to
        // fail.
        EXPECT_EQ(run.err.find_first_of(unshown), std::string::npos) << run.err;
        // The folder and its separator, then the name as shown (whose first
        // backslash Windows would take for a root).
        EXPECT_NE(run.err.find(dir.file("") + shown.substr(0, shown.size() - 4)), std::string::npos)
            << run.err;
    }
}

// Each command that writes a descriptor names its form with --to as well as
// --prs/--plain (convert too), each that reads one with --from; the two ways
// of naming it exclude each other.
TEST(CommandLineTest, FormsAreNamedByToAndFromOnEveryCommand)
{
    const TempDir dir;
    // Without an option the form follows the name: .bin gives a plain file, .prs a compressed one.
    // The rows below need one of each.
    ASSERT_EQ(runTool({"default", dir.file("plain.bin")}).exitCode, 0);
    ASSERT_EQ(runTool({"default", dir.file("packed.prs")}).exitCode, 0);
    writeText(dir.file("doc.json"), runTool({"dump", dir.file("plain.bin")}).out);
    // Besides success, the rows cover a --from that contradicts the content (1 from info and dump,
    // 2 from diff and merge) and --to or --from given together with --prs or --plain (2). Where a
    // name ending in .prs meets --to bin or --plain, the option wins. Each row needs at least
    // three arguments, because the messages print args[2].
    const struct {
        std::vector<std::string> args;
        int exitCode;
        bool writesPlain; // what @/out holds, when the command succeeds and writes it
    } cases[] = {
        {{"default", "@/out.prs", "--to", "bin"}, 0, true},
        {{"default", "@/out", "--to", "prs"}, 0, false},
        {{"build", "@/doc.json", "@/out.prs", "--to", "bin"}, 0, true},
        {{"build", "@/doc.json", "@/out", "--to", "prs"}, 0, false},
        {{"convert", "@/plain.bin", "@/out", "--prs"}, 0, false},
        {{"convert", "@/packed.prs", "@/out.prs", "--plain"}, 0, true},
        {{"info", "@/packed.prs", "--from", "prs"}, 0, false},
        {{"info", "@/packed.prs", "--from", "bin"}, 1, false},
        {{"dump", "@/plain.bin", "--from", "bin"}, 0, false},
        {{"dump", "@/plain.bin", "--from", "prs"}, 1, false},
        {{"diff", "@/plain.bin", "@/plain.bin", "--from", "bin"}, 0, false},
        {{"diff", "@/plain.bin", "@/packed.prs", "--from", "bin"}, 2, false},
        {{"merge", "@/plain.bin", "@/plain.bin", "@/plain.bin", "--from", "prs"}, 2, false},
        {{"default", "@/out", "--to", "bin", "--prs"}, 2, false},
        {{"info", "@/plain.bin", "--from", "bin", "--plain"}, 2, false},
        {{"convert", "@/plain.bin", "@/out", "--to", "prs", "--plain"}, 2, false},
    };
    for (const auto &named : cases) {
        // Clears what an earlier row wrote, since the check below reads whichever of the two files
        // it finds. remove does not fail when the file is absent.
        std::filesystem::remove(dir.file("out.prs"));
        std::filesystem::remove(dir.file("out"));
        const std::vector<std::string> args = expanded(named.args, dir);
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, named.exitCode) << args[0] << " " << args[2] << run.err;
        // Falls back to out.prs, which need not exist either: info, dump and diff write no file
        // here, and the next condition passes over them.
        const std::string written = exists(dir.file("out")) ? dir.file("out") : dir.file("out.prs");
        if (named.exitCode == 0 && exists(written)) {
            EXPECT_EQ(textOf(written).substr(0, 4) == "SDEX", named.writesPlain) << args[0] << " " << args[2];
        }
    }
}
