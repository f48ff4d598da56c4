#pragma once

#include "ImageFields.h"

#include <cstdint>
#include <string>
#include <vector>

// Little helpers for building descriptor images and PAC archives byte by byte
// (ImageFields.h reads their fields back).
struct Bytes {
    std::vector<uint8_t> data;

    Bytes &u8(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }
    Bytes &u16(uint16_t value) { return u8(uint8_t(value)).u8(uint8_t(value >> 8)); }
    Bytes &u32(uint32_t value) { return u16(uint16_t(value)).u16(uint16_t(value >> 16)); }
    Bytes &text(const std::string &value, size_t field)
    {
        for (size_t i = 0; i < field; ++i)
            u8(i < value.size() ? uint8_t(value[i]) : 0);
        return *this;
    }
    Bytes &zeros(size_t count) { return text("", count); }
    Bytes &padTo(size_t length) { return zeros(length > data.size() ? length - data.size() : 0); }
    Bytes &sample(uint32_t id, uint8_t category, uint8_t subID, uint16_t loop, uint32_t offset,
                  uint32_t start, uint32_t end)
    {
        return u32(id).u8(category).u8(subID).u16(loop).u32(offset).u32(start).u32(end);
    }
    size_t size() const { return data.size(); }
};

// A PAC archive whose items have the given payload lengths, each padded to a
// multiple of 32 bytes.
inline std::vector<uint8_t> pacArchive(const std::vector<uint32_t> &payloadLengths)
{
    Bytes archive;
    for (uint32_t length : payloadLengths) {
        archive.zeros(28).u32(length).zeros(length);
        archive.padTo((archive.size() + 31) / 32 * 32);
    }
    return archive.data;
}

// `slots` table entries that all point at one record of `sampleCount`
// samples, laid out as the writer would lay out one entry.
inline std::vector<uint8_t> sharedRecord(uint32_t slots, uint32_t sampleCount)
{
    Bytes image;
    image.text("SDEX", 4).u32(slots).text("d", 40);
    const uint32_t record = (48 + 4 * slots) / 32 * 32 + 32;
    for (uint32_t i = 0; i < slots; ++i)
        image.u32(record);
    image.padTo(record).u32(sampleCount).text("shared", 32);
    for (uint32_t s = 0; s < sampleCount; ++s)
        image.sample(s + 1, 2, 3, 1, 0, 4, 5);
    return image.padTo((image.size() / 16 + 1) * 16).data;
}
