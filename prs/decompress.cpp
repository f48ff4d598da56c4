// The PRS decoder: one core loop, do_decompress, reads tokens through five
// operations of a policy object (bit, byte, word, literal, copy). The four
// entry points differ only in the policy: where the compressed bytes come from
// (memory or a file) and where decoded bytes go (a growing heap buffer, the
// caller's fixed buffer, or nowhere, only counted). Every policy is a template
// argument, so each entry point gets its own inlined loop.
#include "prs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <type_traits>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The largest output a signed 32-bit result can count: 2^31 bytes or more fail.
constexpr uint32_t outputLimit = INT32_MAX;

constexpr uint32_t minimumStream = 3;
constexpr int32_t window = 8192;

// The negated system error number, for a failure that may not have set one.
int32_t systemError(int fallback)
{
    return -(errno != 0 ? errno : fallback);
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

    // Decodes tokens while the input holds enough bytes for any token and
    // the sink room enough for any token's bytes, checking only what the
    // stream decides: a copy reaching before the first byte. Stops with 0
    // near either end (the token-by-token loop takes over), 1 at the end
    // marker, or -104.
    template <class Sink> int32_t decodeWhileRoomy(Sink &out);

private:
    // decodeWhileRoomy's loop, with room for a token at its start: stops
    // with 0 near either end.
    template <class Sink> int32_t decodeRoomy(Sink &sink);

    // The bytes a token can take from the input: two control bytes (a short
    // copy's bits may straddle them) and three data bytes, or a control byte
    // and eight literals.
    static constexpr uint32_t widestToken = 16;

    const uint8_t *src_;
    uint32_t length_;
    uint32_t position_ = 0;
    ControlByte control_;
};

// A read that came up short: an error of the stream, or a file that shrank
// since it was sized.
int32_t readFailure(FILE *file)
{
    return std::ferror(file) ? systemError(EIO) : PRS_BAD_STREAM;
}

// Compressed bytes read from an open file of known size through the stream's
// buffer: single bytes with fgetc, the word and runs of literals with fread.
class FileSource {
public:
    FileSource(FILE *file, uint32_t length) : file_(file), length_(length) {}

    uint32_t left() const { return length_ - position_; }
    ControlByte &control() { return control_; }

    int32_t bit()
    {
        if (control_.empty()) {
            const int32_t next = byte();
            if (next < 0)
                return next;
            control_.load(next);
        }
        return control_.take();
    }

    int32_t byte()
    {
        if (left() == 0)
            return PRS_BAD_STREAM;
        const int c = std::fgetc(file_);
        if (c == EOF)
            return readFailure(file_);
        ++position_;
        return c;
    }

    int32_t word()
    {
        uint8_t pair[2];
        const int32_t status = left() < 2 ? PRS_BAD_STREAM : bytes(pair, 2);
        return status < 0 ? status : pair[0] | pair[1] << 8;
    }

