#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A compressed descriptor file is the whole descriptor image as one PRS
// stream, with nothing before or after it.
namespace compressedimage {

// The image held by a compressed file, or nothing when the bytes cannot be
// decompressed.
std::optional<std::vector<uint8_t>> decompress(std::span<const uint8_t> file);

// The compressed file for an image. Throws std::runtime_error when the
// compressor fails.
std::vector<uint8_t> compress(std::span<const uint8_t> image);

} // namespace compressedimage
