// The compressor against hand-checked streams, against the plain reference
// search on random and adversarial inputs, and through every decoder.
#include "Decoders.h"
#include "DescriptorShape.h"
#include "NamedCases.h"
#include "ReferenceCompressor.h"
#include "Tokens.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <numeric>
#include <random>
#include <string>

namespace {

using testcases::PrintTo;

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

Decoded compressWith(prs::Buffer (*compressor)(std::span<const uint8_t>), const Bytes &input)
{
    return checkedDecodedOf(compressor(input), expectHolds);
}

Bytes compress(const Bytes &input)
{
    const Decoded compressed = compressWith(prs::compress, input);
    EXPECT_GT(compressed.result, 0);
    return compressed.bytes;
}

// Compresses, checks the bound, decodes through every entry point.
Bytes compressAndCheckRoundTrip(const Bytes &input)
{
    const Bytes stream = compress(input);
    EXPECT_LE(stream.size(), prs_max_compressed_size(static_cast<uint32_t>(input.size())));
    expectEveryDecoderGives(stream, {static_cast<int32_t>(input.size()), input});
    return stream;
}

struct CompressCase {
    const char *name;
    Bytes input;
    Bytes stream;
};

class CompressTable : public testing::TestWithParam<CompressCase> {};

TEST_P(CompressTable, GivesTheStreamAndDecodesBack)
{
    EXPECT_EQ(compressAndCheckRoundTrip(GetParam().input), GetParam().stream);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CompressTable,
    testing::Values(CompressCase{"OneByte", text("a"), {0x05, 0x61, 0x00, 0x00}},
                    CompressCase{"TwoBytes", text("ab"), {0x0B, 0x61, 0x62, 0x00, 0x00}},
                    CompressCase{"ThreeBytes", text("abc"), {0x17, 0x61, 0x62, 0x63, 0x00, 0x00}},
                    CompressCase{"ShortCopyOfTwo", text("aaaa"), {0x83, 0x61, 0x61, 0xFF, 0x00, 0x00}},
                    CompressCase{"WordCopyOfNine",
                                 text("abcabcabcabc"),
                                 {0x57, 0x61, 0x62, 0x63, 0xEF, 0xFF, 0x00, 0x00}},
                    CompressCase{"EightLiterals",
                                 text("abcdefgh"),
                                 {0xFF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x02, 0x00, 0x00}},
                    CompressCase{"ControlByteBeforeCopyData",
                                 text("abcdefab"),
                                 {0x3F, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x08, 0xFA, 0x00, 0x00}},
                    CompressCase{"LookAheadFindsLonger",
                                 text("XbcdeYabZabcde"),
                                 {0xFF, 0x58, 0x62, 0x63, 0x64, 0x65, 0x59, 0x61, 0x62, 0x93, 0x5A, 0x61,
                                  0xF7, 0x00, 0x00}},
                    CompressCase{"FarthestWinsFrom256",
                                 Bytes(600, 0),
                                 {0xAB, 0x00, 0x00, 0xF0, 0xFF, 0xFF, 0xF0, 0xF7, 0xFF, 0xF8, 0xFF, 0x55,
                                  0x02, 0x00, 0x00}}),
    [](const testing::TestParamInfo<CompressCase> &info) { return std::string(info.param.name); });

TEST(Archive, AllLiteralsFillTheLargestSize)
{
    for (const Bytes &input : {text("a"), text("ab"), text("abc"), text("aaaaaaaa"), Bytes(1000, 7)}) {
        const Decoded archived = compressWith(prs::archive, input);
        EXPECT_EQ(archived.result,
                  static_cast<int32_t>(prs_max_compressed_size(static_cast<uint32_t>(input.size()))));
        expectEveryDecoderGives(archived.bytes, {static_cast<int32_t>(input.size()), input});
    }
    EXPECT_EQ(compressWith(prs::archive, text("abc")).bytes, compress(text("abc")));
}

TEST(MaxCompressedSize, IsTheAllLiteralEncoding)
{
    const std::pair<uint32_t, uint32_t> sizes[] = {{0, 3}, {1, 4}, {8, 12}, {100, 115}, {1000, 1128}};
    for (const auto &[length, size] : sizes)
        EXPECT_EQ(prs_max_compressed_size(length), size) << length;
    EXPECT_EQ(prs_max_compressed_size(PRS_MAX_INPUT), uint32_t{INT32_MAX} - 1)
        << "the largest input's stream";
    EXPECT_EQ(prs_max_compressed_size(UINT32_MAX), UINT32_MAX) << "saturates instead of wrapping";
}

TEST(Arguments, CodesInTheirOrder)
{
    for (auto compressor : {prs_compress, prs_archive}) {
        uint8_t byte = 0;
        uint8_t *out = nullptr;
        EXPECT_EQ(compressor(nullptr, &out, 1), PRS_NULL_POINTER);
        EXPECT_EQ(compressor(&byte, nullptr, 1), PRS_NULL_POINTER);
        EXPECT_EQ(compressor(nullptr, &out, 0), PRS_NULL_POINTER);
        EXPECT_EQ(compressor(&byte, &out, 0), PRS_ZERO_LENGTH);
        // A stream that might not fit a signed result is refused before any
        // byte of the input is read.
        EXPECT_EQ(compressor(&byte, &out, PRS_MAX_INPUT + 1), PRS_NO_SPACE);
        EXPECT_EQ(compressor(&byte, &out, UINT32_MAX), PRS_NO_SPACE);
        EXPECT_EQ(out, nullptr);
    }
}

// Filler whose byte pairs never repeat (bytes 0x80 and above), from a fixed
// generator so the input is the same on every run.
Bytes pairUniqueFiller(size_t length, Bytes &seen)
{
    std::mt19937 generator(7);
    Bytes filler;
    while (filler.size() < length) {
        const auto byte = static_cast<uint8_t>(0x80 + generator() % 128);
        const uint32_t pair = seen.empty() ? UINT32_MAX : seen.back() << 8 | byte;
        bool repeats = false;
        for (size_t i = 0; i + 1 < seen.size(); ++i)
            repeats |= pair == uint32_t(seen[i] << 8 | seen[i + 1]);
        if (!repeats) {
            seen.push_back(byte);
            filler.push_back(byte);
        }
    }
    return filler;
}

TEST(LookAhead, NearShortCopyKeptOverSlightlyLongerFarMatch)
{
    // At 310 "AB" matches 6 back (2 bytes); at 311 "BCD" matches 311 back (3
    // bytes, beyond a short copy's reach): the short copy is written.
    Bytes input = text("BCDw");
    Bytes filler = pairUniqueFiller(300, input);
    input.insert(input.end(), {'A', 'B', 'z'});
    pairUniqueFiller(3, input);
    for (uint8_t byte : text("ABCDy"))
        input.push_back(byte);
    ASSERT_EQ(input.size(), 315u);
    const std::vector<Token> tokens = tokensOf(compressAndCheckRoundTrip(input));
    const auto copy = std::find_if(tokens.begin(), tokens.end(), [](const Token &t) { return t.at == 310; });
    ASSERT_NE(copy, tokens.end());
    EXPECT_EQ(copy->kind, Token::shortCopy);
    EXPECT_EQ(copy->length, 2u);
    EXPECT_EQ(copy->distance, 6u);
    EXPECT_EQ(compress(input), reference::compress(input));
}

// A run much longer than the window: 256-byte copies throughout, from the
// farthest candidate that may use the length-byte form (never exactly 8192
// back, whose word would be the end marker), until the last copy shorter than
// 256, which takes the nearest candidate.
TEST(LongRun, CopiesOf256FromTheFarthestAllowedCandidate)
{
    const uint32_t length = 100000;
    const std::vector<Token> tokens = tokensOf(compressAndCheckRoundTrip(Bytes(length, 'z')));
    ASSERT_GE(tokens.size(), 3u);
    uint32_t p = 2;
    for (size_t i = 2; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        ASSERT_EQ(t.at, p);
        ASSERT_NE(t.word, 0u);
        if (length - p >= 256) {
            EXPECT_EQ(t.length, 256u) << "at " << p;
            EXPECT_EQ(t.distance, p - std::max<uint32_t>(p > 8191 ? p - 8191 : 0, 0)) << "at " << p;
        } else {
            EXPECT_EQ(t.distance, 1u);
        }
        p += t.length;
    }
    EXPECT_EQ(p, length);
}

// The pattern, random lowercase letters up to 8192 bytes, the pattern again
// and a '#', then 40 letters: the second pattern's only candidate is exactly
// 8192 back, agreeing for the pattern's length. A length-byte copy from there
// would carry the end marker's word, so from 10 bytes on the candidate is
// passed over; shorter agreements are copied from it as from any other.
Bytes patternRepeatedAtTheWindow(const Bytes &pattern)
{
    std::mt19937 generator(11);
    Bytes input = pattern;
    while (input.size() < 8192)
        input.push_back(static_cast<uint8_t>('a' + generator() % 26));
    input.insert(input.end(), pattern.begin(), pattern.end());
    input.push_back('#');
    for (int i = 0; i < 40; ++i)
        input.push_back(static_cast<uint8_t>('a' + generator() % 26));
    return input;
}

struct WindowEdgeCase {
    const char *name;
    Bytes pattern;
};

class CandidateAtTheWindow : public testing::TestWithParam<WindowEdgeCase> {};

TEST_P(CandidateAtTheWindow, IsCopiedBelowTenBytesAndPassedOverFromTen)
{
    const Bytes input = patternRepeatedAtTheWindow(GetParam().pattern);
    const Bytes stream = compressAndCheckRoundTrip(input);
    EXPECT_EQ(stream, reference::compress(input));
    const auto length = static_cast<uint32_t>(GetParam().pattern.size());
    for (const Token &t : tokensOf(stream)) {
        if (t.at == 8192 && length < 10) {
            EXPECT_TRUE(t.kind == Token::wordCopy && t.length == length && t.distance == 8192);
        }
        if (t.distance == 8192) {
            EXPECT_LT(t.length, 10u) << "at " << t.at;
        }
    }
}

Bytes pairUniquePattern(size_t length)
{
    Bytes seen;
    return pairUniqueFiller(length, seen);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, CandidateAtTheWindow,
    testing::Values(WindowEdgeCase{"Three", text("QWE")}, WindowEdgeCase{"Nine", text("QWERTYUIO")},
                    WindowEdgeCase{"Ten", text("QWERTYUIOP")}, WindowEdgeCase{"Eleven", text("QWERTYUIOPA")},
                    WindowEdgeCase{"Of255", pairUniquePattern(255)},
                    WindowEdgeCase{"Of256", pairUniquePattern(256)}),
    [](const testing::TestParamInfo<WindowEdgeCase> &info) { return std::string(info.param.name); });

// Inputs of about 9 KB where the only long agreement is exactly 8192 back, one
// for each way the search reaches that far: a walk down a tree that holds a
// nearer position of the same three bytes, the runs of one byte (a shorter
// earlier run, and an equal one with the same bytes after it, short and
// long), so that each place that passes over such a candidate is shown. A
// copy of 10 or more from there would write the end marker's word and end
// the stream early.
struct PlantedCase {
    const char *name;
    Bytes early;         // placed at 300
    Bytes nearer;        // placed at 300 + 4000: a nearer position that agrees less
    Bytes late;          // placed at 300 + 8192
    bool ending = false; // the input ends with `late`
};

// Random bytes 0x80 and above around what is planted, so that nothing else
// agrees for more than a few bytes.
Bytes plantedInput(const PlantedCase &c)
{
    std::mt19937 generator(8);
    Bytes input;
    const auto fillTo = [&](size_t size) {
        while (input.size() < size)
            input.push_back(static_cast<uint8_t>(0x80 + generator() % 128));
    };
    const auto plant = [&](size_t at, const Bytes &bytes) {
        fillTo(at);
        input.insert(input.end(), bytes.begin(), bytes.end());
    };
    plant(300, c.early);
    plant(300 + 4000, c.nearer);
    plant(300 + 8192, c.late);
    if (!c.ending)
        fillTo(input.size() + 300);
    return input;
}

Bytes runThen(size_t run, const Bytes &after)
{
    Bytes bytes(run, 0);
    bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
}

class PlantedAtTheWindow : public testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedAtTheWindow, IsPassedOverFromTenBytes)
{
    const Bytes input = plantedInput(GetParam());
    const Bytes stream = compressAndCheckRoundTrip(input);
    EXPECT_EQ(stream, reference::compress(input));
    for (const Token &t : tokensOf(stream))
        if (t.distance == 8192) {
            EXPECT_LT(t.length, 10u) << "at " << t.at;
        }
}