    int32_t bytes(uint8_t *out, uint32_t count)
    {
        if (std::fread(out, 1, count, file_) != count)
            return readFailure(file_);
        position_ += count;
        return 0;
    }

private:
    FILE *file_;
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

// The most bytes a token appends (a copy of 256), and the most that
// copyBackInWideSteps writes past them.
constexpr uint32_t longestCopy = 256;
constexpr uint32_t widestStep = 16;
constexpr uint32_t longestToken = longestCopy + widestStep;

// As copyBack, in steps of 8 or 16 bytes that may write up to 15 bytes past
// the copy (the caller has room there; later bytes overwrite them). A step
// reads only bytes written before it: the distance is at least the step, or,
// for distances below 8, a multiple of the distance at least 8 once as many
// bytes are written one by one, since the bytes repeat with that period.
[[gnu::always_inline]] inline void copyBackInWideSteps(uint8_t *out, uint32_t distance, uint32_t length)
{
    const uint8_t *from = out - distance;
    if (length <= widestStep && distance >= length) { // most copies: one step, from bytes all written
        move<widestStep>(out, from);
        return;
    }
    if (distance >= widestStep) {
        for (uint32_t i = 0; i < length; i += widestStep)
            move<widestStep>(out + i, from + i);
        return;
    }
    if (distance == 1) {
        std::memset(out, *from, length);
        return;
    }
    uint32_t i = 0;
    uint32_t step = distance;
    if (distance < 8) {
        step = (8 + distance - 1) / distance * distance;
        for (; i < step - distance && i < length; ++i)
            out[i] = from[i];
    }
    for (; i < length; i += 8)
        move<8>(out + i, out + i - step);
}

// The growing buffer has this many bytes past its capacity, so that a copy
// can always move in wide steps (up to widestStep - 1 bytes past its end, or
// a whole step for an empty one); what lands past the copy's end is
// overwritten by later bytes or cut off by the final shrink.
constexpr size_t slack = widestStep;

struct Grown {
    uint8_t *buffer;
    uint32_t capacity;
    int32_t status;
};

// Reallocates a full buffer to `larger` bytes. On failure the old buffer
// stays as it was, for its owner to release. Rare, so kept out of the loop.
[[gnu::noinline, gnu::cold]] Grown grow(uint8_t *buffer, uint32_t capacity, uint32_t larger)
{
    errno = 0;
    auto *grown = static_cast<uint8_t *>(std::realloc(buffer, size_t{larger} + slack));
    if (!grown)
        return {buffer, capacity, systemError(ENOMEM)};
    return {grown, larger, 0};
}

// The size a stream decodes to, counted from `rest` (where decoding stands)
// after `produced` bytes, as prs_decompress_size counts a whole stream.
int32_t countRest(MemorySource rest, uint32_t produced);

// Each sink makes room for the bytes a token appends: `room` gives how many
// of `wanted` bytes fit, and a negative code when not all of them do. `at` is
// where the next byte goes (null when bytes are only counted).

// A heap buffer that starts at 9/4 of the compressed length, or at firstGuess
// bytes for a longer stream in memory: descriptors, the streams this program
// reads most, decode to about twice their length, and a guess a little short
// costs a count and a copy where one a little long costs a shrink in place.
// Bytes read from a file double it when full. A stream in memory grows it
// twice at most: when the first guess runs out, to the size that the bytes
// decoded so far per stream byte read give for the whole stream, a 32nd short
// (a buffer larger than its result would keep the allocator from reusing it
// for the next one of the same size); and when that runs out too, to exactly
// the size counted from there to the end. A plain value, so that the decoding
// loop can keep it in registers; decompressGrowing owns the buffer it points
// to.
class GrowingSink {
public:
    static constexpr bool stores = true;
    static constexpr uint32_t firstGuess = 256 * 1024;

    int32_t allocate(uint32_t compressedLength, uint32_t most)
    {
        capacity_ = static_cast<uint32_t>(
            std::min<uint64_t>({uint64_t{compressedLength} * 9 / 4, most, outputLimit}));
        errno = 0;
        buffer_ = static_cast<uint8_t *>(std::malloc(size_t{capacity_} + slack));
        return buffer_ ? 0 : systemError(ENOMEM);
    }

    uint8_t *buffer() const { return buffer_; }
    uint32_t produced() const { return produced_; }
    uint8_t *at() const { return buffer_ + produced_; }
    void advance(uint32_t count) { produced_ += count; }

    int32_t room(uint32_t wanted, uint32_t &fits)
    {
        int32_t status = 0;
        while (status == 0 && capacity_ - produced_ < wanted)
            status = capacity_ >= outputLimit ? PRS_NO_SPACE
                                              : growTo(std::min<uint32_t>(capacity_ * 2, outputLimit));
        fits = status == 0 ? wanted : 0;
        return status;
    }

    void copyBack(uint32_t distance, uint32_t count) { putCopy(at(), distance, count); }

    // For the fast loop, as BoundedSink's; bytes written past a token's own
    // are overwritten by later ones or cut off by the final shrink.
    uint32_t room() const { return capacity_ - produced_; }
    bool roomFor(uint32_t count) const { return room() >= count; }
    static void putLiterals(uint8_t *out, const uint8_t *from, uint32_t) { move<8>(out, from); }
    static void putCopy(uint8_t *out, uint32_t distance, uint32_t count)
    {
        copyBackInWideSteps(out, distance, count);
    }

