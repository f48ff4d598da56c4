/*
 * Checks how importing a PAC archive fills a descriptor entry. Archives are built in memory,
 * written to a temporary folder and imported under a name: an unknown name inserts an entry with
 * one sample per item found, while a known one updates its entry in place. A table runs damaged
 * and odd archives through both ways, and single tests cover names, positions, padding and
 * failures. The last test uses the form that returns its result instead of reporting errors.
 */
#include "pacimport.h"
#include "ErrorCollector.h"
#include "ImageBytes.h"
#include "ModelFixtures.h"
#include "NamedCases.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using testcases::PrintTo;

// In sample order, so comparing the list checks the number of samples too.
std::vector<uint32_t> offsetsOf(sampledex &model, uint32_t entry)
{
    std::vector<uint32_t> offsets;
    for (int32_t i = 0; i < model.getSampleDetailCount(entry); ++i)
        offsets.push_back(model.getSampleDetail(entry, uint32_t(i))->offset);
    return offsets;
}

std::vector<uint8_t> withTail(std::vector<uint8_t> archive, size_t extra)
{
    archive.resize(archive.size() + extra, 0x77);
    return archive;
}

// Sets the length field of the header at `at`.
std::vector<uint8_t> withLengthAt(std::vector<uint8_t> archive, size_t at, uint32_t length)
{
    // The length is the last four bytes of the 32-byte header, low byte first: 5000 is written as
    // 88 13 00 00.
    for (int i = 0; i < 4; ++i)
        archive[at + 28 + i] = uint8_t(length >> (8 * i));
    return archive;
}

class PacImport : public testing::Test {
protected:
    // Returns 1 for an inserted entry and 0 for both an update and a failure, so tests must look
    // at `errors` or the model to tell those two apart.
    uint32_t import(const std::vector<uint8_t> &archive, const std::string &name = "cave.pac",
                    uint32_t index = 0)
    {
        const std::string path = dir.file(name);
        writeBytes(path, archive);
        return model.importSampledex(path.c_str(), name.c_str(), index);
    }

    TempDir dir;
    ErrorCollector errors;
    sampledex model;
};

} // namespace

struct Walk {
    const char *name;
    std::vector<uint8_t> archive;
    // One offset for each item the walk finds, the start of its header.
    std::vector<uint32_t> newEntryOffsets;
    size_t updatedCount; // samples of an existing empty entry after an update
};

class Walks : public PacImport, public testing::WithParamInterface<Walk> {};

TEST_P(Walks, CountItemsForNewAndExistingEntries)
{
    const Walk &walk = GetParam();
    EXPECT_EQ(import(walk.archive), 1u);
    EXPECT_EQ(offsetsOf(model, 0), walk.newEntryOffsets);

    sampledex existing;
    existing.addSampledex(entryNamed("cave.pac"), 0);
    // The file was written by `import` above under its default name, so that call has to come
    // first.
    const std::string path = dir.file("cave.pac");
    // Index 5 has no effect, since the name matches an entry.
    EXPECT_EQ(existing.importSampledex(path.c_str(), "cave.pac", 5), 0u);
    EXPECT_EQ(existing.getPacCount(), 1);
    // Updated samples get offset 0, so a list of zeros checks both their number and their offsets.
    EXPECT_EQ(offsetsOf(existing, 0), std::vector<uint32_t>(walk.updatedCount, 0));
    EXPECT_TRUE(errors.messages.empty());
}

