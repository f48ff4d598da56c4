// The PRS decoder: one core loop, do_decompress, reads tokens through five
// operations of a policy object (bit, byte, word, literal, copy). The four
// entry points differ only in the policy: where the compressed bytes come from
// (memory or a file) and where decoded bytes go (a growing heap buffer, the
// caller's fixed buffer, or nowhere, only counted). Every policy is a template
// argument, so each entry point gets its own inlined loop.
#include "prs.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace
{

constexpr int32_t badAddress = -14;
constexpr int32_t invalidArgument = -22;
constexpr int32_t badMessage = -104;
constexpr int32_t noSpace = -28;

// The largest output a signed 32-bit result can count: 2^31 bytes or more fail.
constexpr uint32_t outputLimit = INT32_MAX;

constexpr uint32_t minimumStream = 3;
constexpr int32_t window = 8192;

// The negated system error number, for a failure that may not have set one.
int32_t systemError(int fallback)
{
    return -(errno != 0 ? errno : fallback);
}

// ---- Sources: the compressed bytes -------------------------------------

// Compressed bytes in memory.
class MemorySource
{
public:
    MemorySource(const uint8_t *src, uint32_t length) : src_(src), length_(length) {}

    bool exhausted() const { return position_ >= length_; }
    int32_t take() { return src_[position_++]; }

    int32_t bit()
    {
        if (bitCount_ == 0) {
            if (exhausted())
                return badMessage;
            flag_ = static_cast<uint8_t>(take());
            bitCount_ = 8;
        }
        const int32_t bit = flag_ & 1;
        flag_ >>= 1;
        --bitCount_;
        return bit;
    }

    int32_t byte() { return exhausted() ? badMessage : take(); }

    int32_t word()
    {
        if (length_ - position_ < 2)
            return badMessage;
        const int32_t low = take();
        return low | take() << 8;
    }

private:
    const uint8_t *src_;
    uint32_t length_;
    uint32_t position_ = 0;
    uint8_t flag_ = 0;
    int bitCount_ = 0;
};

// Compressed bytes read from an open file of known size, a byte at a time
// through the stream's buffer.
class FileSource
{
public:
    FileSource(FILE *file, uint32_t length) : file_(file), length_(length) {}

    bool exhausted() const { return position_ >= length_; }

    int32_t take()
    {
        const int c = std::fgetc(file_);
        if (c == EOF)
            return readFailure();
        ++position_;
        return c;
    }

    int32_t bit()
    {
        if (bitCount_ == 0) {
            if (exhausted())
                return badMessage;
            const int32_t next = take();
            if (next < 0)
                return next;
            flag_ = static_cast<uint8_t>(next);
            bitCount_ = 8;
        }
        const int32_t bit = flag_ & 1;
        flag_ >>= 1;
        --bitCount_;
        return bit;
    }

    int32_t byte() { return exhausted() ? badMessage : take(); }

    int32_t word()
    {
        if (length_ - position_ < 2)
            return badMessage;
        uint8_t bytes[2];
        if (std::fread(bytes, 1, 2, file_) != 2)
            return readFailure();
        position_ += 2;
        return bytes[0] | bytes[1] << 8;
    }

private:
    // A read that came up short: an error of the stream, or a file that
    // shrank since it was sized.
    int32_t readFailure() const { return std::ferror(file_) ? systemError(EIO) : badMessage; }

    FILE *file_;
    uint32_t length_;
    uint32_t position_ = 0;
    uint8_t flag_ = 0;
    int bitCount_ = 0;
};

// ---- Sinks: the decoded bytes -------------------------------------------

// Appends `length` bytes, each the byte `distance` back, in increasing order,
// so that a copy may repeat the bytes it is producing.
void copyBack(uint8_t *out, uint32_t distance, uint32_t length)
{
    const uint8_t *from = out - distance;
    if (distance >= length)
        std::memcpy(out, from, length);
    else if (distance == 1)
        std::memset(out, *from, length);
    else
        for (uint32_t i = 0; i < length; ++i)
            out[i] = from[i];
}

// A heap buffer that starts at twice the compressed length and doubles when
// full. It owns the buffer until `release` hands it out.
class GrowingSink
{
public:
    GrowingSink() = default;
    GrowingSink(const GrowingSink &) = delete;
    GrowingSink &operator=(const GrowingSink &) = delete;
    ~GrowingSink() { std::free(buffer_); }

    int32_t allocate(uint32_t compressedLength)
    {
        capacity_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{compressedLength} * 2, outputLimit));
        errno = 0;
        buffer_ = static_cast<uint8_t *>(std::malloc(capacity_));
        return buffer_ ? 0 : systemError(ENOMEM);
    }

    uint32_t produced() const { return produced_; }

    int32_t reserve() { return produced_ < capacity_ ? 0 : grow(); }
    void put(int32_t byte) { buffer_[produced_++] = static_cast<uint8_t>(byte); }

    int32_t copy(int32_t offset, uint32_t length)
    {
        const auto distance = static_cast<uint32_t>(-offset);
        if (distance > produced_)
            return badMessage;
        while (capacity_ - produced_ < length)
            if (const int32_t status = grow(); status < 0)
                return status;
        copyBack(buffer_ + produced_, distance, length);
        produced_ += length;
        return 0;
    }

    // Shrinks the buffer to the decoded size and gives it up. When shrinking
    // fails the larger buffer serves as well. A buffer is handed out even for
    // an empty result, so the caller always has one to free.
    uint8_t *release()
    {
        if (auto *shrunk = static_cast<uint8_t *>(std::realloc(buffer_, std::max<uint32_t>(produced_, 1))))
            buffer_ = shrunk;
        return std::exchange(buffer_, nullptr);
    }

