#pragma once

#include "prs.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using Bytes = std::vector<uint8_t>;

// What a decoder entry point gave: its result and the bytes it produced.
struct Decoded {
    int32_t result;
    Bytes bytes;
    bool operator==(const Decoded &) const = default;
};

// Takes over a buffer handed out by the codec.
inline Bytes adopt(uint8_t *buffer, int32_t length)
{
    std::unique_ptr<uint8_t, decltype(&std::free)> owned(buffer, &std::free);
    return length > 0 ? Bytes(buffer, buffer + length) : Bytes{};
}

inline Decoded decodeBuf(const Bytes &stream)
{
    uint8_t *out = nullptr;
    const int32_t result = prs_decompress_buf(stream.data(), &out, static_cast<uint32_t>(stream.size()));
    return {result, adopt(out, result)};
}

// prs_decompress_buf2 into a buffer of `capacity` bytes; the bytes are the
// whole buffer when the result is negative, so a failure's prefix can be seen.
inline Decoded decodeBuf2(const Bytes &stream, uint32_t capacity)
{
    Bytes out(capacity);
    const int32_t result =
        prs_decompress_buf2(stream.data(), out.data(), static_cast<uint32_t>(stream.size()), capacity);
    if (result >= 0)
        out.resize(static_cast<size_t>(result));
    return {result, out};
}

inline Decoded decodeFile(const Bytes &stream)
{
    TempDir dir;
    const std::string path = dir.file("stream.prs");
    writeBytes(path, stream);
    uint8_t *out = nullptr;
    const int32_t result = prs_decompress_file(path.c_str(), &out);
    return {result, adopt(out, result)};
}

// The four entry points on one stream, each reduced to result and bytes on
// success (the fixed buffer large enough for `expectedSize`), failures to
// their code alone.
struct AllDecoders {
    Decoded buf, buf2, size, file;
};

inline AllDecoders decodeAll(const Bytes &stream, uint32_t capacity)
{
    auto codeOnly = [](Decoded decoded) {
        if (decoded.result < 0)
            decoded.bytes.clear();
        return decoded;
    };
    const int32_t size = prs_decompress_size(stream.data(), static_cast<uint32_t>(stream.size()));
    return {codeOnly(decodeBuf(stream)),
            codeOnly(decodeBuf2(stream, capacity)),
            {size, {}},
            codeOnly(decodeFile(stream))};
}

// Every entry point gives `expected` (for a failure: its code, no bytes).
inline void expectEveryDecoderGives(const Bytes &stream, const Decoded &expected)
{
    const auto capacity = static_cast<uint32_t>(expected.bytes.size() + 16);
    const AllDecoders all = decodeAll(stream, capacity);
    EXPECT_EQ(all.buf, expected) << "prs_decompress_buf";
    EXPECT_EQ(all.buf2, expected) << "prs_decompress_buf2";
    EXPECT_EQ(all.size.result, expected.result) << "prs_decompress_size";
    EXPECT_EQ(all.file, expected) << "prs_decompress_file";
}
