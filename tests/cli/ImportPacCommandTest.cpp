#include "DescriptorFixtures.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// A PAC archive whose items have these payload lengths, each item a 32-byte
// header (the length at byte 28) and its payload, padded to a multiple of 32.
std::vector<uint8_t> pacArchive(const std::vector<uint32_t> &lengths)
{
    std::vector<uint8_t> bytes;
    for (uint32_t length : lengths) {
        // Adding 31 before the whole-number division rounds up: a length of 100 gives 163 / 32 = 5
        // blocks, so 160 bytes, and a length of 0 still gives 32, a bare header. The 0xAA fill
        // leaves the other header bytes nonzero.
        std::vector<uint8_t> item((length + 32 + 31) / 32 * 32, 0xAA);
        // Lowest byte first: 4000 (0xFA0) is stored as A0 0F 00 00.
        for (int i = 0; i < 4; ++i)
            item[28 + i] = static_cast<uint8_t>(length >> (8 * i));
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    return bytes;
}

// The offset fields of an entry's samples as the file holds them (a load
// gives them back as 0).
std::vector<uint32_t> savedOffsets(const std::string &path, uint32_t entry)
{
    // Goes to the raw bytes because a loaded model could not show whether the offsets were saved.
    const std::vector<uint8_t> image = readBytes(path);
    std::vector<uint32_t> offsets;
    for (std::size_t position : offsetFieldPositions(image, entry))
        offsets.push_back(u32At(image, position));
    return offsets;
}

std::vector<std::string> namesIn(const std::string &path)
{
    sampledex model;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so cannot
    // stand in a function that returns one.
    EXPECT_NE(model.loadSampledex(path.c_str(), false), 0u);
    std::vector<std::string> names;
    for (const sampleDescription &entry : model.entries())
        names.emplace_back(entry.fileName);
    return names;
}

class ImportPacCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // first.pac has no samples and known.pac has two, while the known.pac archive holds three
        // items, so importing it must add one sample to the entry.
        sampledex model;
        model.addSampledex(entryNamed("first.pac"), 0);
        model.addSampledex(entryNamed("known.pac", {{.sampleID = 7, .category = 3, .loop = 1, .endLoop = 90},
                                                    {.sampleID = 8}}),
                           1);
        writeDescriptor(descriptor, model);
        writeBytes(dir.file("new.pac"), pacArchive({100, 4000, 10}));
        writeBytes(dir.file("other.pac"), pacArchive({0}));
        writeBytes(dir.file("known.pac"), pacArchive({40, 40, 40}));
    }

    // Must stay declared before descriptor, whose initializer calls dir.file.
    TempDir dir;
    const std::string descriptor = dir.file("descriptor.bin");
};

// Without --at, and with the largest position there is, past every entry.
TEST_F(ImportPacCommandTest, AddsAnEntryAtTheEndAndSavesItsOffsets)
{
    // Written back byte for byte: the C++ library of mingw-w64 refuses to
    // copy a file over one that is there, whatever the options say.
    const std::vector<uint8_t> before = readBytes(descriptor);
    for (const std::vector<std::string> &at : {std::vector<std::string>{}, {"--at", "4294967295"}}) {
        writeBytes(descriptor, before);
        std::vector<std::string> args{"import-pac", descriptor, dir.file("new.pac")};
        args.insert(args.end(), at.begin(), at.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "new.pac: added at 2, 3 samples\n");
        EXPECT_EQ(namesIn(descriptor), (std::vector<std::string>{"first.pac", "known.pac", "new.pac"}));
        EXPECT_EQ(savedOffsets(descriptor, 2), (std::vector<uint32_t>{0, 160, 4192}));
    }
}