    // Called by the fast loop when the room runs short. A guess that cannot
    // be allocated is no failure (the count decides); a failure of the count
    // is the one decoding the rest would meet.
    int32_t makeRoom(const MemorySource &rest)
    {
        if (counted_)
            return 0;
        if (!guessed_) {
            guessed_ = true;
            const uint32_t guess = guessFor(rest);
            if (guess >= capacity_ + longestToken && growTo(guess) == 0)
                return 0;
        }
        counted_ = true;
        const int32_t size = countRest(rest, produced_);
        if (size < 0)
            return size;
        return static_cast<uint32_t>(size) > capacity_ ? growTo(static_cast<uint32_t>(size)) : 0;
    }

private:
    int32_t growTo(uint32_t larger)
    {
        const Grown grown = grow(buffer_, capacity_, larger);
        buffer_ = grown.buffer;
        capacity_ = grown.capacity;
        return grown.status;
    }

    // The size of the whole stream if the rest decodes as the bytes so far
    // did, a 32nd short; 0 before any byte is read. It is never more than
    // eight times the stream's length, so that no stream makes us ask for
    // far more memory than it decodes to; streams that decode to more per
    // byte are made of long copies, which count quickly.
    uint32_t guessFor(const MemorySource &rest) const
    {
        if (rest.read() == 0)
            return 0;
        const uint64_t length = uint64_t{rest.read()} + rest.left();
        const uint64_t whole = std::min(uint64_t{produced_} * length / rest.read(), 8 * length);
        return static_cast<uint32_t>(std::min<uint64_t>(whole / 32 * 31, outputLimit));
    }

    uint8_t *buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t produced_ = 0;
    bool guessed_ = false;
    bool counted_ = false;
};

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

    int32_t room(uint32_t wanted, uint32_t &fits) const
    {
        fits = std::min(wanted, capacity_ - produced_);
        return fits == wanted ? 0 : PRS_NO_SPACE;
    }

    void copyBack(uint32_t distance, uint32_t count)
    {
        if (stores)
            ::copyBack(at(), distance, count);
    }

    // For the fast loop, which leaves room for a token and widestStep bytes
    // more; the space is fixed.
    uint32_t room() const { return capacity_ - produced_; }
    bool roomFor(uint32_t count) const { return room() >= count; }
    int32_t makeRoom(const MemorySource &) { return 0; }
    static void putLiterals(uint8_t *out, const uint8_t *from, uint32_t count)
    {
        copyApart(out, from, count);
    }
    static void putCopy(uint8_t *out, uint32_t distance, uint32_t count) { ::copyBack(out, distance, count); }

private:
    uint8_t *buffer_;
    uint32_t capacity_;
    uint32_t produced_ = 0;
};

using FixedSink = BoundedSink<true>;
using CountingSink = BoundedSink<false>;

// ---- The fast loop ------------------------------------------------------

// The state lives in locals meanwhile: the stores of decoded bytes might
// otherwise alias it, and force it through memory at every byte.
// Where the room runs short, the sink is asked for more before the next token
// (a growing buffer then grows to its guess or its counted size, not by
// doubling for the token at hand).
template <class Sink> int32_t MemorySource::decodeWhileRoomy(Sink &sink)
{
    int32_t status = 0;
    while (status == 0 && length_ - position_ >= widestToken) {
        if (!sink.roomFor(longestToken) &&
            ((status = sink.makeRoom(*this)) != 0 || !sink.roomFor(longestToken)))
            break;
        status = decodeRoomy(sink);
    }
    return status;
}

