/*
 * Tests how a descriptor is written to a file and read back, from a file or from memory, plain or
 * compressed. Images are put together byte by byte with Bytes or sharedRecord, so the layout is
 * checked against the tests' own numbers and not just by a round trip. ErrorCollector gathers the
 * messages shown while it lives, so it is made before the call it watches. The tests also cover
 * what a failure leaves behind: the old file on disk, or the entries read before the fault in the
 * model.
 */
#include "descriptorfile.h"
#include "ErrorCollector.h"
#include "ImageBytes.h"
#include "ModelFixtures.h"
#include "NamedCases.h"
#include "TempDir.h"
#include "compressedimage.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

using testcases::PrintTo;

const std::string unexpectedEnd = "Error loading file: Unexpected end of file";
const std::string invalidFormat = "Error loading file: Invalid file format";

std::vector<uint8_t> savedBytes(sampledex &model)
{
    TempDir dir;
    model.saveSampledex(dir.file("saved.bin").c_str(), false);
    return readBytes(dir.file("saved.bin"));
}

sampledex modelWithSamples(const std::vector<size_t> &sampleCounts)
{
    sampledex model;
    for (size_t count : sampleCounts)
        model.addSampledex(entryNamed("entry.pac", std::vector<sampleDetails>(count)), UINT32_MAX);
    return model;
}

// An image of three entries "one", "two", "three" with 1, 2 and 3 samples.
Bytes threeEntryImage()
{
    // The header takes 48 bytes (magic 4, count 4, description 40) and the table 4 for each entry,
    // so it ends at 60 and is padded to 64. A record is 36 bytes (count 4, name 32) and 20 for
    // each sample: 56, 76 and 96 here, at 64, 120 and 196.
    Bytes image;
    image.text("SDEX", 4).u32(3).text("three entries", 40).u32(64).u32(64 + 56).u32(64 + 56 + 76).padTo(64);
    for (uint32_t entry = 1; entry <= 3; ++entry) {
        image.u32(entry).text(entry == 1 ? "one" : entry == 2 ? "two" : "three", 32);
        for (uint32_t s = 0; s < entry; ++s)
            image.sample(entry * 10 + s, 3, uint8_t(s), 0, 0, 0, 0);
    }
    // The records end at 292, padded to 304. An end already on a multiple of 16 would still get 16
    // bytes more.
    return image.padTo((image.size() / 16 + 1) * 16);
}

} // namespace

struct WorkedSize {
    std::vector<size_t> sampleCounts;
    size_t length;
    std::vector<uint32_t> recordOffsets;
};

// It stands in the namespace of WorkedSize so that gtest finds it by argument-dependent lookup.
void PrintTo(const WorkedSize &size, std::ostream *out)
{
    *out << size.length << " bytes";
}

class WorkedSizes : public testing::TestWithParam<WorkedSize> {};

TEST_P(WorkedSizes, LayOutRecordsAndPadding)
{
    sampledex model = modelWithSamples(GetParam().sampleCounts);
    const auto bytes = savedBytes(model);
    ASSERT_EQ(bytes.size(), GetParam().length);
    EXPECT_EQ(u32At(bytes, 4), GetParam().recordOffsets.size());
    for (size_t i = 0; i < GetParam().recordOffsets.size(); ++i)
        EXPECT_EQ(u32At(bytes, 48 + 4 * i), GetParam().recordOffsets[i]) << "record " << i;
}

// The lengths fit two roundings, each adding at least one byte: the table's end goes to the next
// multiple of 32, the records' end to the next multiple of 16. One empty entry: 52 to 64, then 100
// to 112. Four empty entries: the table ends at 64 exactly and still moves on to 96, then 96 + 4 *
// 36 = 240 becomes 256. With no entries, 48 becomes 64 and then 80.
INSTANTIATE_TEST_SUITE_P(
    Descriptor, WorkedSizes,
    testing::Values(WorkedSize{{}, 80, {}}, WorkedSize{{0}, 112, {64}}, WorkedSize{{1}, 128, {64}},
                    WorkedSize{{0, 0, 0, 0}, 256, {96, 132, 168, 204}},
                    WorkedSize{{0, 0, 0, 0, 0, 0, 0, 0}, 400, {96, 132, 168, 204, 240, 276, 312, 348}}));