// Each step is align32(length + 32): 100 gives 160 and 4000 gives 4032, hence offsets 0, 160 and
// 4192. Leftover bytes too few for a header still count as an item. UINT32_MAX - 20 wraps to 11
// and steps 32, so the walk goes on, while a step of zero ends it. UINT32_MAX - 63 gives 2^32 -
// 32, which in 32 bits would lead from 64 back to 32, and the walk ends there too. The last two
// columns differ at a zero length: a new entry lists the items after it, an update stops counting
// with it.
INSTANTIATE_TEST_SUITE_P(
    Archives, Walks,
    testing::Values(
        Walk{"Empty", {}, {0}, 1}, Walk{"ShorterThanAHeader", std::vector<uint8_t>(31, 1), {0}, 1},
        Walk{"WorkedExample", pacArchive({100, 4000, 10}), {0, 160, 4192}, 3},
        Walk{"TailAfterLastItem", withTail(pacArchive({100, 4000, 10}), 5), {0, 160, 4192, 4256}, 4},
        Walk{"FullTail", withTail(pacArchive({64}), 31), {0, 96}, 2},
        Walk{"LengthPastTheEnd", withLengthAt(pacArchive({10, 10, 10}), 64, 5000), {0, 64}, 2},
        // Steps are 32-bit: align32(length + 32) wraps around near 2^32.
        Walk{"LengthNearTheLimit",
             withLengthAt(pacArchive({10, 10, 10}), 64, UINT32_MAX - 20),
             {0, 64, 96, 128},
             3},
        Walk{"LengthsOfAllOnes", std::vector<uint8_t>(96, 0xFF), {0, 32, 64}, 3},
        Walk{"LengthThatWouldWrapToZero", withLengthAt(pacArchive({10, 10}), 0, UINT32_MAX - 31), {0}, 1},
        Walk{"LengthThatWouldRoundToZero", withLengthAt(pacArchive({10, 10}), 0, UINT32_MAX - 40), {0}, 1},
        Walk{"LengthThatWouldStepBack",
             withLengthAt(pacArchive({10, 10, 10}), 64, UINT32_MAX - 63),
             {0, 64},
             2},
        Walk{"ZeroLengthInTheMiddle", pacArchive({10, 0, 10, 10}), {0, 64, 96, 160}, 2},
        Walk{"ZeroLengthFirst", pacArchive({0, 10}), {0, 32}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PacImport, NewEntriesGoToTheClampedIndexWithZeroFields)
{
    model.addSampledex(entryNamed("a.pac"), 0);
    model.addSampledex(entryNamed("b.pac"), 1);
    EXPECT_EQ(import(pacArchive({10, 10}), "last.pac", 9), 1u);
    EXPECT_EQ(import(pacArchive({10}), "first.pac", 0), 1u);
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"first.pac", "a.pac", "b.pac", "last.pac"}));
    // last.pac was clamped from 9 to 2 and then pushed to 3 by first.pac. Its second item starts
    // at align32(10 + 32) = 64, the one field that is not zero.
    EXPECT_EQ(*model.getSampleDetail(3, 1), (sampleDetails{0, 0, 0, 0, 64, 0, 0}));
}

TEST_F(PacImport, NamesAreMatchedCaseSensitively)
{
    model.addSampledex(entryNamed("forest.pac"), 0);
    EXPECT_EQ(import(pacArchive({10}), "Forest.pac", 5), 1u);
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"forest.pac", "Forest.pac"}));
}

TEST_F(PacImport, LongNamesAreCutTo31BytesAndNotFoundAgain)
{
    const std::string name(40, 'L');
    EXPECT_EQ(import(pacArchive({10}), name, 0), 1u);
    // The full 40-byte name is not equal to the stored 31 bytes, so this inserts a second entry
    // instead of updating the first.
    EXPECT_EQ(import(pacArchive({10}), name, 0), 1u);
    EXPECT_EQ(namesOf(model), (std::vector<std::string>(2, name.substr(0, 31))));
}

