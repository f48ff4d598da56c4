#include "compressedimage.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace compressedimage {

bool mayBeStream(std::span<const uint8_t> head)
{
    // Every token takes at most 26 bits (a long copy with its length byte)
    // and gives at least one byte, so the whole tokens of 64 bytes give more
    // than 16: the start of a stream fills a 16-byte buffer before its bytes
    // run out, and running out first means a fault among them.
    static_assert(streamHead * 8 - 28 > 16 * 26);
    if (head.size() < streamHead)
        return true;
    uint8_t decoded[16];
    return prs_decompress_buf2(head.data(), decoded, static_cast<uint32_t>(head.size()), sizeof decoded) !=
           PRS_BAD_STREAM;
}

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

void checkStream(std::span<const uint8_t> stream, std::span<const uint8_t> image)
{
    const int32_t compared = prs_decompress_compare(stream.data(), image.data(), prs::codecLength(stream),
                                                    prs::codecLength(image));
    if (compared != static_cast<int32_t>(image.size()))
        throw Mismatch("The PRS stream does not decode back to the descriptor (PRS error " +
                       std::to_string(compared) + "); the file is left as it was");
}

prs::Buffer compress(std::span<const uint8_t> image)
{
    prs::Buffer stream = prs::compress(image);
    if (stream.result() >= 0) {
        checkStream(stream.bytes(), image);
        return stream;
    }
    const std::string failure =
        "The descriptor could not be compressed (PRS error " + std::to_string(stream.result()) + ")";
    if (stream.result() == PRS_NO_SPACE)
        throw TooLarge(failure);
    throw std::runtime_error(failure);
}

} // namespace compressedimage
