#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

// Reading the little-endian fields of descriptor images and PAC archives.

// An image that drifted may point anywhere: reading past its end fails the
// test instead of reading wild.
inline uint8_t byteAt(std::span<const uint8_t> bytes, size_t at)
{
    if (at >= bytes.size())
        throw std::out_of_range("read past the end of the image at " + std::to_string(at));
    return bytes[at];
}

inline uint16_t u16At(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8);
}

inline uint32_t u32At(std::span<const uint8_t> bytes, size_t at)
{
    return u16At(bytes, at) | uint32_t{u16At(bytes, at + 2)} << 16;
}
