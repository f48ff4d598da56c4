#pragma once

#include "fileresult.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

// A compressed descriptor file is the whole descriptor image as one PRS
// stream, with nothing before or after it.
namespace compressedimage {

// Bytes the codec allocated, kept where it put them (no copy) and released
// with free.
class CodecBuffer {
public:
    CodecBuffer(uint8_t *data, uint32_t length) : data_(data), length_(length) {}

    std::span<const uint8_t> bytes() const & { return {data_.get(), length_}; }
    // The bytes of a buffer about to go would be left dangling.
    std::span<const uint8_t> bytes() const && = delete;

private:
    struct Free {
        void operator()(uint8_t *data) const { std::free(data); }
    };
    std::unique_ptr<uint8_t, Free> data_;
    uint32_t length_;
};

// The image held by a compressed file, in `image`. Fails with NotCompressed
// when the bytes hold no PRS stream that gives an image, TooLargeToCompress
// when it would decode to 2 GiB or more, OutOfMemory when the image cannot be
// held.
FileResult decompress(std::span<const uint8_t> file, std::optional<CodecBuffer> &image);

// What compress throws for an image too large for a PRS stream: one whose
// stream a signed 32-bit length could not count.
struct TooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The compressed file for an image. Throws TooLarge, or std::runtime_error
// when the compressor fails otherwise (it runs out of memory).
CodecBuffer compress(std::span<const uint8_t> image);

} // namespace compressedimage
