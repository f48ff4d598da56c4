#include "ErrorCollector.h"
#include "ImageBytes.h"
#include "NamedCases.h"
#include "TempDir.h"
#include "descriptorfile.h"
#include "sampledex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include "ChildProcess.h"

#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

using testcases::PrintTo;

// A small valid image, its file plain or compressed.
void saveSmall(const std::string &path, bool compressed)
{
    sampledex model;
    model.setDescription("small");
    model.saveSampledex(path.c_str(), compressed);
}

struct LoadCase {
    const char *name;
    std::function<void(const TempDir &)> prepare; // leaves what is loaded at dir/"in"
    bool compressed;
    std::string message;
};

class LoadFailures : public testing::TestWithParam<LoadCase> {};

// The result says what failed and why, and reports nothing itself.
TEST_P(LoadFailures, SayWhatFailedAndWhy)
{
    const LoadCase &load = GetParam();
    const TempDir dir;
    load.prepare(dir);
    const ErrorCollector errors;
    sampledex model;
    model.addSampledex(sampleDescription{}, 0);
    const FileResult result = descriptorfile::read(model, dir.file("in").c_str(), load.compressed);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message(), load.message);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(model.getPacCount(), 0) << "left cleared";
}

const auto writeIn = [](std::vector<uint8_t> bytes) {
    return [bytes](const TempDir &dir) { writeBytes(dir.file("in"), bytes); };
};

const std::vector<LoadCase> loadCases{
    LoadCase{"Missing", [](const TempDir &) {}, false, "cannot open: No such file or directory"},
    LoadCase{"Folder", [](const TempDir &dir) { std::filesystem::create_directory(dir.file("in")); }, false,
             "cannot open: Is a directory"},
#ifndef _WIN32
    LoadCase{"NamedPipe", [](const TempDir &dir) { ASSERT_EQ(mkfifo(dir.file("in").c_str(), 0600), 0); },
             true, "cannot open: not a plain file"},
#endif
    LoadCase{"PlainReadAsCompressed", [](const TempDir &dir) { saveSmall(dir.file("in"), false); }, true,
             "not PRS-compressed data"},
    LoadCase{"EmptyReadAsCompressed", writeIn({}), true, "not PRS-compressed data"},
    LoadCase{"CompressedReadAsPlain", [](const TempDir &dir) { saveSmall(dir.file("in"), true); }, false,
             "cannot load: Invalid file format"},
    LoadCase{"CutShort", writeIn(Bytes().text("SDEX", 4).u32(0).zeros(10).data), false,
             "cannot load: Unexpected end of file"}};

INSTANTIATE_TEST_SUITE_P(FileResult, LoadFailures, testing::ValuesIn(loadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FileResult, LoadAndSaveThatWorkCarryNoFailure)
{
    const TempDir dir;
    saveSmall(dir.file("small.prs"), true);
    sampledex model;
    const FileResult read = descriptorfile::read(model, dir.file("small.prs").c_str(), true);
    EXPECT_TRUE(read);
    EXPECT_EQ(read.message(), "");
    EXPECT_STREQ(model.getDescription(), "small");
    EXPECT_TRUE(descriptorfile::write(model, dir.file("again.bin").c_str(), false));
    EXPECT_TRUE(descriptorfile::readImage(model, readBytes(dir.file("small.prs")), true));
    EXPECT_TRUE(descriptorfile::readImage(model, readBytes(dir.file("again.bin")), false));
    EXPECT_STREQ(model.getDescription(), "small");
}

TEST(FileResult, ImageInMemorySaysWhatIsWrongWithIt)
{
    sampledex model;
    EXPECT_EQ(descriptorfile::readImage(model, Bytes().text("SDEY", 48).data, false).message(),
              "cannot load: Invalid file format");
    EXPECT_EQ(descriptorfile::readImage(model, Bytes().text("SDEX", 48).data, true).message(),
              "not PRS-compressed data");
}

struct SaveCase {
    const char *name;
    std::string path; // under the test's folder, which holds a folder "taken"
    std::string message;
};

class SaveFailures : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveFailures, SayWhatFailedAndWhy)
{
    const TempDir dir;
    std::filesystem::create_directory(dir.file("taken"));
    const ErrorCollector errors;
    sampledex model;
    const FileResult result = descriptorfile::write(model, dir.file(GetParam().path).c_str(), false);
    EXPECT_EQ(result.message(), GetParam().message);
    EXPECT_TRUE(errors.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(FileResult, SaveFailures,
                         testing::Values(SaveCase{"MissingFolder", "missing/out.bin",
                                                  "cannot create: No such file or directory"},
                                         SaveCase{"Folder", "taken", "cannot create: Is a directory"}),
                         [](const auto &info) { return std::string(info.param.name); });

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// Loads `path` in a child whose address space is limited to a little more
// than it uses (sanitizers need the address space): the result's message,
// the pinned load's result and the messages it reported.
std::optional<std::string> loadWithLittleMemory(const std::string &path)
{
    return inChild([&] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(128) << 20);
        const rlimit space{limit, limit};
        setrlimit(RLIMIT_AS, &space);
        const ErrorCollector errors;
        sampledex model;
        std::string text = descriptorfile::read(model, path.c_str(), false).message() + "|" +
                           std::to_string(model.loadSampledex(path.c_str(), false));
        for (const std::string &message : errors.messages)
            text += "|" + message;
        return text;
    });
}

// A file whose bytes the process may not hold: the result says so, the
// pinned load stays silent as for a file it cannot open.
TEST(FileResult, FileTooLargeToHoldSaysSo)
{
    const TempDir dir;
    const std::string path = dir.file("huge.bin");
    writeBytes(path, Bytes().text("SDEX", 4).data);
    std::filesystem::resize_file(path, uint64_t(1) << 30);
    EXPECT_EQ(loadWithLittleMemory(path), "cannot hold it in memory|0");
}

// An image the process holds whose entries it cannot (its 2 slots at one
// record of 2.5 million samples, 50 MB, take 100 MB, within twice the image
// and 1 MiB): the pinned load reports that, as it reports every failure while
// the image is parsed.
TEST(FileResult, ModelTooLargeToHoldIsReported)
{
    const TempDir dir;
    const std::string path = dir.file("shared.bin");
    writeBytes(path, sharedRecord(2, 2'500'000));
    EXPECT_EQ(loadWithLittleMemory(path), "cannot hold it in memory|0|Error loading file: std::bad_alloc");
}
#endif

TEST(FileResult, MessagesNameWhatFailedThenWhy)
{
    EXPECT_EQ((FileResult{FileFailure::CannotWrite, "File too large"}).message(),
              "cannot write: File too large");
    EXPECT_EQ((FileResult{FileFailure::CannotReplace, "Permission denied"}).message(),
              "cannot replace: Permission denied");
    EXPECT_EQ((FileResult{FileFailure::CannotRead, "Input/output error"}).message(),
              "cannot read: Input/output error");
    EXPECT_EQ((FileResult{FileFailure::OutOfMemory, "std::bad_alloc"}).message(), "cannot hold it in memory");
    EXPECT_EQ((FileResult{FileFailure::TooLargeToCompress, ""}).message(), "too large for PRS");
    EXPECT_EQ((FileResult{FileFailure::CompressedWrongly, "The PRS stream does not decode back"}).message(),
              "compressed wrongly: The PRS stream does not decode back");
}

} // namespace
