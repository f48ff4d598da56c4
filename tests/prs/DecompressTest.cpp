// The decoder's four entry points against hand-made streams: every token
// form, control bytes that stand after the data of the token that filled the
// previous one, and every way a stream can be wrong.
#include "Decoders.h"
#include "LongStreams.h"
#include "NamedCases.h"
#include "Tokens.h"

#include <chrono>
#include <climits>
#include <future>
#include <random>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testcases::PrintTo;

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

Decoded success(const Bytes &bytes)
{
    return {static_cast<int32_t>(bytes.size()), bytes};
}

Decoded failure(int32_t code)
{
    return {code, {}};
}

struct StreamCase {
    const char *name;
    Bytes stream;
    Decoded expected;
};

class StreamTable : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamTable, EveryDecoderAgrees)
{
    expectEveryDecoderGives(GetParam().stream, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamTable,
    testing::Values(
        StreamCase{"ThreeLiterals", {0x17, 0x61, 0x62, 0x63, 0x00, 0x00}, success(text("abc"))},
        StreamCase{"ShortCopyDistanceOne", {0x83, 0x61, 0x61, 0xFF, 0x00, 0x00}, success(text("aaaa"))},
        StreamCase{"LongCopyOverlappingItself",
                   {0x57, 0x61, 0x62, 0x63, 0xEF, 0xFF, 0x00, 0x00},
                   success(text("abcabcabcabc"))},
        StreamCase{"EndMarkerInSecondControlByte",
                   {0xFF, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x02, 0x00, 0x00},
                   success(text("abcdefgh"))},
        StreamCase{"ControlByteAfterEighthLiteral",
                   {0xFF, 0x58, 0x62, 0x63, 0x64, 0x65, 0x59, 0x61, 0x62, 0x93, 0x5A, 0x61, 0xF7, 0x00, 0x00},
                   success(text("XbcdeYabZabcde"))},
        StreamCase{"ControlByteBeforeCopyData",
                   {0x3F, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x08, 0xFA, 0x00, 0x00},
                   success(text("abcdefab"))},
        StreamCase{"LengthByteZeroMeansOne", {0x15, 0x61, 0xF8, 0xFF, 0x00, 0x00, 0x00}, success(text("aa"))},
        StreamCase{
            "LengthByteFullMeans256", {0x15, 0x61, 0xF8, 0xFF, 0xFF, 0x00, 0x00}, success(Bytes(257, 'a'))},
        StreamCase{"LengthInWord", {0x15, 0x61, 0xF9, 0xFF, 0x00, 0x00}, success(text("aaaa"))},
        StreamCase{"FarthestShortCopy",
                   [] {
                       StreamBuilder s;
                       for (int i = 0; i < 256; ++i)
                           s.literal(static_cast<uint8_t>(i));
                       return s.shortCopy(2, 256).end();
                   }(),
                   [] {
                       Bytes b;
                       for (int i = 0; i < 256; ++i)
                           b.push_back(static_cast<uint8_t>(i));
                       b.push_back(0);
                       b.push_back(1);
                       return success(b);
                   }()},
        StreamCase{"EmptyOutput", {0x02, 0x00, 0x00}, success({})},
        StreamCase{"TrailingBytesIgnored", {0x02, 0x00, 0x00, 0xFF, 0xFF}, success({})},
        StreamCase{"CopyBeforeFirstByte", {0x00, 0xFF, 0x00}, failure(PRS_BAD_STREAM)},
        // Long enough for the decoder's fast loop, which checks copies too.
        StreamCase{"CopyBeforeFirstByteInALongStream",
                   [] {
                       Bytes s(40, 0x00);
                       s[1] = 0xFF;
                       return s;
                   }(),
                   failure(PRS_BAD_STREAM)},
        StreamCase{"LongCopyBeforeFirstByte", {0x05, 0x61, 0xF7, 0xFF, 0x00, 0x00}, failure(PRS_BAD_STREAM)},
        StreamCase{"OneByte", {0x02}, failure(PRS_BAD_STREAM)},
        StreamCase{"TwoBytes", {0x02, 0x00}, failure(PRS_BAD_STREAM)},
        StreamCase{"NoEndMarker", {0x01, 0x61, 0x00}, failure(PRS_BAD_STREAM)},
        StreamCase{"WordCutInHalf", {0x05, 0x61, 0x00}, failure(PRS_BAD_STREAM)},
        StreamCase{"LengthByteMissing", {0x15, 0x61, 0xF8, 0xFF}, failure(PRS_BAD_STREAM)}),
    [](const testing::TestParamInfo<StreamCase> &info) { return std::string(info.param.name); });

// A stream of literals and copies whose end marker is at its very end.
const Bytes mixedStream = {0xFF, 0x58, 0x62, 0x63, 0x64, 0x65, 0x59, 0x61,
                           0x62, 0x93, 0x5A, 0x61, 0xF7, 0x00, 0x00};

TEST(Truncation, EveryCutBeforeTheEndMarkerIsMalformed)
{
    for (size_t length = 3; length < mixedStream.size(); ++length) {
        SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
        expectEveryDecoderGives(Bytes(mixedStream.begin(), mixedStream.begin() + length),
                                failure(PRS_BAD_STREAM));
    }
}

struct SeededStream {
    Bytes bytes;
    uint32_t decoded;
};

// `tokens` tokens of every form from the seed, then the end marker and
// `trailing` bytes more; the same seed gives the same first tokens whatever
// the count. Copies reach at most as far back as there are bytes, but the
// copy number `tooFar`, which reaches one byte further where it can.
SeededStream seededTokens(uint32_t seed, uint32_t tokens, uint32_t tooFar, uint32_t trailing = 40)
{
    std::mt19937 random(seed);
    StreamBuilder stream;
    stream.literal('a');
    uint32_t produced = 1;
    for (uint32_t copies = 0; tokens > 1; --tokens) {
        auto distance = [&](uint32_t farthest) {
            const uint32_t fits = std::min(farthest, produced);
            return copies++ == tooFar ? std::min(farthest, produced + 1) : 1 + random() % fits;
        };
        const uint32_t kind = random() % 4;
        const uint32_t copyLength = kind == 1   ? 2 + random() % 4
                                    : kind == 2 ? 3 + random() % 7
                                                : 1 + random() % 256;
        if (kind == 0)
            stream.literal(static_cast<uint8_t>(random()));
        else if (kind == 1)
            stream.shortCopy(copyLength, distance(256));
        else if (kind == 2)
            stream.wordCopy(copyLength, distance(8192));
        else
            stream.byteCopy(copyLength, distance(8192));
        produced += kind == 0 ? 1 : copyLength;
    }
    Bytes bytes = stream.end();
    for (; trailing > 0; --trailing)
        bytes.push_back(static_cast<uint8_t>(random()));
    return {bytes, produced};
}

// Cut at every length, these streams pass from token-by-token decoding into
// the counting of whole control bytes at every offset, and end, or hold a
// copy reaching before the first byte, at every bit of a control byte,
// before and after the first 8192 bytes.
TEST(Truncation, SeededStreamsAgreeOnEveryCut)
{
    for (uint32_t tooFar : {UINT32_MAX, 3u, 40u, 300u}) {
        const Bytes stream = seededTokens(17 + tooFar, 400, tooFar).bytes;
        for (size_t length = 3; length <= stream.size(); ++length) {
            SCOPED_TRACE("copy " + std::to_string(tooFar) + " too far, cut to " + std::to_string(length));
            decodeEverywhere(Bytes(stream.begin(), stream.begin() + length), expectHolds);
        }
    }
}

// The end marker after each of many token counts, with bytes enough after
// it for any step: it stands at every bit of a control byte, after every
// kind of token, and every decoder stops there.
TEST(EndMarker, AfterEveryTokenCount)
{
    for (uint32_t first : {1u, 300u})
        for (uint32_t tokens = first; tokens < first + 64; ++tokens) {
            SCOPED_TRACE(std::to_string(tokens) + " tokens");
            const SeededStream stream = seededTokens(5, tokens, UINT32_MAX);
            EXPECT_EQ(decodeEverywhere(stream.bytes, expectHolds).result,
                      static_cast<int32_t>(stream.decoded));
        }
}

// A stream that decodes to `size` bytes (16 or more), then holds the end
// marker after `bitsBefore` (0 to 7) bits of its control byte, and then 40
// bytes of junk. Its tokens are literals of random bytes, or long copies of
// the first byte.
Bytes endMarkerAfter(uint32_t size, uint32_t bitsBefore, bool copies)
{
    std::mt19937 random(size);
    StreamBuilder stream;
    stream.literal(static_cast<uint8_t>(random()));
    uint32_t produced = 1;
    uint32_t bits = 1;
    for (; size - produced > 16; bits += copies ? 2 : 1) {
        const uint32_t length = copies ? std::min(size - produced - 16, 256u) : 1;
        copies ? stream.byteCopy(length, 1) : stream.literal(static_cast<uint8_t>(random()));
        produced += length;
    }
    // The last bytes: literals that bring the end marker's bits into place,
    // and one copy.
    for (uint32_t literals = (bitsBefore + 64 - bits - 2) % 8; literals > 0; --literals, ++produced)
        stream.literal(static_cast<uint8_t>(random()));
    Bytes bytes = stream.byteCopy(size - produced, 1).end();
    for (int i = 0; i < 40; ++i)
        bytes.push_back(static_cast<uint8_t>(random()));
    return bytes;
}

// The count takes a whole control byte at once only where no copy in it can
// reach before the first byte, and none can be the end marker: at 256
// decoded bytes no short copy can, at 8192 no long copy can, so only the end
// marker's word tells it apart. The end marker opening its control byte, or
// later in it, right at, before and after either edge, with junk after it.
TEST(EndMarker, AtTheEdgesOfTheCountsWholeControlBytes)
{
    for (bool copies : {false, true})
        for (uint32_t size : {255u, 256u, 257u, 8191u, 8192u, 8193u})
            for (uint32_t bitsBefore : {0u, 3u, 6u}) {
                SCOPED_TRACE(std::to_string(size) + (copies ? " bytes of copies" : " bytes of literals") +
                             ", end marker after " + std::to_string(bitsBefore) + " bits");
                EXPECT_EQ(decodeEverywhere(endMarkerAfter(size, bitsBefore, copies), expectHolds).result,
                          static_cast<int32_t>(size));
            }
}

// A copy reaching one byte before the first, as each of the first copies.
TEST(CopyBeforeFirstByte, AtEveryCopyOfAStream)
{
    for (uint32_t tooFar = 0; tooFar < 64; ++tooFar) {
        SCOPED_TRACE("copy " + std::to_string(tooFar) + " too far");
        decodeEverywhere(seededTokens(9, 120, tooFar).bytes, expectHolds);
    }
}

TEST(Arguments, NullPointersComeFirst)
{
    uint8_t byte = 0;
    uint8_t *out = nullptr;
    EXPECT_EQ(prs_decompress_buf(nullptr, &out, 0), PRS_NULL_POINTER);
    EXPECT_EQ(prs_decompress_buf(mixedStream.data(), nullptr, 0), PRS_NULL_POINTER);
    EXPECT_EQ(prs_decompress_buf2(nullptr, &byte, 0, 0), PRS_NULL_POINTER);
    EXPECT_EQ(prs_decompress_buf2(mixedStream.data(), nullptr, 0, 0), PRS_NULL_POINTER);
    EXPECT_EQ(prs_decompress_size(nullptr, 0), PRS_NULL_POINTER);
    EXPECT_EQ(prs_decompress_file(nullptr, &out), PRS_NULL_POINTER);
    EXPECT_EQ(prs_decompress_file("stream.prs", nullptr), PRS_NULL_POINTER);
    EXPECT_EQ(out, nullptr);
}

TEST(Arguments, ZeroLengthsBeforeShortStreams)
{
    uint8_t byte = 0;
    uint8_t *out = nullptr;
    const uint8_t *src = mixedStream.data();
    EXPECT_EQ(prs_decompress_buf(src, &out, 0), PRS_ZERO_LENGTH);
    EXPECT_EQ(prs_decompress_buf2(src, &byte, 0, 1), PRS_ZERO_LENGTH);
    EXPECT_EQ(prs_decompress_buf2(src, &byte, 2, 0), PRS_ZERO_LENGTH);
    EXPECT_EQ(prs_decompress_size(src, 0), PRS_ZERO_LENGTH);
    EXPECT_EQ(prs_decompress_buf2(src, &byte, 2, 1), PRS_BAD_STREAM);
    EXPECT_EQ(out, nullptr);
}

TEST(Files, EmptyFileIsMalformed)
{
    EXPECT_EQ(decodeFile({}, expectHolds).result, PRS_BAD_STREAM);
}

TEST(Files, MissingFileGivesTheSystemError)
{
    TempDir dir;
    uint8_t *out = nullptr;
    EXPECT_EQ(prs_decompress_file(dir.file("missing.prs").c_str(), &out), -ENOENT);
    EXPECT_EQ(out, nullptr);
}

TEST(Files, FolderGivesTheSystemError)
{
    TempDir dir;
    uint8_t *out = nullptr;
    EXPECT_EQ(prs_decompress_file(dir.path().string().c_str(), &out), -EISDIR);
    EXPECT_EQ(out, nullptr);
}

// A named pipe has no length to read to; nobody writes to this one, so a
// call that waited in the open would wait for ever. Should it wait, opening
// the pipe's other end lets it go and the test fails instead of hanging.
TEST(Files, NamedPipeFailsAtOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes among the files of a folder";
#else
    TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    uint8_t *out = nullptr;
    auto decoded = std::async(std::launch::async, [&] { return prs_decompress_file(pipe.c_str(), &out); });
    if (decoded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const int writer = open(pipe.c_str(), O_WRONLY);
        close(writer);
        FAIL() << "prs_decompress_file waited on the pipe";
    }
    EXPECT_EQ(decoded.get(), -ESPIPE);
    EXPECT_EQ(out, nullptr);
#endif
}

TEST(FixedBuffer, TooSmallFillsItExactlyThenFails)
{
    const Bytes stream = {0x15, 0x61, 0xF8, 0xFF, 0xFF, 0x00, 0x00}; // 257 bytes 'a'
    for (uint32_t capacity : {1u, 2u, 100u, 256u}) {
        SCOPED_TRACE(capacity);
        Bytes out(capacity + 8, 0xEE);
        EXPECT_EQ(
            prs_decompress_buf2(stream.data(), out.data(), static_cast<uint32_t>(stream.size()), capacity),
            PRS_NO_SPACE);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + capacity), Bytes(capacity, 'a'));
        EXPECT_EQ(Bytes(out.begin() + capacity, out.end()), Bytes(8, 0xEE)) << "wrote past its buffer";
    }
    EXPECT_EQ(decodeBuf2(stream, 257), success(Bytes(257, 'a')));
}