TEST(DescriptorFile, EmptyDescriptorIsExactly80Bytes)
{
    sampledex model;
    model.clearSampledex();
    model.setDescription("abc");
    TempDir dir;
    const std::string path = dir.file("empty.bin");
    model.saveSampledex(path.c_str(), false);
    EXPECT_EQ(readBytes(path), Bytes().text("SDEX", 4).u32(0).text("abc", 40).zeros(32).data);

    sampledex loaded;
    EXPECT_EQ(loaded.loadSampledex(path.c_str(), false), 80u);
    EXPECT_STREQ(loaded.getDescription(), "abc");
    EXPECT_EQ(loaded.getPacCount(), 0);
}

TEST(DescriptorFile, SampleEntryIsItsTwentyBytes)
{
    sampledex model;
    sampleDetails sample;
    sample.sampleID = 1;
    sample.category = 3;
    sample.subID = 2;
    sample.loop = 1;
    model.addSampledex(entryNamed("x.pac", {sample}), 0);
    const auto bytes = savedBytes(model);
    // The record starts at 64 and its first sample 36 bytes later. The 20 bytes are the ID (4, low
    // byte first), category, subID, loop (2), offset, start and end (4 each), so the 13 zeros are
    // the loop's high byte and the last three fields.
    const std::vector<uint8_t> entry(bytes.begin() + 64 + 36, bytes.begin() + 64 + 56);
    EXPECT_EQ(entry, Bytes().u8(1).zeros(3).u8(3).u8(2).u8(1).zeros(13).data);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 68, bytes.begin() + 74), Bytes().text("x.pac", 6).data);
}

TEST(DescriptorFile, SaveAndLoadKeepEverythingButOffsets)
{
    sampledex model;
    model.setDescription("round trip");
    model.addSampledex(
        entryNamed("a.pac", {{7, 3, 1, 1, 4096, 10, 20}, {UINT32_MAX, 255, 255, 1, 1, 0, UINT32_MAX}}), 0);
    model.addSampledex(entryNamed("b.pac"), 1);
    TempDir dir;
    const std::string path = dir.file("trip.bin");
    model.saveSampledex(path.c_str(), false);
    EXPECT_EQ(u32At(readBytes(path), 64 + 36 + 8), 4096u) << "the writer writes offsets as held";

    sampledex loaded;
    ASSERT_NE(loaded.loadSampledex(path.c_str(), false), 0u);
    EXPECT_STREQ(loaded.getDescription(), "round trip");
    EXPECT_EQ(namesOf(loaded), (std::vector<std::string>{"a.pac", "b.pac"}));
    EXPECT_EQ(*loaded.getSampleDetail(0, 0), (sampleDetails{7, 3, 1, 1, 0, 10, 20}));
    EXPECT_EQ(*loaded.getSampleDetail(0, 1), (sampleDetails{UINT32_MAX, 255, 255, 1, 0, 0, UINT32_MAX}));
}

TEST(DescriptorFile, LongDescriptionKeeps40BytesAndLoads39)
{
    const std::string description(45, 'd');
    sampledex model;
    model.setDescription(description.c_str());
    const auto bytes = savedBytes(model);
    // The 45 characters fill the whole field, bytes 8 to 47, with no ending zero. The loader keeps
    // a zero in its 40 bytes, hence 39.
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 48), description.substr(0, 40));

    sampledex loaded;
    ASSERT_NE(loaded.loadSampledex(bytes.data(), uint32_t(bytes.size())), 0u);
    EXPECT_EQ(std::string(loaded.getDescription()), description.substr(0, 39));
}

TEST(DescriptorFile, SavingOverALongerFileLeavesOnlyTheNewContent)
{
    TempDir dir;
    const std::string path = dir.file("over.bin");
    writeBytes(path, std::vector<uint8_t>(5000, 0xAB));
    sampledex model;
    model.saveSampledex(path.c_str(), false);
    EXPECT_EQ(readBytes(path).size(), 80u);
}

