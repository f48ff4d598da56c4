/*
 * Checks how the sampledex tool handles PRS-compressed descriptors by running its commands on real
 * files. When writing, an option decides the form first and the output's name second, while
 * import-pac without an option keeps the form the file has; when reading, the content decides
 * unless an option forces a form. Further tests drive the prs commands directly, with round trips,
 * streams written out byte by byte and damaged input, and one limits the tool's memory. A plain
 * descriptor is told from a compressed one by its first four bytes, SDEX.
 */
#include "DescriptorFixtures.h"
#include "NamedCases.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <random>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using testcases::PrintTo;

// Gives each test a fresh folder with one small plain descriptor; the tests add compressed files
// as they need them.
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
        // Each call writes the same file "image", so the bytes are handed back and not the path.
        const ToolRun run = runTool({"prs", "decompress", path, dir.file("image")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readBytes(dir.file("image"));
    }

    // Must stay above plain: members are initialised in the order of their declaration, and
    // plain's initialiser calls dir.file().
    TempDir dir;
    const std::string plain = dir.file("small.bin");
};

// Each file a command writes, and the form it must have: plain, or the
// image of small.bin compressed. "@/" is the test's folder, which holds
// small.bin (plain), packed.bin (compressed despite its name) and doc.json.
struct Written {
    const char *name;
    std::vector<std::string> args;
    // Relative to the test's folder. For import-pac it is the descriptor given as an argument,
    // because that command saves in place.
    const char *output;
    bool compressed;
};

const Written writtenForms[] = {
    {"ConvertByContentAndName", {"convert", "@/packed.bin", "@/out.bin"}, "out.bin", false},
    {"ConvertToAPrsName", {"convert", "@/small.bin", "@/out.prs"}, "out.prs", true},
    {"ConvertToAnUpperCasePrsName", {"convert", "@/small.bin", "@/OUT.PRS"}, "OUT.PRS", true},
    {"ConvertToGiven", {"convert", "@/small.bin", "@/out.dat", "--to", "prs"}, "out.dat", true},
    {"ConvertFromGiven",
     {"convert", "@/packed.bin", "@/out.prs", "--from", "prs", "--to", "bin"},
     "out.prs",
     false},
    {"BuildToAPrsName", {"build", "@/doc.json", "@/out.Prs"}, "out.Prs", true},
    {"BuildPlainToAPrsName", {"build", "@/doc.json", "@/out.prs", "--plain"}, "out.prs", false},
    {"BuildPrsToAnyName", {"build", "@/doc.json", "@/out.bin", "--prs"}, "out.bin", true},
    {"DefaultToAPrsName", {"default", "@/out.prs"}, "out.prs", true},
    {"DefaultPrsToAnyName", {"default", "@/out.bin", "--prs"}, "out.bin", true},
    {"DefaultPlain", {"default", "@/out.bin"}, "out.bin", false},
    {"ImportKeepsCompressed", {"import-pac", "@/packed.bin", "@/new.pac"}, "packed.bin", true},
    {"ImportKeepsPlain", {"import-pac", "@/small.bin", "@/new.pac"}, "small.bin", false},
    {"ImportToGiven", {"import-pac", "@/packed.bin", "@/new.pac", "--to", "bin"}, "packed.bin", false},
    {"ImportForced", {"import-pac", "@/packed.bin", "@/new.pac", "--prs"}, "packed.bin", true},
};

class WrittenForm : public ::testing::TestWithParam<Written> {};

TEST_P(WrittenForm, FollowsTheOptionsThenTheName)
{
    const TempDir dir;
    sampledex model;
    fillSmallDescriptor(model);
    writeDescriptor(dir.file("small.bin"), model);
    writeDescriptor(dir.file("packed.bin"), model, true);
    // 64 zero bytes are enough for import-pac to accept the file as an archive.
    writeBytes(dir.file("new.pac"), std::vector<uint8_t>(64));
    writeText(dir.file("doc.json"), runTool({"dump", dir.file("small.bin")}).out);

    const ToolRun run = runTool(expanded(GetParam().args, dir));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string written = dir.file(GetParam().output);
    // True when the file does not start with SDEX. Garbage would pass as compressed here, hence
    // the info run below, which has to load the file.
    EXPECT_EQ(bytesText(readBytes(written)).rfind("SDEX", 0) != 0, GetParam().compressed);
    // Read back by content, whatever the name.
    const ToolRun info = runTool({"info", written});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out.rfind("Description: ", 0), 0u) << info.out;
}