template <class Sink> int32_t MemorySource::decodeRoomy(Sink &sink)
{
    const uint8_t *in = src_ + position_;
    const uint8_t *const lastRoomy = src_ + (length_ - widestToken);
    uint32_t flag = control_.bits();
    uint32_t unread = control_.unread();
    uint8_t *const out = Sink::stores ? sink.at() - sink.produced() : nullptr; // the first byte's place
    const uint32_t start = sink.produced();
    const uint32_t roomy = start + (sink.room() - longestToken); // the most produced here
    uint32_t produced = start;
    auto bit = [&] {
        if (unread == 0) {
            flag = *in++;
            unread = 8;
        }
        const uint32_t taken = flag & 1;
        flag >>= 1;
        --unread;
        return taken;
    };
    int32_t status = 0;
    while (in <= lastRoomy && produced <= roomy) {
        if (unread == 0) {
            if (*in == 0xFF) { // eight literals, as in data that does not repeat
                if constexpr (Sink::stores)
                    Sink::putLiterals(out + produced, in + 1, 8);
                in += 9;
                produced += 8;
                continue;
            }
            flag = *in++;
            unread = 8;
        }
        if (flag & 1) { // literals: this one and those whose bits follow in the byte
            const auto count = static_cast<uint32_t>(std::countr_one(flag));
            flag >>= count;
            unread -= count;
            if constexpr (Sink::stores)
                Sink::putLiterals(out + produced, in, count);
            in += count;
            produced += count;
            continue;
        }
        flag >>= 1; // a copy's 0 bit
        --unread;
        uint32_t length;
        uint32_t distance;
        if (bit() == 0) {
            const uint32_t high = bit();
            length = 2 + 2 * high + bit();
            distance = 256 - *in++;
        } else {
            const uint32_t word = in[0] | in[1] << 8;
            in += 2;
            if (word == 0) {
                status = 1;
                break;
            }
            distance = window - (word >> 3);
            length = word & 7 ? (word & 7) + 2 : *in++ + 1u;
        }
        if (distance > produced) {
            status = PRS_BAD_STREAM;
            break;
        }
        if constexpr (Sink::stores)
            Sink::putCopy(out + produced, distance, length);
        produced += length;
    }
    position_ = static_cast<uint32_t>(in - src_);
    control_.restore(flag, unread);
    sink.advance(produced - start);
    return status;
}

// ---- The core ----------------------------------------------------------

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
        const int32_t room = out.room(present, fits);
        const int32_t read = fits != 0 ? in.bytes(out.at(), fits) : 0;
        if (read < 0)
            return read;
        out.advance(fits);
        if (room < 0)
            return room;
        return present == count ? 0 : PRS_BAD_STREAM;
    }

    // `length` bytes from `offset` (negative) bytes back.
    int32_t copy(int32_t offset, uint32_t length)
    {
        const auto distance = static_cast<uint32_t>(-offset);
        if (distance > out.produced())
            return PRS_BAD_STREAM;
        uint32_t fits = 0;
        const int32_t room = out.room(length, fits);
        out.copyBack(distance, fits);
        out.advance(fits);
        return room;
    }
};

// A short copy: two length bits, then the distance byte.
template <class Ops> int32_t decodeShortCopy(Ops &ops)
{
    const int32_t high = ops.bit();
    const int32_t low = high < 0 ? high : ops.bit();
    const int32_t distanceByte = low < 0 ? low : ops.byte();
    if (distanceByte < 0)
        return distanceByte;
    return ops.copy(distanceByte - 256, static_cast<uint32_t>(2 * high + low + 2));
}

// A long copy, or the end marker: returns 1 at the end marker, 0 after a copy.
template <class Ops> int32_t decodeLongCopy(Ops &ops)
{
    const int32_t word = ops.word();
    if (word <= 0)
        return word == 0 ? 1 : word;
    const int32_t offset = (word >> 3) - window;
    int32_t length = word & 7;
    if (length != 0)
        length += 2;
    else if ((length = ops.byte()) >= 0)
        ++length;
    return length < 0 ? length : ops.copy(offset, static_cast<uint32_t>(length));
}

// One token, or a run of literals: 0 after it, 1 at the end marker, or the
// first negative code of an operation.
template <class Ops> int32_t decodeToken(Ops &ops)
{
    int32_t bit = ops.bit();
    if (bit == 1)
        return ops.literal();
    if (bit == 0 && (bit = ops.bit()) == 1)
        return decodeLongCopy(ops);
    return bit < 0 ? bit : decodeShortCopy(ops);
}