TEST(DescriptorFile, SaveIntoAMissingFolderReportsErrorCreatingFile)
{
    ErrorCollector errors;
    TempDir dir;
    sampledex model;
    model.saveSampledex(dir.file("missing/descriptor.bin").c_str(), false);
    EXPECT_EQ(errors.messages, (std::vector<std::string>{"Error saving file: Error creating file"}));
}

// A path that names no file, as a folder with or without a trailing separator
// or an empty path, is a file that cannot be created; the folder and what it
// holds stay untouched.
TEST(DescriptorFile, SaveToAPathNamingNoFileReportsErrorCreatingFile)
{
    TempDir dir;
    const std::string target = dir.file("taken");
    std::filesystem::create_directory(target);
    writeBytes(target + "/inside", {1, 2, 3});

    for (const std::string &path : {target, target + "/", std::string()}) {
        ErrorCollector errors;
        sampledex model;
        model.saveSampledex(path.c_str(), false);
        EXPECT_EQ(errors.messages, (std::vector<std::string>{"Error saving file: Error creating file"}))
            << path;
        EXPECT_EQ(readBytes(target + "/inside"), (std::vector<uint8_t>{1, 2, 3}));
        // The counts catch files left over from the attempt: "taken" must still be alone in its
        // parent, and "inside" alone in it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), {}), 1);
    }
}

