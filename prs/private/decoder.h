#pragma once

// The decoder's parts that its three files share: compressed bytes in
// memory, the sinks of decoded bytes that need no growing (the caller's fixed
// buffer, or only a count), and the token-by-token loop over them.
// decompress.cpp holds the fast loop and the growing buffer, count.cpp the
// count a control byte at a time, and decompressfile.cpp the file entry point
// and its system calls.

#include "format.h"
#include "prs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace prs::decoder {

using namespace prs::format;

// The largest output a signed 32-bit result can count: 2^31 bytes or more fail.
inline constexpr uint32_t outputLimit = INT32_MAX;

inline constexpr uint32_t minimumStream = 3;

// The negated system error number, for a failure that may not have set one.
inline int32_t systemError(int fallback)
{
    return -(errno != 0 ? errno : fallback);
}

// The token a control byte leaves unfinished, by its bits so far in reading
// order: none, 0, 00, 000 or 001 (a short copy missing its length bits, or
// the last of them). Its kind is the number of bits, and one more for 001.
// The fast loop and the count take a control byte at a time, after it.
inline constexpr uint32_t unfinishedKinds = 5;
constexpr uint32_t unfinishedBits(uint32_t kind)
{
    return kind == 4 ? 4 : 0;
}
constexpr uint32_t unfinishedCount(uint32_t kind)
{
    return kind == 4 ? 3 : kind;
}

// Walks the tokens that `count` control bits (least significant first)
// finish after the bits of an unfinished token of kind `kind`, calling
// `literal()`, `longCopy()` or `shortCopy(length)` for each in order, and
// returns the kind of token it leaves unfinished.
template <class Literal, class LongCopy, class ShortCopy>
constexpr uint32_t walkControlBits(uint32_t kind, uint32_t bits, uint32_t count, Literal literal,
                                   LongCopy longCopy, ShortCopy shortCopy)
{
    bits = unfinishedBits(kind) | bits << unfinishedCount(kind);
    count += unfinishedCount(kind);
    auto take = [&](uint32_t taken) {
        bits >>= taken;
        count -= taken;
    };
    while (count > 0) {
        if (bits & 1) {
            literal();
            take(1);
        } else if (count < 2) {
            break;
        } else if (bits & 2) {
            longCopy();
            take(2);
        } else if (count < 4) {
            break;
        } else {
            shortCopy(2 + (bits >> 2 & 1) * 2 + (bits >> 3 & 1));
            take(4);
        }
    }
    return count + (bits >> 2 & 1);
}

// What a whole control byte says after each kind of unfinished token, as
// `describe(kind, byte)` gives it, looked up by kind * 256 + byte.
template <class Step, class Describe>
constexpr std::array<Step, unfinishedKinds * 256> controlTable(Describe describe)
{
    std::array<Step, unfinishedKinds * 256> table{};
    for (uint32_t kind = 0; kind < unfinishedKinds; ++kind)
        for (uint32_t byte = 0; byte < 256; ++byte)
            table[kind * 256 + byte] = describe(kind, byte);
    return table;
}

// Moves `size` bytes through a register-sized temporary: the load completes
// before the store, so the two stretches may overlap.
template <size_t size> void move(uint8_t *out, const uint8_t *from)
{
    uint8_t chunk[size];
    std::memcpy(chunk, from, size);
    std::memcpy(out, chunk, size);
}

// Copies between stretches that do not overlap, as fixed-size moves (the
// last one may overlap the one before it), which compile to plain loads and
// stores where a call to memcpy would cost more than these short copies.
[[gnu::always_inline]] inline void copyApart(uint8_t *out, const uint8_t *from, uint32_t length)
{
    if (length >= 16) {
        for (uint32_t i = 0; i + 16 <= length; i += 16)
            move<16>(out + i, from + i);
        move<16>(out + length - 16, from + length - 16);
    } else if (length >= 8) {
        move<8>(out, from);
        move<8>(out + length - 8, from + length - 8);
    } else if (length >= 4) {
        move<4>(out, from);
        move<4>(out + length - 4, from + length - 4);
    } else if (length >= 2) {
        move<2>(out, from);
        move<2>(out + length - 2, from + length - 2);
    } else if (length == 1) {
        *out = *from;
    }
}

// ---- Sources: the compressed bytes -------------------------------------

// The control byte being read: bits are taken least significant first.
class ControlByte {
public:
    bool empty() const { return unread_ == 0; }
    void load(int32_t byte)
    {
        flag_ = static_cast<uint8_t>(byte);
        unread_ = 8;
    }

    int32_t take()
    {
        const int32_t bit = flag_ & 1;
        flag_ >>= 1;
        --unread_;
        return bit;
    }