// Decodes tokens until the end marker; returns the decoded size or the first
// negative code of an operation.
template <class Source, class Sink> int32_t do_decompress(Source &in, Sink &out)
{
    Decoder<Source, Sink> ops{in, out};
    int32_t status = 0;
    while (status == 0) {
        if constexpr (std::is_same_v<Source, MemorySource>)
            if ((status = ops.in.decodeWhileRoomy(ops.out)) != 0)
                break;
        status = decodeToken(ops);
    }
    in = ops.in;
    out = ops.out;
    return status < 0 ? status : static_cast<int32_t>(out.produced());
}

struct FreeDeleter {
    void operator()(uint8_t *buffer) const { std::free(buffer); }
};

// Decodes into a growing buffer and hands it out on success, shrunk to the
// decoded size (or as it is, when shrinking fails). An empty result still
// hands out a buffer, so the caller always has one to free.
template <class Source>
int32_t decompressGrowing(Source &in, uint32_t compressedLength, uint32_t most, uint8_t **dst)
{
    GrowingSink out;
    int32_t result = out.allocate(compressedLength, most);
    if (result == 0)
        result = do_decompress(in, out);
    std::unique_ptr<uint8_t, FreeDeleter> buffer(out.buffer());
    if (result >= 0) {
        uint8_t *decoded = buffer.release();
        if (auto *shrunk =
                static_cast<uint8_t *>(std::realloc(decoded, std::max<uint32_t>(out.produced(), 1))))
            decoded = shrunk;
        *dst = decoded;
    }
    return result;
}

// The checks shared by the memory entry points, in their order.
int32_t checkMemoryStream(const uint8_t *src, uint32_t src_len)
{
    if (!src)
        return PRS_NULL_POINTER;
    if (src_len == 0)
        return PRS_ZERO_LENGTH;
    return src_len < minimumStream ? PRS_BAD_STREAM : 0;
}

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};

// The size of an open file, leaving it at its start; a negative code when it
// cannot be positioned or does not fit a 32-bit length.
int64_t sizeOfFile(FILE *file)
{
    errno = 0;
    if (std::fseek(file, 0, SEEK_END) != 0)
        return systemError(EIO);
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return systemError(EIO);
    return static_cast<uint64_t>(size) > UINT32_MAX ? -EFBIG : size;
}

// Why a file of this type has no stream to read whole, or 0: a folder gives
// the error reading one would, and anything else that is not a plain file (a
// named pipe, a device, a socket) has no length to read to.
int fileTypeError(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    if (type == file_type::directory)
        return EISDIR;
    return type == file_type::regular || type == file_type::not_found || type == file_type::none ? 0 : ESPIPE;
}

// Opens a plain file for reading, with errno set when it fails. The type is
// checked before the open, so that no device is opened and no pipe waited on,
// and, where the system allows, again on what was opened.
FILE *openPlainFile(const char *fn)
{
    std::error_code ignored;
    if ((errno = fileTypeError(std::filesystem::status(fn, ignored).type())) != 0)
        return nullptr;
#ifdef _WIN32
    return std::fopen(fn, "rb");
#else
    const int descriptor = open(fn, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    errno = fstat(descriptor, &status) != 0 ? errno
            : S_ISREG(status.st_mode)       ? 0
            : S_ISDIR(status.st_mode)       ? EISDIR
                                            : ESPIPE;
    if (errno == 0 && fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0)
        if (FILE *file = fdopen(descriptor, "rb"))
            return file;
    const int error = errno;
    close(descriptor);
    errno = error;
    return nullptr;
#endif
}

} // namespace

// Decodes into a first guess of the size, and counts only what does not fit
// it: most streams fit, and then are read once. The buffer grows at most once,
// to the counted size, and is shrunk to the result at the end, in place.
extern "C" int32_t prs_decompress_buf(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    if (!dst)
        return PRS_NULL_POINTER;
    int32_t result = checkMemoryStream(src, src_len);
    if (result == 0) {
        MemorySource in(src, src_len);
        result = decompressGrowing(in, src_len, GrowingSink::firstGuess, dst);
    }
    return result;
}

