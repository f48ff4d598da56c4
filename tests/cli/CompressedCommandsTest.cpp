#include "DescriptorFixtures.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class CompressedCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampledex model;
        fillSmallDescriptor(model);
        writeDescriptor(plain, model);
    }

    // The plain image inside a compressed file, through the raw codec.
    std::vector<uint8_t> decompressed(const std::string &path) const
    {
        const ToolRun run = runTool({"prs", "decompress", path, dir.file("image")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readBytes(dir.file("image"));
    }

    TempDir dir;
    const std::string plain = dir.file("small.bin");
};

TEST_F(CompressedCommandsTest, ConvertChoosesTheFormByTheNames)
{
    ASSERT_EQ(runTool({"convert", plain, dir.file("small.prs")}).exitCode, 0);
    EXPECT_EQ(decompressed(dir.file("small.prs")), readBytes(plain));
    ASSERT_EQ(runTool({"convert", dir.file("small.prs"), dir.file("again.bin")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("again.bin")), readBytes(plain));
    ASSERT_EQ(runTool({"convert", plain, dir.file("SMALL.PRS")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("SMALL.PRS")), readBytes(dir.file("small.prs")));
}

TEST_F(CompressedCommandsTest, ConvertFollowsTheGivenForms)
{
    ASSERT_EQ(runTool({"convert", plain, dir.file("small.dat"), "--to", "prs"}).exitCode, 0);
    EXPECT_EQ(decompressed(dir.file("small.dat")), readBytes(plain));
    ASSERT_EQ(
        runTool({"convert", dir.file("small.dat"), dir.file("plain.prs"), "--from", "prs", "--to", "bin"})
            .exitCode,
        0);
    EXPECT_EQ(readBytes(dir.file("plain.prs")), readBytes(plain));
}

TEST_F(CompressedCommandsTest, InfoAndDumpReadCompressedFiles)
{
    ASSERT_EQ(runTool({"convert", plain, dir.file("small.prs")}).exitCode, 0);
    EXPECT_EQ(runTool({"info", dir.file("small.prs"), "--prs"}).out, runTool({"info", plain}).out);
    EXPECT_EQ(runTool({"dump", dir.file("small.prs"), "--prs"}).out, runTool({"dump", plain}).out);
}

TEST_F(CompressedCommandsTest, DefaultCompressedHoldsThePlainImage)
{
    ASSERT_EQ(runTool({"default", dir.file("default.bin")}).exitCode, 0);
    ASSERT_EQ(runTool({"default", dir.file("default.prs"), "--prs"}).exitCode, 0);
    EXPECT_EQ(decompressed(dir.file("default.prs")), readBytes(dir.file("default.bin")));
}

TEST_F(CompressedCommandsTest, DumpThenBuildGivesTheCompressedDefaultBack)
{
    ASSERT_EQ(runTool({"default", dir.file("default.prs"), "--prs"}).exitCode, 0);
    const ToolRun dump = runTool({"dump", dir.file("default.prs"), "--prs"});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    writeText(dir.file("default.json"), dump.out);
    ASSERT_EQ(runTool({"build", dir.file("default.json"), dir.file("built.prs"), "--prs"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("built.prs")), readBytes(dir.file("default.prs")));
}

TEST_F(CompressedCommandsTest, ImportPacSavesACompressedDescriptorCompressed)
{
    ASSERT_EQ(runTool({"convert", plain, dir.file("small.prs")}).exitCode, 0);
    writeBytes(dir.file("new.pac"), std::vector<uint8_t>(64));
    const ToolRun run = runTool({"import-pac", dir.file("small.prs"), dir.file("new.pac"), "--prs"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(runTool({"info", dir.file("small.prs"), "--prs"}).out.find("  new.pac: 2 samples\n"),
              std::string::npos);
}

std::vector<uint8_t> randomBytes(std::size_t length, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(length);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

TEST(PrsCommandTest, CompressThenDecompressGivesTheInputBack)
{
    const uint32_t seed = std::random_device()();
    const std::string text = "Sampledex Manager edits sample descriptors; sample descriptors list samples. ";
    std::vector<uint8_t> periodic;
    for (int i = 0; i < 20000; ++i)
        periodic.insert(periodic.end(), text.begin(), text.end());
    const std::vector<uint8_t> inputs[] = {
        {'x'}, {1, 2, 3, 4}, std::vector<uint8_t>(100000, 7), periodic, randomBytes(70000, seed)};
    const TempDir dir;
    for (const std::vector<uint8_t> &input : inputs) {
        writeBytes(dir.file("in"), input);
        const ToolRun compress = runTool({"prs", "compress", dir.file("in"), dir.file("in.prs")});
        ASSERT_EQ(compress.exitCode, 0) << compress.err;
        const ToolRun decompress = runTool({"prs", "decompress", dir.file("in.prs"), dir.file("out")});
        ASSERT_EQ(decompress.exitCode, 0) << decompress.err;
        EXPECT_EQ(readBytes(dir.file("out")), input) << input.size() << " bytes, seed " << seed;
    }
}

TEST(PrsCommandTest, DecompressWritesWhatTheStreamHolds)
{
    const TempDir dir;
    writeBytes(dir.file("abc.prs"), {0x17, 0x61, 0x62, 0x63, 0x00, 0x00});
    ASSERT_EQ(runTool({"prs", "decompress", dir.file("abc.prs"), dir.file("abc")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("abc")), (std::vector<uint8_t>{'a', 'b', 'c'}));
    writeBytes(dir.file("nothing.prs"), {0x02, 0x00, 0x00});
    ASSERT_EQ(runTool({"prs", "decompress", dir.file("nothing.prs"), dir.file("nothing")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("nothing")), std::vector<uint8_t>{});
}

TEST(PrsCommandTest, FailsOnWhatTheCodecRefuses)
{
    const TempDir dir;
    const struct {
        const char *operation;
        std::vector<uint8_t> input;
        std::string message;
    } cases[] = {{"decompress", {0x17, 0x61, 0x62}, "not a PRS stream, or one cut short"},
                 {"decompress", {0x00, 0xFF, 0x00}, "not a PRS stream, or one cut short"},
                 {"decompress", {}, "empty file"},
                 {"compress", {}, "empty file"}};
    for (const auto &failure : cases) {
        writeBytes(dir.file("in"), failure.input);
        const ToolRun run = runTool({"prs", failure.operation, dir.file("in"), dir.file("out")});
        EXPECT_EQ(run.exitCode, 1) << failure.operation << " " << failure.message;
        EXPECT_EQ(run.err, "sampledex: " + dir.file("in") + ": " + failure.message + "\n");
        EXPECT_FALSE(exists(dir.file("out")));
    }
}

} // namespace