const Bytes after300 = [] {
    std::mt19937 generator(9);
    Bytes bytes;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<uint8_t>(1 + generator() % 0x7F));
    return bytes;
}();

INSTANTIATE_TEST_SUITE_P(
    Searches, PlantedAtTheWindow,
    testing::Values(
        PlantedCase{"TreeWalk", text("QRSTUVWXYZab"), text("QRSxy"), text("QRSTUVWXYZab")},
        // Below 10 bytes the one 8192 back is the winner, found at the walk's end.
        PlantedCase{"TreeWalkBelowTen", text("QRSTUVWm"), text("QRSxy"), text("QRSTUVWn")},
        PlantedCase{"TreeWalkToTheEnd", text("QRSTUVWXYZab"), text("QRSxy"), text("QRSTUVWXYZab"), true},
        PlantedCase{"TreeWalkTo256", after300, Bytes(after300.begin(), after300.begin() + 5), after300},
        // The later run one longer, so that the look-ahead does not beat it.
        PlantedCase{"ShorterRun", Bytes(20, 0), {}, Bytes(21, 0)},
        PlantedCase{"ShorterRunThanALongOne", Bytes(63, 0), {}, Bytes(64, 0)},
        PlantedCase{"ShorterRunThanACopy", Bytes(255, 0), {}, Bytes(256, 0)},
        PlantedCase{"ShortRunWithItsBytesAfter", runThen(40, after300), {}, runThen(40, after300)},
        PlantedCase{"ShortRunWithItsBytesAfterTwice", runThen(40, after300), runThen(40, after300),
                    runThen(40, after300)},
        PlantedCase{"LongRunWithItsBytesAfter", runThen(100, after300), {}, runThen(100, after300)},
        PlantedCase{"LongRunWithItsBytesAfterTwice", runThen(100, after300), runThen(100, after300),
                    runThen(100, after300)}),
    [](const testing::TestParamInfo<PlantedCase> &info) { return std::string(info.param.name); });

