#include "DescriptorFixtures.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ChildProcess.h"

#include <sys/stat.h>
#endif

namespace {

// Arguments in which "@/" stands for a fresh temporary folder holding a valid
// descriptor "good.bin" and a valid document "good.json".
struct Invocation {
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    std::string err; // part of what the tool writes to stderr
};

const Invocation invocations[] = {
    {"NoSubcommand", {}, 2, "sampledex: A subcommand is required\n"},
    {"UnknownSubcommand",
     {"edit", "@/good.bin"},
     2,
     "sampledex: 'edit' is not a command; see 'sampledex --help'\n"},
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
     "sampledex: FILE is required\nTry 'sampledex info --help' for more information.\n"},
    {"ExtraArgument",
     {"info", "@/good.bin", "@/good.bin"},
     2,
     "sampledex: The following argument was not expected: @/good.bin"},
    {"UnknownOption",
     {"info", "@/good.bin", "--zip"},
     2,
     "sampledex: The following argument was not expected: --zip"},
    {"BadFormat", {"dump", "@/good.bin", "--format", "xml"}, 2, "sampledex: --format: xml not in {json,csv}"},
    {"BadForm", {"convert", "@/good.bin", "@/out.bin", "--to", "zip"}, 2, "--to: zip not in {bin,prs}"},
    {"BothForms", {"info", "@/good.bin", "--prs", "--plain"}, 2, "sampledex: --prs excludes --plain"},
    {"BuildWithoutOut", {"build", "@/good.json"}, 2, "OUT is required"},
    {"ImportWithoutArchive", {"import-pac", "@/good.bin"}, 2, "PAC is required"},
    {"ImportIntoStandardInput",
     {"import-pac", "-", "@/x.pac"},
     2,
     "edited in place, so it cannot be standard input"},
    {"NegativePosition", {"import-pac", "@/good.bin", "@/x.pac", "--at", "-1"}, 2, "convert: --at = -1"},
    {"PrsWithoutOperation", {"prs", "@/good.bin", "@/out.bin"}, 2, "'@/good.bin' is not a prs command"},
    {"Help", {"info", "--help"}, 0, ""},
    {"Version", {"--version"}, 0, ""},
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
     "sampledex: @/good.json: invalid: Invalid file format\n"},
    {"NeitherPlainNorPrs", {"info", "@/good.json"}, 1, "sampledex: @/good.json: not PRS-compressed data\n"},
    {"PlainReadAsCompressed",
     {"info", "@/good.bin", "--prs"},
     1,
     "sampledex: @/good.bin: not PRS-compressed data\n"},
};

void PrintTo(const Invocation &invocation, std::ostream *out)
{
    *out << invocation.name;
}

class Invoked : public ::testing::TestWithParam<Invocation> {};

TEST_P(Invoked, ExitsWithItsCode)
{
    const TempDir dir;
    sampledex model;
    fillSmallDescriptor(model);
    writeDescriptor(dir.file("good.bin"), model);
    writeText(dir.file("good.json"), R"({"description": "", "entries": []})");

    const ToolRun run = runTool(expanded(GetParam().args, dir));
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_NE(run.err.find(expanded(GetParam().err, dir)), std::string::npos) << run.err;
    if (GetParam().exitCode == 0)
        EXPECT_NE(run.out, "");
    else
        EXPECT_EQ(run.out, "");
    EXPECT_FALSE(exists(dir.file("out.bin")));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Invoked, ::testing::ValuesIn(invocations),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLineTest, VersionIsShownBeforeOrAfterACommand)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--version"}, {"info", "--version"}, {"prs", "compress", "--version"}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 0) << args.front();
        EXPECT_EQ(run.out, "sampledex 1.0\n") << args.front();
    }
}

TEST(CommandLineTest, EachHelpShowsAnExampleAndTheExitStatus)
{
    const std::vector<std::string> commands[] = {{},
                                                 {"info"},
                                                 {"dump"},
                                                 {"build"},
                                                 {"convert"},
                                                 {"default"},
                                                 {"import-pac"},
                                                 {"prs", "compress"},
                                                 {"prs", "decompress"}};
    for (std::vector<std::string> args : commands) {
        const std::string command = args.empty() ? "" : args.back();
        args.push_back("--help");
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 0) << command;
        const std::size_t example = run.out.find("Example");
        ASSERT_NE(example, std::string::npos) << run.out;
        const std::size_t line = run.out.find("\n  sampledex ", example);
        EXPECT_NE(run.out.substr(line, run.out.find('\n', line + 1) - line).find(" " + command),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("Exit status: 0 done, 1 failed (the reason on stderr), 2 bad command line."),
                  std::string::npos)
            << run.out;
    }
}

// Names are passed on as the system gives them (in their wide form on
// Windows), whatever their letters.
TEST(CommandLineTest, NamesBeyondAsciiReachTheirFiles)
{
    const TempDir dir;
    const std::filesystem::path file = dir.path() / std::filesystem::path(u8"d\u00e9faut \u65e5\u672c.bin");
    const std::u8string utf8 = file.u8string();
    const std::string path(utf8.begin(), utf8.end());
    ASSERT_EQ(runTool({"default", path}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    const ToolRun run = runTool({"info", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out, "");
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
    ASSERT_EQ(chmod(dir.file("secret.bin").c_str(), 0600), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const bool root = geteuid() == 0;
    const RunSetup asNobody = RunSetup().preparedBy([root] {
        if (root && !becomeNobody())
            _exit(126);
    });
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
        if (run.exitCode == 126)
            GTEST_SKIP() << "cannot become an unprivileged user";
        EXPECT_EQ(run.exitCode, 1) << denied.args.front();
        EXPECT_EQ(run.err.rfind(denied.err, 0), 0u) << run.err;
    }
    EXPECT_FALSE(exists(dir.file("new.bin")));
#endif
}

} // namespace
