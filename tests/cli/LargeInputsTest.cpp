// Inputs far larger than what they can stand for: refused before they are
// read, or read without being held whole. Sparse files stand for the large
// ones; the most memory each run held is measured against a small run's.
#include "NamedCases.h"
#include "ToolRun.h"

#include "prs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using testcases::PrintTo;

namespace fs = std::filesystem;

// The most memory a run of the tool holds for nothing in particular, in KiB.
long baselineKilobytes()
{
    long peak = 0;
    runTool({"--version"}, RunSetup().measuringPeakIn(peak));
    return peak;
}

// A file of `size` zero bytes that takes no room on disk.
std::string sparseFile(const TempDir &dir, const std::string &name, uintmax_t size)
{
    const std::string path = dir.file(name);
    writeBytes(path, {});
    fs::resize_file(path, size);
    return path;
}

struct HugeInput {
    const char *name;
    std::vector<std::string> args; // "IN" stands for the input, "OUT" for a file written
    uintmax_t size;
    std::string message; // the first line's, after "sampledex: IN: "
};

class HugeInputs : public testing::TestWithParam<HugeInput> {};

TEST_P(HugeInputs, AreRefusedBeforeTheyAreRead)
{
    const TempDir dir;
    const std::string in = sparseFile(dir, "huge", GetParam().size), out = dir.file("out.bin");
    sampledex empty;
    writeDescriptor(out, empty);
    const std::vector<uint8_t> before = readBytes(out);
    std::vector<std::string> args = GetParam().args;
    std::replace(args.begin(), args.end(), std::string("IN"), in);
    std::replace(args.begin(), args.end(), std::string("OUT"), out);
    long peak = 0;
    const ToolRun run = runTool(args, RunSetup().measuringPeakIn(peak));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("sampledex: " + in + ": " + GetParam().message + "\n", 0), 0u) << run.err;
    EXPECT_TRUE(readBytes(out) == before);
    EXPECT_LT(peak - baselineKilobytes(), 64 * 1024) << "KiB held beyond a run that reads nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Tool, HugeInputs,
    testing::Values(HugeInput{"Compress",
                              {"prs", "compress", "IN", "OUT"},
                              PRS_MAX_INPUT + 1u,
                              "cannot compress: longer than 1908874350 bytes, too large for PRS"},
                    HugeInput{"Decompress",
                              {"prs", "decompress", "IN", "OUT"},
                              uintmax_t(1) << 31,
                              "cannot decompress: 2 GiB or more, too large for PRS"},
                    HugeInput{"ImportPac",
                              {"import-pac", "OUT", "IN"},
                              (uintmax_t(1) << 32) + 64,
                              "cannot import: PAC file of 4 GiB or more, which a descriptor's 32-bit offsets "
                              "cannot reach"}),
    [](const auto &info) { return std::string(info.param.name); });

// Whitespace between the tokens of a document is passed over as it is read,
// however long its runs.
TEST(LongWhitespace, IsNotHeldWhileADocumentIsBuilt)
{
    const TempDir dir;
    const std::string json = dir.file("spaced.json"), out = dir.file("out.bin");
    {
        // Gone before the run: a child counts what it shared with this
        // process before it became the tool.
        const std::string run(48 << 20, ' ');
        std::ofstream(json, std::ios::binary)
            << "{" << run << "\"description\":" << run << "\"d\", \"entries\": [\n"
            << run << "]}";
    }
    long peak = 0;
    const ToolRun built = runTool({"build", json, out}, RunSetup().measuringPeakIn(peak));
    EXPECT_EQ(built.exitCode, 0) << built.err;
    EXPECT_LT(peak - baselineKilobytes(), 16 * 1024) << "KiB held beyond a run that reads nothing";
    sampledex model;
    ASSERT_NE(model.loadSampledex(out.c_str(), false), 0u);
    EXPECT_STREQ(model.getDescription(), "d");
}

} // namespace