// A long stream, whole and cut short, through every entry point: the fast
// loop runs for most of it, and the file's buffer doubles many times.
TEST(LongStream, DecodesThroughEveryEntryPoint)
{
    std::mt19937 generator(3);
    Bytes input(400000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = i % 1000 < 700 ? static_cast<uint8_t>(generator()) : input[i - 700];
    const Bytes stream = compressAndCheckRoundTrip(input);
    ASSERT_GE(stream.size(), 256u * 1024);
    for (const size_t cut : {stream.size() - 3, stream.size() / 2})
        expectEveryDecoderGives(Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut)),
                                {-104, {}});
}

// ---- The fast search against the plain one --------------------------------

void expectSameAsReference(const Bytes &input, const std::string &what)
{
    SCOPED_TRACE(what + ", " + std::to_string(input.size()) + " bytes");
    const Bytes stream = compressAndCheckRoundTrip(input);
    ASSERT_EQ(stream, reference::compress(input));
}

Bytes periodic(uint32_t period, size_t length, uint32_t seed)
{
    std::mt19937 generator(seed);
    Bytes pattern(period);
    for (auto &byte : pattern)
        byte = static_cast<uint8_t>(generator());
    Bytes input(length);
    for (size_t i = 0; i < length; ++i)
        input[i] = pattern[i % period];
    return input;
}