extern "C" int32_t prs_decompress_buf2(const uint8_t *src, uint8_t *dst, uint32_t src_len, uint32_t dst_len)
{
    if (!src || !dst)
        return PRS_NULL_POINTER;
    if (dst_len == 0)
        return PRS_ZERO_LENGTH;
    int32_t result = checkMemoryStream(src, src_len);
    if (result == 0) {
        MemorySource in(src, src_len);
        FixedSink out(dst, dst_len);
        result = do_decompress(in, out);
    }
    return result;
}

namespace {

// ---- Counting -------------------------------------------------------------
//
// The size alone is counted a control byte at a time. The data bytes after a
// control byte belong, in order, to the tokens whose last bit is in it (a
// token whose bits straddle two control bytes has its data after the second),
// so one look-up by the byte and the token it finishes gives all that its
// bits decide: the bytes of its literals and short copies, its data bytes,
// and where each long copy's word stands. Only the words are read; a length
// byte, where a word asks for one, moves the words after it. The plain loop
// counts the first bytes, the last ones, and any control byte holding the
// end marker or a copy that may reach before the first byte.

// A short copy reaches at most this far back: once as many bytes are
// counted, no short copy can fail.
constexpr uint32_t farthestShortCopy = 256;

// The token a control byte leaves unfinished, by its bits so far in reading
// order: none, 0, 00, 000 or 001 (a short copy missing its length bits, or
// the last of them). Its kind is the number of bits, and one more for 001.
constexpr uint32_t unfinishedKinds = 5;
constexpr uint32_t unfinishedBits(uint32_t kind)
{
    return kind == 4 ? 4 : 0;
}
constexpr uint32_t unfinishedCount(uint32_t kind)
{
    return kind == 4 ? 3 : kind;
}

// What the tokens a control byte finishes add up to. No long copy's word
// starts past the eighth data byte, but for length bytes before it.
struct ControlStep {
    uint64_t words;     // 0xFF in the data byte where each long copy's word starts, but for length bytes
    uint8_t produced;   // the bytes of its literals and short copies, and 2 for each long copy
    uint8_t data;       // its data bytes, but the long copies' length bytes
    uint8_t unfinished; // the kind of token left for the next control byte
};

// The tokens that `count` control bits (least significant first) finish
// after the bits of an unfinished token of kind `kind`.
constexpr ControlStep describe(uint32_t kind, uint32_t bits, uint32_t count)
{
    ControlStep step{};
    bits = unfinishedBits(kind) | bits << unfinishedCount(kind);
    count += unfinishedCount(kind);
    auto take = [&](uint32_t taken, uint32_t produced, uint32_t data) {
        bits >>= taken;
        count -= taken;
        step.produced = static_cast<uint8_t>(step.produced + produced);
        step.data = static_cast<uint8_t>(step.data + data);
    };
    while (count > 0) {
        if (bits & 1) {
            take(1, 1, 1);
        } else if (count < 2) {
            break;
        } else if (bits & 2) {
            step.words |= uint64_t{0xFF} << 8 * step.data;
            take(2, 2, 2);
        } else if (count < 4) {
            break;
        } else {
            take(4, 2 + (bits >> 2 & 1) * 2 + (bits >> 3 & 1), 1);
        }
    }
    step.unfinished = static_cast<uint8_t>(count + (bits >> 2 & 1));
    return step;
}

constexpr auto controlSteps = [] {
    std::array<ControlStep, unfinishedKinds * 256> steps{};
    for (uint32_t kind = 0; kind < unfinishedKinds; ++kind)
        for (uint32_t byte = 0; byte < 256; ++byte)
            steps[kind * 256 + byte] = describe(kind, byte, 8);
    return steps;
}();

// The data bytes countQuickly reads: eight at once, and a length byte up to
// two bytes after them.
constexpr uint32_t quickReach = 10;

// The three low bits and the high bit of each of eight bytes.
constexpr uint64_t lowBits = 0x0707070707070707;
constexpr uint64_t highBits = 0x8080808080808080;

// The most input bytes a step reads (its control byte, its data, its length
// bytes, and the byte after its last word), and the most bytes it counts.
constexpr uint32_t stepReach = [] {
    uint32_t most = 0;
    for (const ControlStep &step : controlSteps)
        most = std::max<uint32_t>(most, 2 + step.data + std::popcount(step.words) / 8);
    return std::max(most, 1 + quickReach);
}();
constexpr uint32_t stepOutput = [] {
    uint32_t most = 0;
    for (const ControlStep &step : controlSteps)
        most = std::max<uint32_t>(most, step.produced + std::popcount(step.words) / 8 * longestCopy);
    return most;
}();

// Where counting stands: the next input byte, the unread bits of the control
// byte being read, the bytes counted.
struct CountPlace {
    const uint8_t *in;
    uint32_t bits;
    uint32_t unread;
    uint32_t produced;
};

// Counts token by token from `place`: one token at least, then on while
// fewer than farthestShortCopy bytes are counted, or to the end. Returns 0 to
// hand back, 1 at the end marker, or the first negative code.
int32_t countPlainly(CountPlace &place, const uint8_t *end, bool toTheEnd)
{
    Decoder<MemorySource, CountingSink> ops{MemorySource(place.in, static_cast<uint32_t>(end - place.in)),
                                            CountingSink(nullptr, outputLimit)};
    ops.in.control().restore(place.bits, place.unread);
    ops.out.advance(place.produced);
    int32_t status = 0;
    do
        status = decodeToken(ops);
    while (status == 0 && (toTheEnd || ops.out.produced() < farthestShortCopy));
    place = {end - ops.in.left(), ops.in.control().bits(), ops.in.control().unread(), ops.out.produced()};
    return status;
}

// The next input byte and the bytes counted, or a null byte where counting
// cannot go on.
struct Counted {
    const uint8_t *in;
    uint32_t produced;
};

// Counts the tokens of `step`, whose data start at `data`, a long copy at a
// time, after `produced` bytes; stops at a long copy's word below `lowest`.
[[gnu::noinline]] Counted countExactly(const ControlStep &step, const uint8_t *data, uint32_t lowest,
                                       uint32_t produced)
{
    uint32_t counted = produced + step.produced;
    uint32_t lengthBytes = 0;
    for (uint64_t words = step.words & highBits; words != 0; words &= words - 1) {
        const uint8_t *at = data + std::countr_zero(words) / 8 + lengthBytes;
        const uint32_t word = at[0] | at[1] << 8;
        if (word < lowest)
            return {};
        const bool byteLength = (word & 7) == 0;
        counted += byteLength ? at[2] - 1u : word & 7;
        lengthBytes += byteLength;
    }
    return {data + step.data + lengthBytes, counted};
}

uint64_t littleEndian64(const uint8_t *bytes)
{
    uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&value, bytes, sizeof value);
    else
        for (int i = 0; i < 8; ++i)
            value |= uint64_t{bytes[i]} << 8 * i;
    return value;
}

