// The progress line's text, measured in the characters a terminal shows.
#include "progressline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

void PrintTo(const LineCase &lineCase, std::ostream *out)
{
    *out << lineCase.name;
}

class ProgressLine : public testing::TestWithParam<LineCase> {};

TEST_P(ProgressLine, FitsOneColumnLessThanTheTerminal)
{
    EXPECT_EQ(progressLine(GetParam().work, 3, GetParam().width), GetParam().line);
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

} // namespace
