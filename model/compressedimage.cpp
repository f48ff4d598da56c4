#include "compressedimage.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace compressedimage {

FileResult decompress(std::span<const uint8_t> file, std::optional<prs::Buffer> &image)
{
    const int32_t size = prs_decompress_size(file.data(), prs::codecLength(file));
    if (size == PRS_NO_SPACE)
        return {FileFailure::TooLargeToCompress, ""};
    if (size <= 0)
        return {FileFailure::NotCompressed, ""};
    prs::Buffer decoded = prs::decompress(file);
    if (decoded.result() <= 0)
        return {FileFailure::OutOfMemory, std::strerror(-decoded.result())};
    image.emplace(std::move(decoded));
    return {};
}

prs::Buffer compress(std::span<const uint8_t> image)
{
    prs::Buffer stream = prs::compress(image);
    if (stream.result() >= 0)
        return stream;
    const std::string failure =
        "The descriptor could not be compressed (PRS error " + std::to_string(stream.result()) + ")";
    if (stream.result() == PRS_NO_SPACE)
        throw TooLarge(failure);
    throw std::runtime_error(failure);
}

} // namespace compressedimage
