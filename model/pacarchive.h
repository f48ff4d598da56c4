#pragma once

#include "fileresult.h"

#include <cstdint>
#include <optional>
#include <vector>

// A PAC archive is a run of items, each a 32-byte header and a payload, padded
// so that the next item starts on a multiple of 32. Only the payload length,
// bytes 28 to 31 of the header (little-endian), is read here.
namespace pacarchive {

constexpr uint32_t headerSize = 32;
constexpr uint32_t lengthField = 28;

// The bytes an item of payload `length` takes, header and padding included:
// align32(length + 32) in unsigned 32-bit arithmetic, as the format's readers
// compute it. From 0xFFFFFFC1 up the sum wraps around: 0xFFFFFFFF takes 32
// bytes, 0xFFFFFFE0 none.
constexpr uint32_t itemStep(uint32_t length)
{
    return (length + headerSize + 31) & ~uint32_t(31);
}

// The start of every item of an archive of `size` bytes, beginning with 0. An
// item counts as soon as its start lies inside the archive; the walk ends at a
// header that is not whole, at an item reaching the end, and, when
// `stopAtEmptyItem`, after the first header whose length is 0. It also ends
// where a step would not move forward (it wrapped around to 0 or behind the
// item), which would walk the same items for ever. `readLength(position)`
// gives the length field of the header at `position`, or nothing when fewer
// than 32 bytes are left there. Every item takes at least its header, so an
// archive holds at most size / 32 + 1 of them, and the walk never goes
// further whatever the headers say.
template <class ReadLength>
std::vector<uint32_t> itemOffsets(uint64_t size, bool stopAtEmptyItem, ReadLength readLength)
{
    const uint64_t mostItems = size / headerSize + 1;
    std::vector<uint32_t> offsets{0};
    uint32_t position = 0;
    while (offsets.size() < mostItems) {
        const std::optional<uint32_t> length = readLength(position);
        if (!length || (stopAtEmptyItem && *length == 0))
            break;
        const uint32_t next = position + itemStep(*length);
        if (next <= position || next >= size)
            break;
        offsets.push_back(next);
        position = next;
    }
    return offsets;
}

// The item offsets of the archive file at `path`, walked as itemOffsets
// walks; "Unable to load PAC file" when it cannot be opened.
FileResult fileOffsets(const char *path, bool stopAtEmptyItem, std::vector<uint32_t> &offsets);

} // namespace pacarchive
