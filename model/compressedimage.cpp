#include "compressedimage.h"

#include <stdexcept>

// Compressed descriptor files arrive with the PRS codec; until then no file
// can be read or written in that form.
namespace compressedimage {

std::optional<std::vector<uint8_t>> decompress(std::span<const uint8_t>)
{
    return std::nullopt;
}

std::vector<uint8_t> compress(std::span<const uint8_t>)
{
    throw std::runtime_error("PRS compression is not available yet");
}

} // namespace compressedimage
