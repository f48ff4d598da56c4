#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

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

// The image held by a compressed file, or nothing when the bytes cannot be
// decompressed.
std::optional<CodecBuffer> decompress(std::span<const uint8_t> file);

// The compressed file for an image. Throws std::runtime_error when the
// compressor fails.
CodecBuffer compress(std::span<const uint8_t> image);

} // namespace compressedimage
