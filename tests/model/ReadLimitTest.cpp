// A read that passes its limit stops there: a plain file longer than it is
// not read at all, and an endless stream (/dev/zero) is not held beyond it.
#include "NamedCases.h"
#include "TempDir.h"
#include "fileio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using testcases::PrintTo;

constexpr uint64_t limit = 1 << 20;
const fileio::ReadLimit readLimit{limit, {FileFailure::CannotRead, "beyond the limit"}};

struct LimitCase {
    const char *name;
    std::function<std::string(const TempDir &)> input; // the path read
    bool within;
    uint64_t mostHeld;
};

std::string fileOf(const TempDir &dir, uint64_t size)
{
    const std::string path = dir.file("input");
    writeBytes(path, {});
    std::filesystem::resize_file(path, size);
    return path;
}

class ReadLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(ReadLimits, StopTheReadOnceItPassesThem)
{
    const TempDir dir;
    const fileio::File file(std::fopen(GetParam().input(dir).c_str(), "rb"));
    ASSERT_TRUE(file);
    std::vector<uint8_t> bytes;
    const FileResult read = fileio::readStream(file.get(), bytes, 0, {}, readLimit);
    EXPECT_EQ(read.reason, GetParam().within ? "" : "beyond the limit");
    EXPECT_LE(bytes.size(), GetParam().mostHeld);
}

INSTANTIATE_TEST_SUITE_P(
    FileIo, ReadLimits,
    testing::Values(
        LimitCase{"PlainFileAtTheLimit", [](const TempDir &dir) { return fileOf(dir, limit); }, true, limit},
        LimitCase{"PlainFilePastIt", [](const TempDir &dir) { return fileOf(dir, limit + 1); }, false, 0},
        LimitCase{"EndlessStream", [](const TempDir &) { return std::string("/dev/zero"); }, false, limit}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