TEST_F(ImportPacCommandTest, AddsSeveralInOrderFromTheGivenPosition)
{
    const ToolRun run =
        runTool({"import-pac", descriptor, dir.file("new.pac"), dir.file("other.pac"), "--at", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // An item with an empty payload still counts as a sample. The second archive takes the
    // position after the first, which pushes known.pac from 1 to 3.
    EXPECT_EQ(run.out, "new.pac: added at 1, 3 samples\nother.pac: added at 2, 1 sample\n");
    EXPECT_EQ(namesIn(descriptor),
              (std::vector<std::string>{"first.pac", "new.pac", "other.pac", "known.pac"}));
}

TEST_F(ImportPacCommandTest, PadsAnExistingEntryKeepingItsSamples)
{
    // The name is already listed, so --at 0 has no effect and the entry stays at 1.
    const ToolRun run = runTool({"import-pac", descriptor, dir.file("known.pac"), "--at", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "known.pac: updated at 1, 3 samples\n");
    sampledex model;
    ASSERT_NE(model.loadSampledex(descriptor.c_str(), false), 0u);
    // Fatal on a mismatch, because the lines below dereference samples up to index 2.
    ASSERT_EQ(model.getSampleDetailCount(1), 3);
    EXPECT_EQ(model.getSampleDetail(1, 0)->sampleID, 7u);
    EXPECT_EQ(model.getSampleDetail(1, 0)->endLoop, 90u);
    // The sample added for the third item starts with ID 0.
    EXPECT_EQ(model.getSampleDetail(1, 2)->sampleID, 0u);
}

// A failed import, even after others worked, saves nothing.
TEST_F(ImportPacCommandTest, LeavesTheDescriptorAsItWasWhenAnImportFails)
{
    const std::vector<uint8_t> before = readBytes(descriptor);
    writeBytes(dir.file("known.pac"), pacArchive({})); // one item for two samples
    std::filesystem::create_directory(dir.file("folder.pac"));
    const struct {
        std::string archive;
        std::string message;
    } failures[] = {
        // The system's reason, which the model's "Unable to load PAC file" leaves out.
        {dir.file("missing.pac"), "cannot open: No such file or directory\n"},
        {dir.file("folder.pac"), "cannot read: Is a directory\n"},
        {dir.file("known.pac"), "cannot import: PAC file contains less samples than descriptor\n"}};
    for (const auto &failure : failures) {
        const ToolRun run = runTool({"import-pac", descriptor, dir.file("new.pac"), failure.archive});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "sampledex: " + failure.archive + ": " + failure.message +
                               "sampledex: " + descriptor + ": left as it was\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readBytes(descriptor), before) << failure.archive;
    }
}

// What was added is told only once it is saved: here the save runs into the
// file-size limit.
TEST_F(ImportPacCommandTest, TellsNothingWhenTheSaveFails)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file-size limit to run into";
#else
    const std::vector<uint8_t> before = readBytes(descriptor);
    // The limit equals the present file size, and one more entry makes the descriptor larger, so
    // the write must cross it. The size is captured by value, and both the ignored signal and the
    // limit survive an exec.
    const RunSetup limited = RunSetup().preparedBy([size = before.size()] {
        signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        const rlimit limit{size, size};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    const ToolRun run = runTool({"import-pac", descriptor, dir.file("new.pac")}, limited);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "sampledex: " + descriptor + ": cannot write: File too large\n");
    EXPECT_EQ(readBytes(descriptor), before);
#endif
}

TEST_F(ImportPacCommandTest, QuietTellsNothing)
{
    const ToolRun run = runTool({"import-pac", descriptor, dir.file("new.pac"), "-q"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(namesIn(descriptor), (std::vector<std::string>{"first.pac", "known.pac", "new.pac"}));
}

// The archives the tool guide gives to try import-pac import as it shows: new
// names where --at says, a listed one updated where it stands.
TEST(ImportPacExamplesTest, TheShippedArchivesImportAsTheToolGuideShows)
{
    const TempDir dir;
    const std::string sound = dir.file("sound.bin");
    const std::string river = SAMPLEDEX_EXAMPLES "/river.pac", wind = SAMPLEDEX_EXAMPLES "/wind.pac";
    ASSERT_EQ(runTool({"default", sound}).exitCode, 0);
    const ToolRun added = runTool({"import-pac", sound, river, wind, "--at", "0"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out, "river.pac: added at 0, 3 samples\nwind.pac: added at 1, 2 samples\n");
    const ToolRun updated = runTool({"import-pac", sound, river, "--at", "20"});
    EXPECT_EQ(updated.exitCode, 0) << updated.err;
    EXPECT_EQ(updated.out, "river.pac: updated at 0, 3 samples\n");
}

} // namespace
