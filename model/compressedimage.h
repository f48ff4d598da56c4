#pragma once

#include "fileresult.h"
#include "prsbuffer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

// A compressed descriptor file is the whole descriptor image as one PRS
// stream, with nothing before or after it. The codec's buffers are used where
// they lie, so the image is never held twice.
namespace compressedimage {

// How many of a stream's first bytes mayBeStream looks at.
constexpr size_t streamHead = 64;

// False when a stream's first bytes already show that it is no PRS stream
// (as a copy reaching before the first byte does), whatever follows them.
// A head shorter than streamHead, a whole short file, decides nothing.
bool mayBeStream(std::span<const uint8_t> head);

// The image held by a compressed file, in `image`. Fails with NotCompressed
// when the bytes hold no PRS stream that gives an image, TooLargeToCompress
// when it would decode to 2 GiB or more, OutOfMemory when the image cannot be
// held.
FileResult decompress(std::span<const uint8_t> file, std::optional<prs::Buffer> &image);

// What compress throws for an image too large for a PRS stream: one whose
// stream a signed 32-bit length could not count.
struct TooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What compress throws when the stream it made does not decode back to the
// image: a fault of the compressor, which must never reach a file.
struct Mismatch : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws Mismatch unless `stream` decodes to exactly `image` (checked against
// the image itself, without decoding into a buffer of its size).
void checkStream(std::span<const uint8_t> stream, std::span<const uint8_t> image);

// The compressed file for an image, checked to decode back to it. Throws
// TooLarge, Mismatch, or std::runtime_error when the compressor fails
// otherwise (it runs out of memory).
prs::Buffer compress(std::span<const uint8_t> image);

} // namespace compressedimage
