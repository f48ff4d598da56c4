#pragma once

// The four decoder entry points run on the same bytes, for the codec's tests
// and fuzz targets alike. What a broken promise does is the caller's choice,
// given as the check: a test records a failure, a fuzz target stops.

#include "TempDir.h"
#include "prsbuffer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Called for every promise the harness checks, with whether it held, its text
// and where it is written.
using Check = void (*)(bool holds, const char *condition, const char *file, int line);
#define HARNESS_CHECK(check, condition) check((condition), #condition, __FILE__, __LINE__)

// What a decoder entry point gave: its result and the bytes it produced.
struct Decoded {
    int32_t result;
    Bytes bytes;
    bool operator==(const Decoded &) const = default;
};

inline Decoded decodedOf(const prs::Buffer &buffer)
{
    return {buffer.result(), Bytes(buffer.bytes().begin(), buffer.bytes().end())};
}

// A buffer is handed out exactly when the call succeeds.
inline Decoded checkedDecodedOf(const prs::Buffer &buffer, Check check)
{
    HARNESS_CHECK(check, (buffer.result() >= 0) == buffer.handedOut());
    return decodedOf(buffer);
}

inline Decoded decodeBuf(std::span<const uint8_t> stream, Check check)
{
    return checkedDecodedOf(prs::decompress(stream), check);
}

// prs_decompress_file on a file holding the stream, in a folder of the
// process's own.
inline Decoded decodeFile(std::span<const uint8_t> stream, Check check)
{
    static const TempDir dir;
    const std::string path = dir.file("stream.prs");
    writeBytes(path, Bytes(stream.begin(), stream.end()));
    return checkedDecodedOf(prs::decompressFile(path.c_str()), check);
}

// prs_decompress_buf2 into exactly `capacity` bytes (an allocation of its
// own, so that a sanitizer sees any write past it). The bytes are those
// written: the whole buffer after PRS_NO_SPACE, none after another failure.
inline Decoded decodeBuf2(std::span<const uint8_t> stream, uint32_t capacity)
{
    const auto out = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    const int32_t result = prs_decompress_buf2(stream.data(), out.get(), prs::codecLength(stream), capacity);
    const size_t written = result >= 0 ? static_cast<size_t>(result) : result == PRS_NO_SPACE ? capacity : 0;
    return {result, Bytes(out.get(), out.get() + written)};
}

inline int32_t decodeSize(std::span<const uint8_t> stream)
{
    return prs_decompress_size(stream.data(), prs::codecLength(stream));
}

// No stream decodes to more than 79 bytes per stream byte (a 256-byte copy
// costs 26 bits), so this buffer never fills before a stream fails.
inline uint32_t roomForAnyOutput(size_t size)
{
    return static_cast<uint32_t>(80 * size + 16);
}

inline int32_t compareWith(std::span<const uint8_t> stream, const Bytes &expected)
{
    return prs_decompress_compare(stream.data(), expected.data(), prs::codecLength(stream),
                                  prs::codecLength(expected));
}

// The comparison with what the stream decodes to finds it equal; with a
// byte changed (the first, one in the middle, the last), one byte more or one
// fewer, it finds a difference. A stream that does not decode equals nothing.
inline void checkComparison(std::span<const uint8_t> stream, const Decoded &decoded, Check check)
{
    if (decoded.result < 0) {
        HARNESS_CHECK(check, compareWith(stream, Bytes(roomForAnyOutput(stream.size()))) < 0);
        return;
    }
    HARNESS_CHECK(check, compareWith(stream, decoded.bytes) == decoded.result);
    std::vector<Bytes> others = {decoded.bytes, decoded.bytes};
    others[0].push_back(0);
    if (!decoded.bytes.empty()) {
        others[1].pop_back();
        for (const size_t at : {size_t{0}, decoded.bytes.size() / 2, decoded.bytes.size() - 1}) {
            others.push_back(decoded.bytes);
            others.back()[at] ^= 0x20;
        }
    }
    for (const Bytes &other : others)
        HARNESS_CHECK(check,
                      compareWith(stream, other) == (other == decoded.bytes ? decoded.result : PRS_MISMATCH));
}

// Every entry point agrees with prs_decompress_buf on the result and, where
// it writes, on the bytes; a fixed buffer one byte too small fails with "no
// space" after exactly the bytes that fit; the comparison agrees as
// checkComparison says. Returns what prs_decompress_buf gave.
inline Decoded decodeEverywhere(std::span<const uint8_t> stream, Check check)
{
    const Decoded decoded = decodeBuf(stream, check);
    HARNESS_CHECK(check, decodeSize(stream) == decoded.result);
    // An empty file is a stream too short; an empty buffer is a zero length.
    HARNESS_CHECK(check,
                  decodeFile(stream, check) == (stream.empty() ? Decoded{PRS_BAD_STREAM, {}} : decoded));
    if (stream.empty())
        return decoded;
    checkComparison(stream, decoded, check);
    const Decoded fixed = decodeBuf2(stream, roomForAnyOutput(stream.size()));
    HARNESS_CHECK(check, fixed.result == decoded.result && (decoded.result < 0 || fixed == decoded));
    if (decoded.result >= 2) {
        const auto fits = static_cast<uint32_t>(decoded.result - 1);
        HARNESS_CHECK(
            check, decodeBuf2(stream, fits) ==
                       (Decoded{PRS_NO_SPACE, Bytes(decoded.bytes.begin(), decoded.bytes.begin() + fits)}));
    }
    return decoded;
}