// 0x80 in each of eight bytes whose three low bits are 0: where a word
// starting there asks for a length byte.
uint64_t askingForLength(uint64_t bytes)
{
    return ~((bytes & lowBits) + 0x7F7F7F7F7F7F7F7F) & highBits;
}

// As countExactly, once no copy can reach too far, for the common step whose
// long copies ask for one length byte at most, reading their words at once
// instead of one after the other; stops at any other step, and at one that
// holds the end marker.
[[gnu::always_inline]] inline Counted countQuickly(const ControlStep &step, const uint8_t *data,
                                                   uint32_t produced)
{
    // Words stand where the step says up to the first that asks for a
    // length byte, and one byte further on after it.
    const uint64_t here = littleEndian64(data);
    const uint64_t further = littleEndian64(data + 1);
    const uint64_t first = askingForLength(here) & step.words;
    const uint64_t upToFirst = first ^ (first - 1); // every bit when none asks
    const uint64_t second = askingForLength(further) & step.words & ~upToFirst;
    const uint32_t at = static_cast<uint32_t>(std::countr_zero(first | uint64_t{1} << 63)) / 8;
    const uint32_t lengthByte = first != 0;
    if ((second != 0) | (lengthByte & ((data[at] | data[at + 1]) == 0)))
        return {};
    // The three low bits of the words, summed over the bytes at once, and
    // the length byte two bytes after the first word that asks for it.
    const uint64_t low = (further ^ ((here ^ further) & upToFirst)) & step.words & lowBits;
    return {data + step.data + lengthByte, produced + step.produced +
                                               static_cast<uint32_t>(low * 0x0101010101010101 >> 56) +
                                               ((data[at + 2] - 1u) & (0u - lengthByte))};
}