Bytes randomBytes(std::mt19937 &generator, size_t length, uint32_t alphabet)
{
    Bytes input(length);
    for (auto &byte : input)
        byte = static_cast<uint8_t>(generator() % alphabet);
    return input;
}

TEST(MatchesReference, Runs)
{
    expectSameAsReference(Bytes(9000, 0x41), "run");
    std::mt19937 generator(1);
    Bytes dataThenRun = randomBytes(generator, 700, 256);
    dataThenRun.resize(dataThenRun.size() + 9000, 0x41);
    expectSameAsReference(dataThenRun, "data then run");
    Bytes runsAndData;
    for (uint32_t run : {300u, 8190u, 8191u, 8192u, 8193u, 20u}) {
        runsAndData.resize(runsAndData.size() + run, 0);
        Bytes data = randomBytes(generator, 50, 4);
        runsAndData.insert(runsAndData.end(), data.begin(), data.end());
    }
    expectSameAsReference(runsAndData, "runs around the window between data");
}

TEST(MatchesReference, PeriodicData)
{
    for (uint32_t period : {1u, 2u, 3u, 255u, 256u, 257u, 8191u, 8192u, 8193u}) {
        const size_t length = period < 1000 ? 9000 : 2 * period + 700;
        expectSameAsReference(periodic(period, length, period), "period " + std::to_string(period));
    }
}