    // Takes the run of 1 bits that comes next in this byte (bits above the
    // unread ones are 0, so the run never passes them).
    uint32_t takeOnes()
    {
        const auto ones = static_cast<uint32_t>(std::countr_one(flag_));
        flag_ = static_cast<uint8_t>(flag_ >> ones);
        unread_ -= static_cast<int>(ones);
        return ones;
    }

    // The fast loop keeps these in locals of its own meanwhile.
    uint32_t bits() const { return flag_; }
    uint32_t unread() const { return static_cast<uint32_t>(unread_); }
    void restore(uint32_t bits, uint32_t unread)
    {
        flag_ = static_cast<uint8_t>(bits);
        unread_ = static_cast<int>(unread);
    }

private:
    uint8_t flag_ = 0;
    int unread_ = 0;
};

// Compressed bytes in memory.
class MemorySource {
public:
    MemorySource(const uint8_t *src, uint32_t length) : src_(src), length_(length) {}

    uint32_t left() const { return length_ - position_; }
    const uint8_t *next() const { return src_ + position_; }
    uint32_t read() const { return position_; }
    ControlByte &control() { return control_; }

    int32_t bit()
    {
        if (control_.empty()) {
            if (left() == 0)
                return PRS_BAD_STREAM;
            control_.load(src_[position_++]);
        }
        return control_.take();
    }

    int32_t byte() { return left() == 0 ? PRS_BAD_STREAM : src_[position_++]; }

    int32_t word()
    {
        if (left() < 2)
            return PRS_BAD_STREAM;
        const int32_t word = src_[position_] | src_[position_ + 1] << 8;
        position_ += 2;
        return word;
    }

    // Takes `count` bytes (at most left()) into `out`, or past them when
    // `out` is null.
    int32_t bytes(uint8_t *out, uint32_t count)
    {
        if (out)
            copyApart(out, src_ + position_, count);
        position_ += count;
        return 0;
    }

    // Decodes a control byte at a time while the input holds enough bytes
    // for any control byte's tokens and the sink room enough for their
    // bytes, checking only what the stream decides: a copy reaching before
    // the first byte. Stops with 0 near either end (the token-by-token loop
    // takes over), 1 at the end marker, or -104.
    template <class Sink> int32_t decodeWhileRoomy(Sink &out);

private:
    // decodeWhileRoomy's loop, with room for a control byte at its start:
    // stops with 0 near either end.
    template <class Sink> int32_t decodeRoomy(Sink &sink);

    const uint8_t *src_;
    uint32_t length_;
    uint32_t position_ = 0;
    ControlByte control_;
};

// ---- Sinks: the decoded bytes -------------------------------------------

// Appends `length` bytes, each the byte `distance` back, in increasing order,
// so that a copy may repeat the bytes it is producing.
[[gnu::always_inline]] inline void copyBack(uint8_t *out, uint32_t distance, uint32_t length)
{
    const uint8_t *from = out - distance;
    uint32_t i = 0;
    if (distance >= length) {
        copyApart(out, from, length);
        return;
    }
    if (distance == 1) {
        std::memset(out, *from, length);
        return;
    }
    if (distance >= 8) // each 8 bytes read were written before
        for (; i + 8 <= length; i += 8)
            move<8>(out + i, from + i);
    for (; i < length; ++i)
        out[i] = from[i];
}

// Each sink makes room for the bytes a token appends: `room` gives how many
// of `wanted` bytes fit, and a negative code when not all of them do. `at` is
// where the next byte goes (null when bytes are only counted).

// Room in a fixed space: what does not fit is "no space", after the bytes
// that do fit have been written. Bytes are stored in the caller's buffer, or
// only counted.
template <bool storing> class BoundedSink {
public:
    static constexpr bool stores = storing;

    BoundedSink(uint8_t *buffer, uint32_t capacity)
        : buffer_(buffer), capacity_(std::min(capacity, outputLimit))
    {
    }

    uint32_t produced() const { return produced_; }
    uint8_t *at() const { return stores ? buffer_ + produced_ : nullptr; }
    void advance(uint32_t count) { produced_ += count; }

    int32_t reserve(uint32_t wanted, uint32_t &fits) const
    {
        fits = std::min(wanted, capacity_ - produced_);
        return fits == wanted ? 0 : PRS_NO_SPACE;
    }

    void copyBack(uint32_t distance, uint32_t count)
    {
        if (stores)
            decoder::copyBack(at(), distance, count);
    }

    // Takes `count` literals from the source.
    template <class Source> int32_t take(Source &in, uint32_t count) { return in.bytes(at(), count); }

    // For the fast loop, which leaves room for a token and widestStep bytes
    // more; the space is fixed.
    uint32_t room() const { return capacity_ - produced_; }
    bool roomFor(uint32_t count) const { return room() >= count; }
    int32_t makeRoom(const MemorySource &) { return 0; }
    static void putLiterals(uint8_t *out, const uint8_t *from, uint32_t count)
    {
        copyApart(out, from, count);
    }
    static void putCopy(uint8_t *out, uint32_t distance, uint32_t count)
    {
        decoder::copyBack(out, distance, count);
    }

private:
    uint8_t *buffer_;
    uint32_t capacity_;
    uint32_t produced_ = 0;
};