TEST_F(PacImport, UpdatePadsKeepsFieldsAndClearsOffsets)
{
    model.addSampledex(entryNamed("other.pac"), 0);
    model.addSampledex(entryNamed("cave.pac", {{5, 3, 0, 1, 64, 10, 20}, {6, 3, 1, 0, 96, 0, 0}}), 1);
    // Four items against two samples: the first two keep their fields except the offset, and two
    // blank ones are appended. The entry stays at 1 although index 0 is passed.
    EXPECT_EQ(import(pacArchive({10, 10, 10, 10}), "cave.pac", 0), 0u);
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"other.pac", "cave.pac"}));
    ASSERT_EQ(model.getSampleDetailCount(1), 4);
    EXPECT_EQ(*model.getSampleDetail(1, 0), (sampleDetails{5, 3, 0, 1, 0, 10, 20}));
    EXPECT_EQ(*model.getSampleDetail(1, 1), (sampleDetails{6, 3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(*model.getSampleDetail(1, 3), sampleDetails{});
}

TEST_F(PacImport, UpdateWithFewerItemsThanSamplesChangesNothing)
{
    model.addSampledex(
        entryNamed("cave.pac", {{1, 0, 0, 0, 32, 0, 0}, {2, 0, 0, 0, 64, 0, 0}, {3, 0, 0, 0, 96, 0, 0}}), 0);
    EXPECT_EQ(import(pacArchive({10, 10}), "cave.pac", 0), 0u);
    EXPECT_EQ(errors.messages, (std::vector<std::string>{
                                   "Error loading file: PAC file contains less samples than descriptor"}));
    // The old offsets show that the count is checked before any of them is cleared.
    EXPECT_EQ(offsetsOf(model, 0), (std::vector<uint32_t>{32, 64, 96}));
}

TEST_F(PacImport, MissingArchiveIsReported)
{
    model.addSampledex(entryNamed("cave.pac", {sampleWithID(1)}), 0);
    EXPECT_EQ(model.importSampledex(dir.file("nowhere.pac").c_str(), "nowhere.pac", 0), 0u);
    // The entry exists but its file does not, so a matching name does not make up for a missing
    // archive.
    EXPECT_EQ(model.importSampledex(dir.file("cave.pac").c_str(), "cave.pac", 0), 0u);
    EXPECT_EQ(model.importSampledex(dir.path().string().c_str(), "folder.pac", 0), 0u);
    size_t failures = 3;
#ifndef _WIN32
    // Opening a pipe that has no writer normally blocks, so an import that did so would hang here.
    const std::string pipe = dir.file("pipe.pac");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(model.importSampledex(pipe.c_str(), "pipe.pac", 0), 0u) << "a named pipe is no archive";
    ++failures;
#endif
    EXPECT_EQ(errors.messages,
              (std::vector<std::string>(failures, "Error loading file: Unable to load PAC file")));
    // No failed import leaves an entry behind.
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"cave.pac"}));
}

// The silent form gives what the pinned one reports, and tells an insertion
// from an update.
TEST_F(PacImport, ResultFormSaysWhatFailedWithoutReporting)
{
    model.addSampledex(entryNamed("cave.pac", {sampleWithID(1), sampleWithID(2)}), 0);
    writeBytes(dir.file("one.pac"), pacArchive({10}));
    writeBytes(dir.file("three.pac"), pacArchive({10, 10, 10}));
    struct Import {
        std::string path;
        const char *name;
        FileFailure failure;
        std::string reason;
        bool inserted;
    };
    // The reasons are the reported messages without their "Error loading file: " prefix. The cases
    // share one model, and the third brings cave.pac from two samples to three.
    std::vector<Import> imports{
        {dir.file("nowhere.pac"), "nowhere.pac", FileFailure::CannotOpen, "Unable to load PAC file", false},
        {dir.file("one.pac"), "cave.pac", FileFailure::Invalid,
         "PAC file contains less samples than descriptor", false},
        {dir.file("three.pac"), "cave.pac", FileFailure::None, "", false},
        {dir.file("three.pac"), "new.pac", FileFailure::None, "", true}};
#ifndef _WIN32
    // Sparse, of zeros: a walk would list 2^27 empty items.
    const std::string huge = dir.file("huge.pac");
    // The file must exist before it can be resized; the bytes added read as zeros.
    writeBytes(huge, {});
    std::filesystem::resize_file(huge, (uint64_t(1) << 32) + 64);
    imports.push_back({huge, "huge.pac", FileFailure::Invalid,
                       "PAC file of 4 GiB or more, which a descriptor's 32-bit offsets cannot reach", false});
#endif
    for (const Import &import : imports) {
        // Starts as the opposite of what is expected, so the import has to set it, on failure as
        // well.
        bool inserted = !import.inserted;
        const FileResult result = pacimport::import(model, import.path.c_str(), import.name, 1, inserted);
        EXPECT_EQ(result.failure, import.failure) << import.path;
        EXPECT_EQ(result.reason, import.reason) << import.path;
        EXPECT_EQ(inserted, import.inserted) << import.path;
    }
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"cave.pac", "new.pac"}));
    EXPECT_EQ(model.getSampleDetailCount(0), 3);
}