TEST(MatchesReference, SmallAndWindowSizedInputs)
{
    std::mt19937 generator(2);
    for (uint32_t length = 1; length <= 4; ++length)
        for (uint32_t alphabet : {1u, 2u, 256u})
            expectSameAsReference(randomBytes(generator, length, alphabet), "tiny");
    for (uint32_t length : {8190u, 8191u, 8192u, 8193u, 8194u, 8195u})
        for (uint32_t alphabet : {2u, 16u})
            expectSameAsReference(randomBytes(generator, length, alphabet), "around the window");
}

// Descriptors as files hold them, at the built-in image's size: mostly zero
// bytes between a few distinct ones, all-zero records (of imports of 100
// items: the reference compares every candidate in a run to its end, so
// longer runs take it seconds), random records, and the built-in image
// itself; and that image twice.
TEST(MatchesReference, DescriptorShapes)
{
    const size_t size = defaultSampledexImage().size();
    expectSameAsReference(shape::sparseImage(size), "mostly zero records");
    expectSameAsReference(shape::zeroRecordsImage(size, 100), "all-zero records");
    expectSameAsReference(shape::denseImage(size), "random records");
    expectSameAsReference(shape::builtInRepeatedImage(size), "the built-in image");
    expectSameAsReference(shape::builtInRepeatedImage(2 * size), "the built-in image repeated");
}

// Runs of one byte value of every length to 70 and some to past 256 (those
// shorter than 256 are in no tree), between bytes after them that repeat and
// that do not, and the whole repeated from near 256 and near 8192 back, so
// that agreements reaching past the runs decide, and reach 256.
TEST(MatchesReference, RunsOfEveryLength)
{
    std::mt19937 generator(4);
    Bytes input;
    std::vector<uint32_t> lengths(70);
    std::iota(lengths.begin(), lengths.end(), 1);
    lengths.insert(lengths.end(), {97, 128, 200, 253, 254, 255, 256, 257, 300});
    for (int round = 0; round < 4; ++round)
        for (const uint32_t length : lengths) {
            input.resize(input.size() + length, round % 2 == 0 ? 0 : 0x41);
            input.push_back(static_cast<uint8_t>(1 + generator() % 3));
            input.push_back(static_cast<uint8_t>(1 + generator() % 3));
        }
    for (const size_t back : {255u, 257u, 8190u, 8192u, 8193u})
        for (size_t count = 0; count < 3000; ++count)
            input.push_back(input[input.size() - back]);
    expectSameAsReference(input, "runs of every length");
}