// The file system's longest name leaves no room to make a longer one from it.
TEST(DescriptorFile, SavesUnderTheLongestFileName)
{
    ErrorCollector errors;
    TempDir dir;
    // 251 letters and ".bin" make 255 bytes, the usual limit for one name.
    const std::string path = dir.file(std::string(251, 'n') + ".bin");
    sampledex model;
    model.saveSampledex(path.c_str(), false);
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    EXPECT_EQ(readBytes(path).size(), 80u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A write that runs out of room (here: the process's file size limit) must be
// reported and must leave the existing file exactly as it was.
TEST(DescriptorFile, FailedWriteLeavesTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file-size limit for a process to run into";
#else
    ErrorCollector errors;
    TempDir dir;
    const std::string path = dir.file("kept.bin");
    const std::vector<uint8_t> old(300, 0x5A);
    writeBytes(path, old);

    // 400 samples take 64 + 36 + 8000 bytes before padding, so the write must run into the limit
    // of 4096.
    sampledex model = modelWithSamples({400});
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. With the signal ignored, the write fails with an error
    // instead, which the code under test can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    model.saveSampledex(path.c_str(), false);
    const FileResult result = descriptorfile::write(model, path.c_str(), false);
    // The limit and handler go back before the first assertion: a failed ASSERT leaves the
    // function at once, and later tests would then run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Error saving file: Error writing file (File too large)");
    EXPECT_EQ(result.message(), "cannot write: File too large");
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
#endif
}

TEST(DescriptorFile, LoadReplacesThePreviousContent)
{
    const auto image = threeEntryImage().data;
    sampledex model;
    model.addSampledex(entryNamed("previous.pac"), 0);
    // From memory the loader returns the end of the last record, 292, not the padded 304.
    EXPECT_EQ(model.loadSampledex(image.data(), uint32_t(image.size())), 64u + 56 + 76 + 96);
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_STREQ(model.getDescription(), "three entries");
}

TEST(DescriptorFile, ReaderFollowsTheTableInItsOrderAndDropsOffsets)
{
    Bytes image;
    // The table names the record at 120 first and the one at 64 second, so the entries come as
    // "first", "second", against their order in the image. The returned 120 is the end of the
    // record read last, though the image runs to 176.
    image.text("SDEX", 4).u32(2).text("", 40).u32(64 + 56).u32(64).padTo(64);
    image.u32(1).text("second", 32).sample(2, 0, 0, 0, 0, 0, 0);
    image.u32(1).text("first", 32).sample(1, 4, 5, 1, 0xDEAD, 6, 7);
    sampledex model;
    EXPECT_EQ(model.loadSampledex(image.data.data(), uint32_t(image.size())), 64u + 56)
        << "end of the last record in table order";
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(*model.getSampleDetail(0, 0), (sampleDetails{1, 4, 5, 1, 0, 6, 7}));
}

TEST(DescriptorFile, NameFieldWithoutNulLoads31Bytes)
{
    Bytes image;
    image.text("SDEX", 4).u32(1).text("", 40).u32(64).padTo(64).u32(0).text(std::string(32, 'n'), 32);
    sampledex model;
    ASSERT_NE(model.loadSampledex(image.data.data(), uint32_t(image.size())), 0u);
    EXPECT_EQ(namesOf(model), (std::vector<std::string>{std::string(31, 'n')}));
}

TEST(DescriptorFile, HeaderOnlyImageLoads)
{
    const auto image = Bytes().text("SDEX", 4).u32(0).text("just a header", 40).data;
    sampledex model;
    EXPECT_EQ(model.loadSampledex(image.data(), uint32_t(image.size())), 48u);
    EXPECT_STREQ(model.getDescription(), "just a header");
}

struct BadImage {
    const char *name;
    std::vector<uint8_t> bytes;
    std::string message;
    std::vector<std::string> entriesLeft;
    const char *descriptionLeft;
};

class BadImages : public testing::TestWithParam<BadImage> {};

TEST_P(BadImages, AreReportedAndLeaveOnlyWhatWasReadWhole)
{
    const BadImage &bad = GetParam();
    ErrorCollector errors;
    TempDir dir;
    const std::string path = dir.file("bad.bin");
    writeBytes(path, bad.bytes);

    sampledex fromFile;
    EXPECT_EQ(fromFile.loadSampledex(path.c_str(), false), 0u);
    sampledex fromMemory;
    const uint8_t none = 0;
    // An empty vector's data() may be null, and a null pointer is a failure without a message (see
    // SilentFailuresShowNothing). A real address with length 0 gets the message expected for an
    // empty file.
    const uint8_t *data = bad.bytes.empty() ? &none : bad.bytes.data();
    EXPECT_EQ(fromMemory.loadSampledex(data, uint32_t(bad.bytes.size())), 0u);

    EXPECT_EQ(errors.messages, (std::vector<std::string>{bad.message, bad.message}));
    for (sampledex *model : {&fromFile, &fromMemory}) {
        EXPECT_EQ(namesOf(*model), bad.entriesLeft);
        EXPECT_STREQ(model->getDescription(), bad.descriptionLeft);
    }
}

namespace {

std::vector<uint8_t> cutThreeEntryImage()
{
    auto image = threeEntryImage().data;
    // The third record starts at 196 and its samples at 232, so the cut at 262 falls in the second
    // of three samples. The entry is dropped whole.
    image.resize(64 + 56 + 76 + 36 + 30); // inside the third record's samples
    return image;
}

// The record lies at 64 whatever offset the table is given, and has 40 bytes behind its name: room
// for two samples, whatever sampleCount says.
std::vector<uint8_t> oneRecordAt(uint32_t offset, uint32_t sampleCount)
{
    return Bytes()
        .text("SDEX", 4)
        .u32(1)
        .text("d", 40)
        .u32(offset)
        .padTo(64)
        .u32(sampleCount)
        .text("big", 32)
        .zeros(40)
        .data;
}

// Beyond what a model of twice the image and 1 MiB holds: each slot is 4
// bytes of the image and 100 KB of the model.
std::vector<uint8_t> sharedTooOften()
{
    return sharedRecord(1000, 5000);
}

const std::string sharedTooOftenMessage =
    "Error loading file: Records shared too often: the descriptor would take more than twice its image's "
    "size and 1 MiB";

} // namespace

// What stays depends on how far the reader got: with 38 of the 48 header bytes not even the
// description is kept, with a cut table the description is, and entries stay up to the failing
// one. SampleCountPastEnd asks for 60 bytes where 40 are left. The UINT32_MAX cases need sums
// wider than 32 bits: that offset plus a record's 36 bytes would wrap to 35 and seem in range. In
// the shared cases an entry counts as 56 bytes and 20 for each sample.
INSTANTIATE_TEST_SUITE_P(
    Descriptor, BadImages,
    testing::Values(
        BadImage{"WrongMagic", Bytes().text("SDEY", 4).u32(0).text("d", 40).data, invalidFormat, {}, ""},
        BadImage{"EmptyFile", {}, unexpectedEnd, {}, ""},
        BadImage{"MagicOnly", Bytes().text("SDEX", 4).u32(0).zeros(30).data, unexpectedEnd, {}, ""},
        BadImage{"CutInThirdRecord", cutThreeEntryImage(), unexpectedEnd, {"one", "two"}, "three entries"},
        BadImage{
            "TableCut", Bytes().text("SDEX", 4).u32(2).text("d", 40).u32(56).data, unexpectedEnd, {}, "d"},
        BadImage{"HugeCount",
                 Bytes().text("SDEX", 4).u32(UINT32_MAX).text("d", 40).u32(52).u32(0).data,
                 unexpectedEnd,
                 {},
                 "d"},
        BadImage{"RecordPastEnd", oneRecordAt(4000, 0), unexpectedEnd, {}, "d"},
        BadImage{"RecordAtMaximumOffset", oneRecordAt(UINT32_MAX, 0), unexpectedEnd, {}, "d"},
        BadImage{"SampleCountPastEnd", oneRecordAt(64, 3), unexpectedEnd, {}, "d"},
        BadImage{"HugeSampleCount", oneRecordAt(64, UINT32_MAX), unexpectedEnd, {}, "d"},
        // 12 entries of 100,056 bytes fit twice the 104,112 bytes and 1 MiB.
        BadImage{"RecordSharedTooOften", sharedTooOften(), sharedTooOftenMessage,
                 std::vector<std::string>(12, "shared"), "d"},
        // Entries of 56 bytes from 4 bytes of the image each: 33,014 fit
        // twice its 400,112 bytes and 1 MiB.
        BadImage{"EverySlotAtOneEmptyRecord", sharedRecord(100000, 0), sharedTooOftenMessage,
                 std::vector<std::string>(33014, "shared"), "d"}),
    [](const auto &info) { return std::string(info.param.name); });

// The reader follows the table wherever it points: slots may share a record,
// each giving an entry of its own, as long as the model stays within twice
// the image and 1 MiB.
struct SharedRecord {
    const char *name;
    uint32_t slots;
    uint32_t sampleCount;
    size_t imageSize;
};

class SharedRecords : public testing::TestWithParam<SharedRecord> {};

TEST_P(SharedRecords, LoadAsOneEntryPerSlot)
{
    const SharedRecord &shared = GetParam();
    const std::vector<uint8_t> image = sharedRecord(shared.slots, shared.sampleCount);
    ASSERT_EQ(image.size(), shared.imageSize);
    const ErrorCollector errors;
    TempDir dir;
    writeBytes(dir.file("shared.bin"), image);
    sampledex model;
    // From a file the loader returns the whole size, padding included: 144 in the first case,
    // though its record ends at 140. The tests that load from memory expect the last record's end.
    EXPECT_EQ(model.loadSampledex(dir.file("shared.bin").c_str(), false), image.size());
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    ASSERT_EQ(namesOf(model), std::vector<std::string>(shared.slots, "shared"));
    for (uint32_t slot = 0; slot < shared.slots; ++slot) {
        ASSERT_EQ(model.getSampleDetailCount(slot), int32_t(shared.sampleCount));
        for (uint32_t s = 0; s < shared.sampleCount; ++s)
            EXPECT_EQ(*model.getSampleDetail(slot, s), (sampleDetails{s + 1, 2, 3, 1, 0, 4, 5}));
    }
}

// The sizes follow from the layout. For 40 slots at 30 samples, the table ends at 208 and is
// padded to 224; the record takes 36 + 600 bytes and ends at 860, padded to 864.
INSTANTIATE_TEST_SUITE_P(Descriptor, SharedRecords,
                         testing::Values(SharedRecord{"TwoSlotsAtATwoSampleRecord", 2, 2, 144},
                                         SharedRecord{"ThreeSlotsAtAnEmptyRecord", 3, 0, 112},
                                         // 20,000 entries from 80 KB: 14 times the image,
                                         // within twice it and 1 MiB.
                                         SharedRecord{"EverySlotAtOneEmptyRecord", 20000, 0, 80112},
                                         SharedRecord{"FortySlotsAtAThirtySampleRecord", 40, 30, 864}),
                         [](const auto &info) { return std::string(info.param.name); });

// Compressed files, whose images may be far larger than they are.
class CompressedDescriptor : public testing::Test {
protected:
    // It must be declared before prsPath, whose initialiser uses it: members are initialised in
    // the order of their declaration.
    TempDir dir;
    ErrorCollector errors;
    const std::string prsPath = dir.file("descriptor.prs");
};

// A stream may stand for an image many times its size, and the model's bound
// is counted in that image: 200,000 records of no samples, each its own
// (8 MB of image, 1.4 times that in the model, from a stream of 617 KB),
// load.
TEST_F(CompressedDescriptor, ALargeImageOfUnsharedRecordsLoads)
{
    sampledex saved;
    saved.reserveEntries(200000);
    for (uint32_t entry = 0; entry < 200000; ++entry)
        saved.addSampledex(entryNamed(""), UINT32_MAX);
    // Counted from the stream's 617 KB, the bound would be about 2.3 MB and the model's 11.2 MB
    // would be refused; counted from the image it is about 17 MB.
    saved.saveSampledex(prsPath.c_str(), true);
    sampledex loaded;
    EXPECT_NE(loaded.loadSampledex(prsPath.c_str(), true), 0u);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(loaded.getPacCount(), 200000);
}

// 64 slots at one record of 100,000 samples (2 MB of image, 128 MB of model)
// stop after the 2 entries that twice the image and 1 MiB pay for.
TEST_F(CompressedDescriptor, SharedRecordsAreBoundByTheDecodedImage)
{
    // The image is built and compressed here because saving a model gives each entry a record of
    // its own, so it cannot make shared ones.
    const prs::Buffer stream = compressedimage::compress(sharedRecord(64, 100000));
    writeBytes(prsPath, {stream.bytes().begin(), stream.bytes().end()});
    sampledex loaded;
    EXPECT_EQ(loaded.loadSampledex(prsPath.c_str(), true), 0u);
    EXPECT_EQ(errors.messages, std::vector<std::string>{
                                   "Error loading file: Records shared too often: the descriptor would take "
                                   "more than twice its image's size and 1 MiB"});
    // The bound is about 5.05 MB and an entry takes 2,000,056 bytes: two come to 4.0 MB, a third
    // would make 6.0 MB. The two stay in the model although the load returns 0.
    EXPECT_EQ(loaded.getPacCount(), 2);
}

TEST(DescriptorFile, SilentFailuresShowNothing)
{
    ErrorCollector errors;
    TempDir dir;
    sampledex model;
    EXPECT_EQ(model.loadSampledex(dir.file("does-not-exist.bin").c_str(), false), 0u);
    EXPECT_EQ(model.loadSampledex(dir.path().string().c_str(), false), 0u) << "a folder is no file";
#ifndef _WIN32
    const std::string pipe = dir.file("pipe");
    // Opening a pipe for reading normally waits for a writer. None comes here, so a loader that
    // opened it that way would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(model.loadSampledex(pipe.c_str(), false), 0u) << "a named pipe without a writer is no file";
#endif
    EXPECT_EQ(model.getPacCount(), 0);
    EXPECT_STREQ(model.getDescription(), "");
    EXPECT_EQ(model.loadSampledex(static_cast<const uint8_t *>(nullptr), 10), 0u);
    EXPECT_TRUE(errors.messages.empty());
}
