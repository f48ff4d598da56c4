#include "compressedimage.h"

#include "prs.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace compressedimage {
namespace {

// Lengths cross the codec as 32 bits; whole files are read only below 4 GiB.
uint32_t codecLength(std::span<const uint8_t> bytes)
{
    return static_cast<uint32_t>(bytes.size());
}

} // namespace

FileResult decompress(std::span<const uint8_t> file, std::optional<CodecBuffer> &image)
{
    const int32_t size = prs_decompress_size(file.data(), codecLength(file));
    if (size == -28)
        return {FileFailure::TooLargeToCompress, ""};
    if (size <= 0)
        return {FileFailure::NotCompressed, ""};
    uint8_t *decoded = nullptr;
    const int32_t length = prs_decompress_buf(file.data(), &decoded, codecLength(file));
    CodecBuffer owned(decoded, length > 0 ? uint32_t(length) : 0);
    if (length <= 0)
        return {FileFailure::OutOfMemory, std::strerror(-length)};
    image.emplace(std::move(owned));
    return {};
}

CodecBuffer compress(std::span<const uint8_t> image)
{
    uint8_t *stream = nullptr;
    const int32_t length = prs_compress(image.data(), &stream, codecLength(image));
    CodecBuffer owned(stream, length > 0 ? uint32_t(length) : 0);
    const std::string failure =
        "The descriptor could not be compressed (PRS error " + std::to_string(length) + ")";
    if (length == -28)
        throw TooLarge(failure);
    if (length < 0)
        throw std::runtime_error(failure);
    return owned;
}

} // namespace compressedimage
