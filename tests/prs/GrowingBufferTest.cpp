// The blocks prs_decompress_buf asks the allocator for, counted by wrapping
// malloc and realloc: a guess at the decoded size is never more than eight
// times the stream's length, and only a count, which is exact, asks for more.
#include "HeapCounter.h"
#include "LongStreams.h"
#include "NamedCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using testcases::PrintTo;

struct GrowthCase {
    const char *name;
    Bytes stream;
};

class LargestBlock : public testing::TestWithParam<GrowthCase> {};

TEST_P(LargestBlock, IsEightTimesTheStreamOrTheResultAtMost)
{
    const Bytes &stream = GetParam().stream;
    heap::resetPeak();
    const prs::Buffer decoded = prs::decompress(stream);
    const size_t largest = heap::largestSinceReset();
    ASSERT_GT(decoded.result(), 0);
    // The buffer keeps 16 bytes past its capacity for the wide copies.
    EXPECT_LE(largest, std::max<size_t>(8 * stream.size(), size_t(decoded.result())) + 16);
}

Bytes randomLiterals(size_t count)
{
    std::mt19937 generator(5);
    StreamBuilder stream;
    for (size_t i = 0; i < count; ++i)
        stream.literal(static_cast<uint8_t>(generator()));
    return stream.end();
}

// A guess from the runs alone would be 8.9 MB for these 407 KB.
INSTANTIATE_TEST_SUITE_P(Streams, LargestBlock,
                         testing::Values(GrowthCase{"RunsThenLiterals", runsThenLiterals().bytes},
                                         GrowthCase{"RunsOnly", runOfCopies(10000)},
                                         GrowthCase{"LiteralsThenCopies", literalsThenCopies().bytes},
                                         GrowthCase{"LiteralsOnly", randomLiterals(300000)}),
                         [](const testing::TestParamInfo<GrowthCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