// A run of zero bytes whose twin, with as many of the same bytes after it,
// is exactly 8192 back: agreeing for 9 bytes it is copied, from 10 on passed
// over, as any candidate at that distance.
TEST(MatchesReference, RunWithItsTwinAtTheWindow)
{
    for (const uint32_t agreement : {9u, 10u, 11u}) {
        std::mt19937 generator(agreement);
        const auto filler = [&](Bytes &bytes, size_t count) {
            while (count-- != 0)
                bytes.push_back(static_cast<uint8_t>(0x80 + generator() % 128));
        };
        const auto twin = [&](Bytes &bytes, uint8_t last) {
            bytes.resize(bytes.size() + 5, 0);
            for (uint8_t byte = 1; byte <= agreement - 5; ++byte)
                bytes.push_back(byte);
            bytes.push_back(last);
        };
        Bytes input;
        filler(input, 100);
        twin(input, 'X');
        filler(input, 100 + 8192 - input.size());
        twin(input, 'Y');
        filler(input, 50);
        expectSameAsReference(input, "agreeing for " + std::to_string(agreement));
    }
}

// Random inputs of every kind the search meets: small alphabets, text-like
// words, copies of earlier stretches near the window's edge, runs.
Bytes randomInput(std::mt19937 &generator)
{
    const size_t length = 1 + generator() % 20000;
    Bytes input;
    while (input.size() < length) {
        switch (generator() % 4) {
        case 0: {
            const Bytes noise = randomBytes(generator, 1 + generator() % 64, 1 + generator() % 256);
            input.insert(input.end(), noise.begin(), noise.end());
            break;
        }
        case 1:
            input.resize(input.size() + 1 + generator() % 600, static_cast<uint8_t>(generator() % 3));
            break;
        default:
            if (!input.empty()) {
                const size_t back = 1 + generator() % std::min<size_t>(input.size(), 8200);
                const size_t count = 1 + generator() % 700;
                for (size_t i = 0; i < count; ++i)
                    input.push_back(input[input.size() - back]);
            }
        }
    }
    input.resize(length);
    return input;
}

// Inputs where many candidates tie: one to three byte values, runs, and
// stretches repeated from near 256 or near 8192 back, so that the nearest,
// the farthest and the passed-over rules all decide, and equal agreements
// meet the look-ahead. Most are short; one in 64 reaches past the window.
Bytes tieInput(std::mt19937 &generator)
{
    const uint32_t alphabet = 1 + generator() % 3;
    const uint32_t periods[] = {1, 2, 3, 255, 256, 257, 258, 8190, 8191, 8192, 8193};
    const uint32_t period = periods[generator() % std::size(periods)];
    const size_t length = generator() % 64 == 0 ? 8100 + generator() % 700 : 1 + generator() % 1500;
    Bytes input;
    while (input.size() < length) {
        switch (generator() % 3) {
        case 0:
            input.resize(input.size() + 1 + generator() % 300, static_cast<uint8_t>(generator() % alphabet));
            break;
        case 1: {
            const Bytes noise = randomBytes(generator, 1 + generator() % 40, alphabet);
            input.insert(input.end(), noise.begin(), noise.end());
            break;
        }
        default: {
            const size_t back = std::max<size_t>(1, period + generator() % 3 - 1);
            for (size_t count = 1 + generator() % 600; count != 0 && back <= input.size(); --count)
                input.push_back(input[input.size() - back]);
            input.push_back(static_cast<uint8_t>(generator() % alphabet));
        }
        }
    }
    input.resize(length);
    return input;
}

TEST(MatchesReference, TieInputs)
{
    const uint32_t seed = std::random_device()();
    std::cout << "tie inputs from seed " << seed << std::endl;
    std::mt19937 generator(seed);
    for (int i = 0; i < 2000; ++i)
        expectSameAsReference(tieInput(generator),
                              "seed " + std::to_string(seed) + " input " + std::to_string(i));
}

TEST(MatchesReference, RandomInputs)
{
    const uint32_t seed = std::random_device()();
    std::cout << "random inputs from seed " << seed << '\n';
    std::mt19937 generator(seed);
    for (int i = 0; i < 200; ++i)
        expectSameAsReference(randomInput(generator),
                              "seed " + std::to_string(seed) + " input " + std::to_string(i));
}

} // namespace