private:
    int32_t grow()
    {
        if (capacity_ >= outputLimit)
            return noSpace;
        const uint32_t larger = std::min<uint32_t>(capacity_ * 2, outputLimit);
        errno = 0;
        auto *grown = static_cast<uint8_t *>(std::realloc(buffer_, larger));
        if (!grown)
            return systemError(ENOMEM);
        buffer_ = grown;
        capacity_ = larger;
        return 0;
    }

    uint8_t *buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t produced_ = 0;
};

// The caller's buffer of fixed size; a token that does not fit fills it to the
// last byte before failing.
class FixedSink
{
public:
    FixedSink(uint8_t *buffer, uint32_t length) : buffer_(buffer), capacity_(std::min(length, outputLimit)) {}

    uint32_t produced() const { return produced_; }

    int32_t reserve() const { return produced_ < capacity_ ? 0 : noSpace; }
    void put(int32_t byte) { buffer_[produced_++] = static_cast<uint8_t>(byte); }

    int32_t copy(int32_t offset, uint32_t length)
    {
        const auto distance = static_cast<uint32_t>(-offset);
        if (distance > produced_)
            return badMessage;
        const uint32_t fits = std::min(length, capacity_ - produced_);
        copyBack(buffer_ + produced_, distance, fits);
        produced_ += fits;
        return fits == length ? 0 : noSpace;
    }

private:
    uint8_t *buffer_;
    uint32_t capacity_;
    uint32_t produced_ = 0;
};

// Counts decoded bytes without storing them.
class CountingSink
{
public:
    uint32_t produced() const { return produced_; }

    int32_t reserve() const { return produced_ < outputLimit ? 0 : noSpace; }
    void put(int32_t) { ++produced_; }

    int32_t copy(int32_t offset, uint32_t length)
    {
        if (static_cast<uint32_t>(-offset) > produced_)
            return badMessage;
        if (outputLimit - produced_ < length)
            return noSpace;
        produced_ += length;
        return 0;
    }

private:
    uint32_t produced_ = 0;
};

// ---- The core ----------------------------------------------------------

// The five operations the core loop is driven through, for one source and
// one sink. Every operation returns a negative code on failure.
template <class Source, class Sink> struct Decoder {
    Source &in;
    Sink &out;

    int32_t bit() { return in.bit(); }
    int32_t byte() { return in.byte(); }
    int32_t word() { return in.word(); }

    // The input is checked before room is made, and room before the byte is
    // taken, so that each failure gives its own code.
    int32_t literal()
    {
        if (in.exhausted())
            return badMessage;
        const int32_t room = out.reserve();
        const int32_t byte = room < 0 ? room : in.take();
        if (byte >= 0)
            out.put(byte);
        return byte < 0 ? byte : 0;
    }

    // `length` bytes from `offset` (negative) bytes back.
    int32_t copy(int32_t offset, uint32_t length) { return out.copy(offset, length); }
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

// Decodes tokens until the end marker; returns the decoded size or the first
// negative code of an operation.
template <class Source, class Sink> int32_t do_decompress(Source &in, Sink &out)
{
    Decoder<Source, Sink> ops{in, out};
    int32_t status = 0;
    while (status == 0) {
        int32_t bit = ops.bit();
        if (bit == 1)
            status = ops.literal();
        else if (bit == 0 && (bit = ops.bit()) == 1)
            status = decodeLongCopy(ops);
        else
            status = bit < 0 ? bit : decodeShortCopy(ops);
    }
    return status < 0 ? status : static_cast<int32_t>(out.produced());
}

// Decodes into a growing buffer and hands it out on success.
template <class Source> int32_t decompressGrowing(Source &in, uint32_t compressedLength, uint8_t **dst)
{
    GrowingSink out;
    int32_t result = out.allocate(compressedLength);
    if (result == 0)
        result = do_decompress(in, out);
    if (result >= 0)
        *dst = out.release();
    return result;
}

// The checks shared by the memory entry points, in their order.
int32_t checkMemoryStream(const uint8_t *src, uint32_t src_len)
{
    if (!src)
        return badAddress;
    if (src_len == 0)
        return invalidArgument;
    return src_len < minimumStream ? badMessage : 0;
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

} // namespace

extern "C" int32_t prs_decompress_buf(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    if (!dst)
        return badAddress;
    int32_t result = checkMemoryStream(src, src_len);
    if (result == 0) {
        MemorySource in(src, src_len);
        result = decompressGrowing(in, src_len, dst);
    }
    return result;
}

extern "C" int32_t prs_decompress_buf2(const uint8_t *src, uint8_t *dst, uint32_t src_len, uint32_t dst_len)
{
    if (!src || !dst)
        return badAddress;
    if (dst_len == 0)
        return invalidArgument;
    int32_t result = checkMemoryStream(src, src_len);
    if (result == 0) {
        MemorySource in(src, src_len);
        FixedSink out(dst, dst_len);
        result = do_decompress(in, out);
    }
    return result;
}

extern "C" int32_t prs_decompress_size(const uint8_t *src, uint32_t src_len)
{
    int32_t result = checkMemoryStream(src, src_len);
    if (result == 0) {
        MemorySource in(src, src_len);
        CountingSink out;
        result = do_decompress(in, out);
    }
    return result;
}

extern "C" int32_t prs_decompress_file(const char *fn, uint8_t **dst)
{
    if (!fn || !dst)
        return badAddress;
    errno = 0;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(fn, "rb"));
    if (!file)
        return systemError(ENOENT);
    const int64_t size = sizeOfFile(file.get());
    if (size < 0)
        return static_cast<int32_t>(size);
    if (size < minimumStream)
        return badMessage;
    FileSource in(file.get(), static_cast<uint32_t>(size));
    return decompressGrowing(in, static_cast<uint32_t>(size), dst);
}
