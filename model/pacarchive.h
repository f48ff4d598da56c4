#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A PAC archive is a run of items, each a 32-byte header and a payload, padded
// so that the next item starts on a multiple of 32. Only the payload length,
// bytes 28 to 31 of the header (little-endian), is read here.
namespace pacarchive {

constexpr uint32_t headerSize = 32;
constexpr uint32_t lengthField = 28;

// The start of every item of an archive of `size` bytes, beginning with 0. An
// item counts as soon as its start lies inside the archive; the walk ends at a
// header that is not whole, at an item reaching the end, and, when
// `stopAtEmptyItem`, after the first header whose length is 0.
// `readLength(position)` gives the length field of the header at `position`,
// or nothing when fewer than 32 bytes are left there. Positions are added in
// 64-bit arithmetic, so no length can make the walk wrap around. Every item
// takes at least its header, so an archive holds at most size / 32 + 1 of
// them, and the walk never goes further whatever the headers say.
template <class ReadLength>
std::vector<uint32_t> itemOffsets(uint64_t size, bool stopAtEmptyItem, ReadLength readLength)
{
    const uint64_t mostItems = size / headerSize + 1;
    std::vector<uint32_t> offsets{0};
    uint64_t position = 0;
    while (offsets.size() < mostItems) {
        const std::optional<uint32_t> length = readLength(position);
        if (!length || (stopAtEmptyItem && *length == 0))
            break;
        position += (uint64_t(*length) + headerSize + 31) / 32 * 32;
        if (position >= size || position > UINT32_MAX)
            break;
        offsets.push_back(static_cast<uint32_t>(position));
    }
    return offsets;
}

} // namespace pacarchive
