#include "compressedimage.h"

#include "prs.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace compressedimage {
namespace {

// Buffers the codec hands out are the caller's, released with free.
struct FreeDeleter {
    void operator()(uint8_t *buffer) const { std::free(buffer); }
};
using CodecBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

// Lengths cross the codec as 32 bits; whole files are read only below 4 GiB.
uint32_t codecLength(std::span<const uint8_t> bytes)
{
    return static_cast<uint32_t>(bytes.size());
}

} // namespace

std::optional<std::vector<uint8_t>> decompress(std::span<const uint8_t> file)
{
    if (prs_decompress_size(file.data(), codecLength(file)) <= 0)
        return std::nullopt;
    uint8_t *decoded = nullptr;
    const int32_t length = prs_decompress_buf(file.data(), &decoded, codecLength(file));
    const CodecBuffer owned(decoded);
    if (length <= 0)
        return std::nullopt;
    return std::vector<uint8_t>(decoded, decoded + length);
}

std::vector<uint8_t> compress(std::span<const uint8_t> image)
{
    uint8_t *stream = nullptr;
    const int32_t length = prs_compress(image.data(), &stream, codecLength(image));
    const CodecBuffer owned(stream);
    if (length < 0)
        throw std::runtime_error("The descriptor could not be compressed (PRS error " +
                                 std::to_string(length) + ")");
    return std::vector<uint8_t>(stream, stream + length);
}

} // namespace compressedimage
