#pragma once

// The codec's allocating entry points for C++ callers: each returns the
// call's result together with the buffer it handed out, which is released
// with free when the owner goes. Lengths cross the codec as 32 bits, so every
// input here is shorter than 4 GiB.

#include "prs.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace prs {

// Releases what the codec hands out, and what it allocates for itself.
struct Free {
    void operator()(void *memory) const { std::free(memory); }
};

class Buffer {
public:
    // Makes `call` with the place where it stores its buffer, and keeps both
    // its result and whatever it stored there.
    template <class Call> static Buffer take(Call &&call)
    {
        uint8_t *data = nullptr;
        const int32_t result = call(&data);
        return Buffer(data, result);
    }

    // A byte count, or a negative code of prs.h.
    int32_t result() const { return result_; }
    // Whether the call stored a buffer at all; the codec does so exactly when
    // it succeeds.
    bool handedOut() const { return data_ != nullptr; }
    // The result's bytes; none after a failure.
    std::span<const uint8_t> bytes() const & { return {data_.get(), result_ > 0 ? uint32_t(result_) : 0u}; }
    // The bytes of a buffer about to go would be left dangling.
    std::span<const uint8_t> bytes() const && = delete;

private:
    Buffer(uint8_t *data, int32_t result) : data_(data), result_(result) {}

    std::unique_ptr<uint8_t, Free> data_;
    int32_t result_;
};

inline uint32_t codecLength(std::span<const uint8_t> bytes)
{
    return static_cast<uint32_t>(bytes.size());
}

inline Buffer compress(std::span<const uint8_t> src)
{
    return Buffer::take([src](uint8_t **dst) { return prs_compress(src.data(), dst, codecLength(src)); });
}

inline Buffer archive(std::span<const uint8_t> src)
{
    return Buffer::take([src](uint8_t **dst) { return prs_archive(src.data(), dst, codecLength(src)); });
}

inline Buffer decompress(std::span<const uint8_t> src)
{
    return Buffer::take(
        [src](uint8_t **dst) { return prs_decompress_buf(src.data(), dst, codecLength(src)); });
}

inline Buffer decompressFile(const char *path)
{
    return Buffer::take([path](uint8_t **dst) { return prs_decompress_file(path, dst); });
}

} // namespace prs