TEST(FixedBuffer, BytesAfterTheResultAreLeftAlone)
{
    // 16 literals, a copy of 20 from 16 back, the end marker, then bytes
    // enough after it for the decoder's fast loop to take the copy.
    Bytes stream = {0xFF};
    for (char c = 'a'; c <= 'p'; ++c) {
        stream.push_back(static_cast<uint8_t>(c));
        if (c == 'h')
            stream.push_back(0xFF);
    }
    stream.insert(stream.end(), {0x0A, 0x80, 0xFF, 0x13, 0x00, 0x00});
    stream.resize(stream.size() + 16, 0xEE);
    Bytes out(400, 0xEE);
    EXPECT_EQ(prs_decompress_buf2(stream.data(), out.data(), static_cast<uint32_t>(stream.size()), 400), 36);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 36), text("abcdefghijklmnopabcdefghijklmnopabcd"));
    EXPECT_EQ(Bytes(out.begin() + 36, out.end()), Bytes(364, 0xEE));
}

TEST(FixedBuffer, LiteralThatDoesNotFit)
{
    EXPECT_EQ(decodeBuf2(Bytes{0x17, 0x61, 0x62, 0x63, 0x00, 0x00}, 2), (Decoded{PRS_NO_SPACE, text("ab")}));
}