using FixedSink = BoundedSink<true>;
using CountingSink = BoundedSink<false>;

// ---- Token by token ------------------------------------------------------

// The five operations the core loop is driven through, for one source and
// one sink. Every operation returns a negative code on failure.
template <class Source, class Sink> struct Decoder {
    Source in;
    Sink out;

    int32_t bit() { return in.bit(); }
    int32_t byte() { return in.byte(); }
    int32_t word() { return in.word(); }

    // The literal whose 1 bit was just taken, together with those whose bits
    // follow it in the same control byte. Bytes are checked as one at a time
    // would be: for each, the input before the room, so the first byte that
    // fails decides the code, and all before it are written.
    int32_t literal()
    {
        const uint32_t count = 1 + in.control().takeOnes();
        const uint32_t present = std::min(count, in.left());
        uint32_t fits = 0;
        const int32_t reserved = out.reserve(present, fits);
        const int32_t read = fits != 0 ? out.take(in, fits) : 0;
        if (read < 0)
            return read;
        out.advance(fits);
        if (reserved < 0)
            return reserved;
        return present == count ? 0 : PRS_BAD_STREAM;
    }

    // `length` bytes from `offset` (negative) bytes back.
    int32_t copy(int32_t offset, uint32_t length)
    {
        const auto distance = static_cast<uint32_t>(-offset);
        if (distance > out.produced())
            return PRS_BAD_STREAM;
        uint32_t fits = 0;
        const int32_t reserved = out.reserve(length, fits);
        out.copyBack(distance, fits);
        out.advance(fits);
        return reserved;
    }
};

// A short copy: two length bits, then the distance byte.
template <class Source, class Sink> int32_t decodeShortCopy(Decoder<Source, Sink> &decoder)
{
    const int32_t high = decoder.bit();
    const int32_t low = high < 0 ? high : decoder.bit();
    const int32_t distanceByte = low < 0 ? low : decoder.byte();
    if (distanceByte < 0)
        return distanceByte;
    return decoder.copy(distanceByte - 256, static_cast<uint32_t>(2 * high + low + 2));
}

// A long copy, or the end marker: returns 1 at the end marker, 0 after a copy.
template <class Source, class Sink> int32_t decodeLongCopy(Decoder<Source, Sink> &decoder)
{
    const int32_t word = decoder.word();
    if (word <= 0)
        return word == 0 ? 1 : word;
    const int32_t offset = (word >> 3) - static_cast<int32_t>(window);
    int32_t length = word & 7;
    if (length != 0)
        length += 2;
    else if ((length = decoder.byte()) >= 0)
        ++length;
    return length < 0 ? length : decoder.copy(offset, static_cast<uint32_t>(length));
}

// One token, or a run of literals: 0 after it, 1 at the end marker, or the
// first negative code of an operation.
template <class Source, class Sink> int32_t decodeToken(Decoder<Source, Sink> &decoder)
{
    int32_t bit = decoder.bit();
    if (bit == 1)
        return decoder.literal();
    if (bit == 0 && (bit = decoder.bit()) == 1)
        return decodeLongCopy(decoder);
    return bit < 0 ? bit : decodeShortCopy(decoder);
}

// The checks shared by the memory entry points, in their order.
inline int32_t checkMemoryStream(const uint8_t *src, uint32_t src_len)
{
    if (!src)
        return PRS_NULL_POINTER;
    if (src_len == 0)
        return PRS_ZERO_LENGTH;
    return src_len < minimumStream ? PRS_BAD_STREAM : 0;
}

// The size a stream decodes to, counted from `rest` (where decoding stands)
// after `produced` bytes, as prs_decompress_size counts a whole stream.
int32_t countRest(MemorySource rest, uint32_t produced);

// Decodes the `length` bytes of an open file into a new buffer stored through
// `dst`, as prs_decompress_buf does with bytes in memory.
int32_t decompressFromFile(FILE *file, uint32_t length, uint8_t **dst);

} // namespace prs::decoder
