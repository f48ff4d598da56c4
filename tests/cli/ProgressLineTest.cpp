// The progress line's text, measured in the characters a terminal shows.
#include "progressline.h"
#include "NamedCases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testcases::PrintTo;

std::string repeated(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

struct LineCase {
    const char *name;
    std::string work;
    std::size_t width;
    std::string line;
};

class ProgressLine : public testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, FitsOneColumnLessThanTheTerminal)
{
    EXPECT_EQ(progressLine(GetParam().work, "3 s", GetParam().width), GetParam().line);
}

const std::string longPath = "reading /a/very/long/path/to/the/file.json";

INSTANTIATE_TEST_SUITE_P(
    Widths, ProgressLine,
    testing::Values(
        LineCase{"Fits", "compressing sound.prs", 80, "sampledex: compressing sound.prs... 3 s"},
        LineCase{"FillsTheRoomExactly", repeated("x", 21), 40, "sampledex: " + repeated("x", 21) + "... 3 s"},
        LineCase{"OneMoreGivesWayInTheMiddle", repeated("x", 22), 40,
                 "sampledex: " + repeated("x", 9) + "..." + repeated("x", 9) + "... 3 s"},
        LineCase{"KeepsTheStartAndTheFileName", longPath, 40, "sampledex: reading /...file.json... 3 s"},
        LineCase{"TooNarrowForTheMiddleKeepsTheStart", longPath, 20, "sampledex: reading "},
        LineCase{"NoWidth", longPath, 0, "s"},
        // 30 characters of 2 bytes each fit in 49 columns, their 60 bytes would not.
        LineCase{"CountsCharactersNotBytes", repeated("é", 30), 50,
                 "sampledex: " + repeated("é", 30) + "... 3 s"},
        LineCase{"CutsBetweenCharacters", repeated("é", 40), 40,
                 "sampledex: " + repeated("é", 9) + "..." + repeated("é", 9) + "... 3 s"}),
    [](const auto &info) { return std::string(info.param.name); });

// What the line says of the work: the bytes read of the whole, the share,
// the seconds.
TEST(ProgressStatus, TellsTheBytesReadOfTheWhole)
{
    const struct {
        std::optional<uint64_t> read, whole;
        std::string status;
    } cases[] = {
        {std::nullopt, std::nullopt, "3 s"},
        {0, std::nullopt, "0 B, 3 s"},
        {1023, std::nullopt, "1023 B, 3 s"},
        {1536, 4096, "1.5 KiB of 4.0 KiB, 37 %, 3 s"},
        {uint64_t(40) << 20, uint64_t(40) << 20, "40.0 MiB of 40.0 MiB, 100 %, 3 s"},
        {uint64_t(3) << 30, 0, "3.0 GiB, 3 s"}, // an empty file gives no share
        {uint64_t(5) << 40, uint64_t(4) << 40, "5.0 TiB of 4.0 TiB, 100 %, 3 s"}, // a file that grew
    };
    for (const auto &told : cases)
        EXPECT_EQ(progressStatus(told.read, told.whole, 3), told.status);
}

} // namespace
