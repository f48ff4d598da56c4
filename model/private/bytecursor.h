#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

// The model's little-endian fields: every count, offset and sample field of a
// descriptor image and a PAC header.
namespace bytecursor {

inline uint32_t loadU32(const uint8_t *at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Bounds-checked little-endian reading over a byte image. Every read checks
// the bytes left first (in 64-bit arithmetic, so no count or offset can wrap)
// and throws "Unexpected end of file" when a field would reach past the end.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes, uint64_t position = 0)
        : bytes_(bytes), position_(position)
    {
    }

    std::span<const uint8_t> take(uint64_t count)
    {
        if (count > remaining())
            throw std::runtime_error("Unexpected end of file");
        const auto field = bytes_.subspan(static_cast<size_t>(position_), static_cast<size_t>(count));
        position_ += count;
        return field;
    }

    uint32_t u32() { return loadU32(take(4).data()); }

private:
    uint64_t remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }

    std::span<const uint8_t> bytes_;
    uint64_t position_;
};

inline void putU32(uint8_t *at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

} // namespace bytecursor
