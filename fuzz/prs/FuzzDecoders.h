#pragma once

// Runs the four decoder entry points on the same bytes, for the fuzz targets.

#include "prs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Stops the fuzzer at a broken promise of the codec.
inline void require(bool promise)
{
    if (!promise)
        __builtin_trap();
}

struct Decoded {
    int32_t result;
    Bytes bytes;
    bool operator==(const Decoded &) const = default;
};

inline Decoded adopt(int32_t result, uint8_t *buffer)
{
    require((result >= 0) == (buffer != nullptr));
    Decoded decoded{result, result > 0 ? Bytes(buffer, buffer + result) : Bytes{}};
    std::free(buffer);
    return decoded;
}

inline Decoded decodeBuf(const uint8_t *data, size_t size)
{
    uint8_t *out = nullptr;
    const int32_t result = prs_decompress_buf(data, &out, static_cast<uint32_t>(size));
    return adopt(result, out);
}

inline Decoded decodeFile(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/fuzz_prs_" + std::to_string(getpid()) + ".prs";
    FILE *file = std::fopen(path.c_str(), "wb");
    require(file != nullptr);
    require(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    uint8_t *out = nullptr;
    const int32_t result = prs_decompress_file(path.c_str(), &out);
    std::remove(path.c_str());
    return adopt(result, out);
}

// prs_decompress_buf2 into exactly `capacity` bytes (a separate allocation,
// so that the sanitizer sees any write past it).
inline Decoded decodeBuf2(const uint8_t *data, size_t size, uint32_t capacity)
{
    auto *out = static_cast<uint8_t *>(std::malloc(capacity));
    const int32_t result = prs_decompress_buf2(data, out, static_cast<uint32_t>(size), capacity);
    const uint32_t written = result >= 0 ? static_cast<uint32_t>(result) : capacity;
    Decoded decoded{result, Bytes(out, out + (result == -28 || result >= 0 ? written : 0))};
    std::free(out);
    return decoded;
}

// No stream decodes to more than 79 bytes per stream byte (a 256-byte copy
// costs 26 bits), so this buffer never fills before a stream fails.
inline uint32_t roomForAnyOutput(size_t size)
{
    return static_cast<uint32_t>(80 * size + 16);
}

// Every entry point agrees with prs_decompress_buf on the result and, where
// it writes, on the bytes; a fixed buffer one byte too small fails with "no
// space" after exactly the bytes that fit. Returns the decoded bytes.
inline Decoded decodeEverywhere(const uint8_t *data, size_t size)
{
    const Decoded decoded = decodeBuf(data, size);
    require(prs_decompress_size(data, static_cast<uint32_t>(size)) == decoded.result);
    // An empty file is a stream too short; an empty buffer is a zero length.
    require(decodeFile(data, size) == (size == 0 ? Decoded{-104, {}} : decoded));
    if (size == 0)
        return decoded;
    const Decoded fixed = decodeBuf2(data, size, roomForAnyOutput(size));
    require(fixed.result == decoded.result && (decoded.result < 0 || fixed == decoded));
    if (decoded.result >= 2) {
        const auto fits = static_cast<uint32_t>(decoded.result - 1);
        require(decodeBuf2(data, size, fits) ==
                (Decoded{-28, Bytes(decoded.bytes.begin(), decoded.bytes.begin() + fits)}));
    }
    return decoded;
}