// The word of a long copy that reaches no further back than the bytes
// counted, and is not the end marker, is this or more.
uint32_t lowestWord(uint32_t produced)
{
    return produced >= window ? 1 : (window - produced) << 3;
}

// Whether the input holds a step's reach and the count stays a step's output
// below the limit.
bool roomy(Counted at, const uint8_t *end)
{
    return end - at.in >= stepReach && at.produced <= outputLimit - stepOutput;
}

// Passes the control bytes of eight literals from `at` on, as data that does
// not repeat has, while roomy: only the control bytes are read, and the next
// one's place does not wait for them.
Counted passLiterals(Counted at, const uint8_t *end)
{
    while (roomy(at, end) && *at.in == 0xFF) {
        at.in += 9;
        at.produced += 8;
    }
    return at;
}

// Counts whole control bytes from `at`, the first after a token of kind
// `unfinished`, while roomy, and leaves `place` where it stops. Returns true
// when it stops before a step holding the end marker or a long copy reaching
// further back than the bytes counted before the step, false near either end.
[[gnu::noinline]] bool countControlBytes(Counted at, uint32_t unfinished, const uint8_t *end,
                                         CountPlace &place)
{
    bool stopped = false;
    while (roomy(at, end)) {
        const ControlStep &step = controlSteps[unfinished * 256 + *at.in];
        Counted next = at.produced >= window ? countQuickly(step, at.in + 1, at.produced) : Counted{};
        if (!next.in)
            next = countExactly(step, at.in + 1, lowestWord(at.produced), at.produced);
        if (!next.in) {
            stopped = true;
            break;
        }
        at = &step == &controlSteps[0xFF] ? passLiterals(next, end) : next;
        unfinished = step.unfinished;
    }
    place = {at.in, unfinishedBits(unfinished), unfinishedCount(unfinished), at.produced};
    return stopped;
}

// Counts from `place`, first the rest of the control byte the plain loop
// stopped in, then whole control bytes; returns as countControlBytes does.
bool countFast(CountPlace &place, const uint8_t *end)
{
    if (!roomy({place.in, place.produced}, end))
        return false;
    const ControlStep rest = describe(0, place.bits, place.unread);
    Counted at = countExactly(rest, place.in, lowestWord(place.produced), place.produced);
    if (!at.in)
        return true;
    return countControlBytes(at, rest.unfinished, end, place);
}

// The size a stream decodes to, counted from `place` to `end`, or the first
// negative code.
int32_t countFrom(CountPlace place, const uint8_t *end)
{
    bool toTheEnd = false;
    int32_t status = 0;
    while ((status = countPlainly(place, end, toTheEnd)) == 0)
        toTheEnd = !countFast(place, end);
    return status < 0 ? status : static_cast<int32_t>(place.produced);
}

int32_t countRest(MemorySource rest, uint32_t produced)
{
    return countFrom({rest.next(), rest.control().bits(), rest.control().unread(), produced},
                     rest.next() + rest.left());
}

} // namespace

extern "C" int32_t prs_decompress_size(const uint8_t *src, uint32_t src_len)
{
    const int32_t result = checkMemoryStream(src, src_len);
    return result == 0 ? countFrom({src, 0, 0, 0}, src + src_len) : result;
}

extern "C" int32_t prs_decompress_file(const char *fn, uint8_t **dst)
{
    if (!fn || !dst)
        return PRS_NULL_POINTER;
    errno = 0;
    std::unique_ptr<FILE, FileCloser> file(openPlainFile(fn));
    if (!file)
        return systemError(ENOENT);
    const int64_t size = sizeOfFile(file.get());
    if (size < 0)
        return static_cast<int32_t>(size);
    if (size < minimumStream)
        return PRS_BAD_STREAM;
    FileSource in(file.get(), static_cast<uint32_t>(size));
    return decompressGrowing(in, static_cast<uint32_t>(size), outputLimit, dst);
}