// A short stream that decodes to megabytes, far more than a first guess from
// its length; a stream cut short is still malformed.
TEST(LongOutput, FromAShortStream)
{
    const Bytes stream = runOfCopies(10000);
    expectEveryDecoderGives(stream, success(Bytes(1 + 256 * 10000, 'a')));
    expectEveryDecoderGives(Bytes(stream.begin(), stream.end() - 1), failure(-104));
}

// Runs that decode to far more per stream byte than the literals after them:
// a size guessed from the runs is far too large, and is cut to the result.
TEST(LongOutput, RunsThenLiterals)
{
    const LongStream stream = runsThenLiterals();
    expectEveryDecoderGives(stream.bytes, success(stream.decoded));
}

// Literals that decode to less per stream byte than the copies after them:
// the size guessed from the literals falls short, and so does the second
// guess, before the rest is counted.
TEST(LongOutput, LiteralsThenCopies)
{
    const LongStream stream = literalsThenCopies();
    expectEveryDecoderGives(stream.bytes, success(stream.decoded));
}

TEST(OutputLimit, CountsUpToTheLargestSignedResult)
{
    // 1 + 256 * 8388607 + 254 = 2^31 - 1 bytes: the largest result that can be
    // counted; one byte more cannot be.
    const Bytes largest = runOfCopies(8388608, 254);
    EXPECT_EQ(prs_decompress_size(largest.data(), static_cast<uint32_t>(largest.size())), INT32_MAX);
    const Bytes tooLarge = runOfCopies(8388608, 255);
    EXPECT_EQ(prs_decompress_size(tooLarge.data(), static_cast<uint32_t>(tooLarge.size())), PRS_NO_SPACE);
}

TEST(Growth, LongOutputFromShortStream)
{
    // 100 copies from a 300-byte stream: the buffer must double many times.
    const Bytes stream = runOfCopies(100);
    expectEveryDecoderGives(stream, success(Bytes(1 + 256 * 100, 'a')));
}

} // namespace
