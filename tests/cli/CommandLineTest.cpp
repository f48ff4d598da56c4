#include "DescriptorFixtures.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Arguments in which "@/" stands for a fresh temporary folder holding a valid
// descriptor "good.bin", a valid document "good.json" and a named pipe "pipe".
struct Invocation {
    const char *name;
    std::vector<std::string> args;
    int exitCode;
    std::string err; // part of what the tool writes to stderr
};

const Invocation invocations[] = {
    {"NoSubcommand", {}, 2, "A subcommand is required"},
    {"UnknownSubcommand", {"edit", "@/good.bin"}, 2, "A subcommand is required"},
    {"MissingFile", {"info"}, 2, "FILE is required"},
    {"ExtraArgument", {"info", "@/good.bin", "@/good.bin"}, 2, "argument was not expected: @/good.bin"},
    {"UnknownOption", {"info", "@/good.bin", "--zip"}, 2, "argument was not expected: --zip"},
    {"BadFormat", {"dump", "@/good.bin", "--format", "xml"}, 2, "--format: xml not in {json,csv}"},
    {"BadForm", {"convert", "@/good.bin", "@/out.bin", "--to", "zip"}, 2, "--to: zip not in {bin,prs}"},
    {"BuildWithoutOut", {"build", "@/good.json"}, 2, "OUT is required"},
    {"ImportWithoutArchive", {"import-pac", "@/good.bin"}, 2, "PAC is required"},
    {"NegativePosition", {"import-pac", "@/good.bin", "@/x.pac", "--at", "-1"}, 2, "convert: --at = -1"},
    {"PrsWithoutOperation", {"prs", "@/good.bin", "@/out.bin"}, 2, "A subcommand is required"},
    {"Help", {"info", "--help"}, 0, ""},
    {"Version", {"--version"}, 0, ""},
    {"InfoMissing", {"info", "@/missing.bin"}, 1, "sampledex: cannot open @/missing.bin: No such file"},
    {"DumpMissing", {"dump", "@/missing.bin"}, 1, "sampledex: cannot open @/missing.bin: No such file"},
    {"BuildMissing", {"build", "@/missing.json", "@/out.bin"}, 1, "sampledex: cannot open @/missing.json"},
    {"ConvertMissing", {"convert", "@/missing.bin", "@/out.bin"}, 1, "sampledex: cannot open @/missing.bin"},
    {"ImportIntoMissing", {"import-pac", "@/missing.bin", "@/x.pac"}, 1, "sampledex: cannot open @/missing"},
    {"PrsMissing", {"prs", "compress", "@/missing.bin", "@/out.bin"}, 1, "sampledex: cannot open @/missing"},
    {"InfoOfAFolder", {"info", "@/"}, 1, "sampledex: cannot open @/: Is a directory"},
    {"PrsOfAFolder", {"prs", "compress", "@/", "@/out.bin"}, 1, "sampledex: cannot open @/: Is a directory"},
    {"InfoOfAPipe", {"info", "@/pipe"}, 1, "sampledex: cannot open @/pipe: not a plain file"},
    {"BuildFromAPipe",
     {"build", "@/pipe", "@/out.bin"},
     1,
     "sampledex: cannot open @/pipe: not a plain file"},
    {"ConvertOntoAFolder", {"convert", "@/good.bin", "@/"}, 1, "Error saving file: Error creating file"},
    {"PrsOntoAFolder", {"prs", "compress", "@/good.bin", "@/"}, 1, "sampledex: @/: cannot create: Is a directory"},
    {"DefaultIntoMissingFolder", {"default", "@/no/out.bin"}, 1, "Error saving file: Error creating file"},
    {"SaveIntoMissingFolder", {"convert", "@/good.bin", "@/no/out.bin"}, 1, "Error saving file: Error creat"},
    {"NotADescriptor", {"info", "@/good.json"}, 1, "Error loading file: Invalid file format\n"},
    {"PlainReadAsCompressed", {"info", "@/good.bin", "--prs"}, 1, "sampledex: @/good.bin: not PRS-compr"},
};

void PrintTo(const Invocation &invocation, std::ostream *out)
{
    *out << invocation.name;
}

std::string expanded(std::string text, const TempDir &dir)
{
    for (std::size_t at; (at = text.find("@/")) != std::string::npos;)
        text.replace(at, 2, dir.path().string() + "/");
    return text;
}

class Invoked : public ::testing::TestWithParam<Invocation> {};

TEST_P(Invoked, ExitsWithItsCode)
{
    const TempDir dir;
    sampledex model;
    fillSmallDescriptor(model);
    writeDescriptor(dir.file("good.bin"), model);
    writeText(dir.file("good.json"), R"({"description": "", "entries": []})");
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0) << "a named pipe nobody writes to";

    std::vector<std::string> args;
    for (const std::string &arg : GetParam().args)
        args.push_back(expanded(arg, dir));
    const ToolRun run = runTool(args);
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

} // namespace