INSTANTIATE_TEST_SUITE_P(Commands, WrittenForm, ::testing::ValuesIn(writtenForms),
                         [](const auto &info) { return std::string(info.param.name); });

// The output for the plain file is the reference. Since the compressed file's output must equal
// it, info and dump may print neither the file's name nor its form.
TEST_F(CompressedCommandsTest, EveryReaderTellsTheFormByTheContent)
{
    sampledex model;
    fillSmallDescriptor(model);
    writeDescriptor(dir.file("packed.bin"), model, true);
    for (const char *command : {"info", "dump"}) {
        const ToolRun reference = runTool({command, plain});
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        EXPECT_EQ(runTool({command, dir.file("packed.bin")}).out, reference.out) << command;
        EXPECT_EQ(runTool({command, dir.file("packed.bin"), "--prs"}).out, reference.out) << command;
        EXPECT_EQ(runTool({command, plain, "--plain"}).out, reference.out) << command;
        // A form forced against the content fails.
        EXPECT_EQ(runTool({command, dir.file("packed.bin"), "--plain"}).exitCode, 1) << command;
        EXPECT_EQ(runTool({command, plain, "--prs"}).exitCode, 1) << command;
    }
}

TEST_F(CompressedCommandsTest, DefaultCompressedHoldsThePlainImage)
{
    ASSERT_EQ(runTool({"default", dir.file("default.bin")}).exitCode, 0);
    ASSERT_EQ(runTool({"default", dir.file("default.prs")}).exitCode, 0);
    // Checked through the codec alone first and through convert afterwards, so a failure shows
    // whether the compressed data or convert's handling of it is at fault.
    EXPECT_EQ(decompressed(dir.file("default.prs")), readBytes(dir.file("default.bin")));
    ASSERT_EQ(runTool({"convert", dir.file("default.prs"), dir.file("back.bin")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("back.bin")), readBytes(dir.file("default.bin")));
}

TEST_F(CompressedCommandsTest, DumpThenBuildGivesTheCompressedDefaultBack)
{
    ASSERT_EQ(runTool({"default", dir.file("default.prs")}).exitCode, 0);
    const ToolRun dump = runTool({"dump", dir.file("default.prs")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    writeText(dir.file("default.json"), dump.out);
    ASSERT_EQ(runTool({"build", dir.file("default.json"), dir.file("built.prs")}).exitCode, 0);
    // Equal bytes ask for two things: dump and build lose nothing of the descriptor, and
    // compressing the same image twice gives the same stream.
    EXPECT_EQ(readBytes(dir.file("built.prs")), readBytes(dir.file("default.prs")));
}

// A PRS stream of one zero byte and `copies` copies of 256 bytes from one
// byte back: `copies` * 256 + 1 zero bytes from a stream a 85th of that.
[[maybe_unused]] std::vector<uint8_t> runOfZeros(uint32_t copies)
{
    std::vector<uint8_t> stream;
    // An index and not a pointer, because the stream may move its storage as it grows.
    std::size_t control = 0;
    // 8 means that the current control byte is full, so starting there makes the first bit open
    // one.
    int used = 8;
    const auto bit = [&](int value) {
        if (used == 8) { // a control byte stands where its first bit is needed
            control = stream.size();
            stream.push_back(0);
            used = 0;
        }
        // Bits fill a control byte from the lowest up. With copies = 1 they are 1, 0, 1, 0, 1, so
        // the byte is 0x15 and the whole stream 15 00 F8 FF FF 00 00.
        stream[control] |= uint8_t(value << used++);
    };
    // A set bit announces a literal byte; it gives the first copy something to refer to.
    bit(1);
    stream.push_back(0);
    // 8191 << 3 is 0xFFF8, stored low byte first. Its three low bits are zero, which sends the
    // reader to the next byte for the length, where 255 stands for 256.
    constexpr uint16_t oneBack = (8192 - 1) << 3; // length in the byte that follows
    for (uint32_t i = 0; i < copies; ++i) {
        bit(0);
        bit(1);
        stream.insert(stream.end(), {uint8_t(oneBack), uint8_t(oneBack >> 8), 255});
    }
    // The same two bits as for a copy, but two zero bytes after them make this the end marker.
    bit(0);
    bit(1);
    stream.insert(stream.end(), {0, 0});
    return stream;
}

// Today's reason, not a guess: the stream is sound, its image does not fit.
TEST(CompressedMemoryTest, ALoadThatRunsOutOfMemorySaysSo)
{
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no address-space limit to run into";
#else
    const TempDir dir;
    writeBytes(dir.file("zeros.prs"), runOfZeros(2'000'000)); // 512 MB of image
    const RunSetup limited = RunSetup().preparedBy([] {
        // 268,435,456 bytes for an image of 512,000,001. The compressed file, about 6.5 MB, fits
        // easily, so it is the image that meets the limit.
        const rlimit limit{256u << 20, 256u << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    const ToolRun run = runTool({"info", dir.file("zeros.prs")}, limited);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "sampledex: " + dir.file("zeros.prs") + ": cannot hold it in memory\n");
#endif
}

std::vector<uint8_t> randomBytes(std::size_t length, uint32_t seed)
{
    // The standard fixes the sequence of mt19937, so a seed gives the same bytes on every
    // platform.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(length);
    for (uint8_t &byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

TEST(PrsCommandTest, CompressThenDecompressGivesTheInputBack)
{
    // Differs from run to run and is printed on failure; put the printed value here to repeat a
    // case.
    const uint32_t seed = std::random_device()();
    const std::string text = "Sampledex Manager edits sample descriptors; sample descriptors list samples. ";
    std::vector<uint8_t> periodic;
    for (int i = 0; i < 20000; ++i)
        periodic.insert(periodic.end(), text.begin(), text.end());
    // The periodic input is a 77-character sentence 20,000 times over, 1,540,000 bytes. The file
    // names are reused, so the random input after it also shows that a shorter result leaves
    // nothing of a longer one behind.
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
    // 0x17 read from its lowest bit is 1, 1, 1, 0, 1: three literals, then the end marker, whose
    // two zero bytes close the stream.
    writeBytes(dir.file("abc.prs"), {0x17, 0x61, 0x62, 0x63, 0x00, 0x00});
    ASSERT_EQ(runTool({"prs", "decompress", dir.file("abc.prs"), dir.file("abc")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("abc")), (std::vector<uint8_t>{'a', 'b', 'c'}));
    // 0x02 gives the bits 0, 1: the end marker with no literal before it.
    writeBytes(dir.file("nothing.prs"), {0x02, 0x00, 0x00});
    ASSERT_EQ(runTool({"prs", "decompress", dir.file("nothing.prs"), dir.file("nothing")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("nothing")), std::vector<uint8_t>{});
}

TEST(PrsCommandTest, FailsOnWhatTheCodecRefuses)
{
    const TempDir dir;
    // The first stream announces a third literal and stops, the second asks for a copy before
    // there is a byte to copy, and the third lacks the two bytes of its end marker.
    const struct {
        const char *operation;
        std::vector<uint8_t> input;
        std::string message;
    } cases[] = {{"decompress", {0x17, 0x61, 0x62}, "cannot decompress: not a PRS stream, or one cut short"},
                 {"decompress", {0x00, 0xFF, 0x00}, "cannot decompress: not a PRS stream, or one cut short"},
                 {"decompress", {0x02}, "cannot decompress: not a PRS stream, or one cut short"}};
    for (const auto &failure : cases) {
        writeBytes(dir.file("in"), failure.input);
        const ToolRun run = runTool({"prs", failure.operation, dir.file("in"), dir.file("out")});
        EXPECT_EQ(run.exitCode, 1) << failure.operation << " " << failure.message;
        EXPECT_EQ(run.err, "sampledex: " + dir.file("in") + ": " + failure.message + "\n");
        EXPECT_FALSE(exists(dir.file("out")));
    }
}

// Nothing compresses to the stream of nothing, the end marker alone, and
// that stream gives nothing back, as does an empty file.
TEST(PrsCommandTest, AnEmptyFileMakesTheRoundTrip)
{
    const TempDir dir;
    writeBytes(dir.file("empty"), {});
    ASSERT_EQ(runTool({"prs", "compress", dir.file("empty"), dir.file("empty.prs")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("empty.prs")), (std::vector<uint8_t>{0x02, 0x00, 0x00}));
    // A file of no bytes is accepted, unlike the lone 0x02 in the test above, which begins an end
    // marker without finishing it.
    for (const char *input : {"empty.prs", "empty"}) {
        const ToolRun run = runTool({"prs", "decompress", dir.file(input), dir.file("back")});
        EXPECT_EQ(run.exitCode, 0) << input << run.err;
        EXPECT_EQ(readBytes(dir.file("back")), std::vector<uint8_t>{}) << input;
    }
}

} // namespace
