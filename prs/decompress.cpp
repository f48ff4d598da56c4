// The decoder's loops and sinks: the core loop, token by token through the
// operations of private/decoder.h, and the fast loop that takes over from it
// while the input and the output have room for any token; the sinks of the
// memory entry points (a growing heap buffer, the caller's fixed buffer, the
// bytes a stream is compared with) and the compressed bytes of a file, read
// for prs_decompress_file (decompressfile.cpp). Each entry point is the loop
// made for its source and sink, so each gets its own inlined loop. The count
// alone is in count.cpp.
#include "decoder.h"
#include "prsbuffer.h"

#include <cstdlib>
#include <type_traits>

namespace prs::decoder {
namespace {

// The widest step of copyBackInWideSteps, which writes up to widestStep - 1
// bytes past a copy's end.
constexpr uint32_t widestStep = 16;

// ---- Compressed bytes from a file ---------------------------------------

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

// ---- The fast loop's table ----------------------------------------------
//
// The fast loop decodes a control byte at a time: a table built at compile
// time, looked up by the byte and the token the byte before left unfinished,
// lists the tokens whose last bit is in it (their data follow it in order),
// so no bit is taken one at a time.

// The copies a control byte finishes, each with the literals before it, and
// the literals after the last one. A copy's code holds the literals before it
// in its low four bits and, above them, a short copy's length or longCopy.
constexpr uint8_t longCopy = 0x80;

struct ControlPlan {
    uint8_t copies;
    uint8_t trailing;   // the literals after the last copy
    uint8_t unfinished; // the kind of token left for the next control byte
    uint8_t codes[5];
};

// The tokens that `count` control bits (least significant first) finish
// after the bits of an unfinished token of kind `kind`.
constexpr ControlPlan planOf(uint32_t kind, uint32_t bits, uint32_t count)
{
    ControlPlan plan{};
    auto copy = [&](uint32_t code) {
        plan.codes[plan.copies++] = static_cast<uint8_t>(plan.trailing | code);
        plan.trailing = 0;
    };
    plan.unfinished = static_cast<uint8_t>(walkControlBits(
        kind, bits, count, [&] { ++plan.trailing; }, [&] { copy(longCopy); },
        [&](uint32_t length) { copy(length << 4); }));
    return plan;
}

constexpr auto controlPlans =
    controlTable<ControlPlan>([](uint32_t kind, uint32_t byte) { return planOf(kind, byte, 8); });

// The most input bytes a control byte and its tokens read (literals are
// moved 8 bytes at a time), and the most bytes they append (with what the
// wide moves write past them).
constexpr uint32_t planReach = [] {
    uint32_t most = 0;
    for (const ControlPlan &plan : controlPlans) {
        uint32_t read = 1 + plan.trailing;
        for (uint32_t i = 0; i < plan.copies; ++i)
            read += (plan.codes[i] & 15) + (plan.codes[i] >= longCopy ? 3 : 1);
        most = std::max(most, read);
    }
    return most + 8;
}();
constexpr uint32_t planOutput = [] {
    uint32_t most = 0;
    for (const ControlPlan &plan : controlPlans) {
        uint32_t appended = plan.trailing;
        for (uint32_t i = 0; i < plan.copies; ++i)
            appended += (plan.codes[i] & 15) + (plan.codes[i] >= longCopy ? longestCopy : plan.codes[i] >> 4);
        most = std::max(most, appended);
    }
    return most + widestStep;
}();

// ---- The growing buffer ------------------------------------------------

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
    if (distance >= widestStep) { // more than one step: the first two without a loop, as most such copies
        move<widestStep>(out, from);
        move<widestStep>(out + widestStep, from + widestStep);
        for (uint32_t i = 2 * widestStep; i < length; i += widestStep)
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

// A heap buffer that starts at 9/4 of the compressed length, or at firstGuess
// bytes for a longer stream in memory: descriptors, the streams this program
// reads most, decode to about twice their length, and a guess a little short
// costs a count and a copy where one a little long costs a shrink in place.
// Bytes read from a file double it when full. A stream in memory grows it
// three times at most: when the first guess runs out, to the size that the
// bytes decoded so far per stream byte read give for the whole stream, a 32nd
// short (a buffer larger than its result would keep the allocator from
// reusing it for the next one of the same size); when that runs out with more
// than a fifth of the stream unread (its start repeated less than the rest),
// once more so from what is decoded by then; and when the last guess runs out
// too, to exactly the size counted from there to the end. A plain value, so that the decoding
// loop can keep it in registers; decompressGrowing owns the buffer it points
// to.
class GrowingSink {
public:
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

    int32_t reserve(uint32_t wanted, uint32_t &fits)
    {
        int32_t status = 0;
        while (status == 0 && capacity_ - produced_ < wanted)
            status = capacity_ >= outputLimit ? PRS_NO_SPACE
                                              : growTo(std::min<uint32_t>(capacity_ * 2, outputLimit));
        fits = status == 0 ? wanted : 0;
        return status;
    }

    void copyBack(uint32_t distance, uint32_t count) { putCopy(at(), distance, count); }
    template <class Source> int32_t take(Source &in, uint32_t count) { return in.bytes(at(), count); }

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
        if (guesses_ == 0 || (guesses_ == 1 && rest.left() > rest.read() / 4)) {
            ++guesses_;
            const uint32_t guess = guessFor(rest);
            if (guess >= capacity_ + planOutput && growTo(guess) == 0)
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
    int guesses_ = 0;
    bool counted_ = false;
};

// ---- Checking against the bytes expected ----------------------------------

uint64_t load64(const uint8_t *bytes)
{
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The low `count` bytes of a word (1 to 8).
uint64_t lowBytes(uint32_t count)
{
    return count >= 8 ? ~uint64_t{0} : (uint64_t{1} << 8 * count) - 1;
}

// Compares what the stream decodes to with the bytes expected, storing
// nothing: the expected bytes serve as the copies' history, which is what
// the decoded ones would be for as long as the two agree, so once any byte
// differs the answer is known whatever follows. Bytes past the expected
// ones are a difference too.
class ComparingSink {
public:
    ComparingSink(const uint8_t *expected, uint32_t length)
        : expected_(expected), length_(std::min(length, outputLimit))
    {
    }

    bool differs() const { return differs_ != 0; }
    uint32_t produced() const { return produced_; }
    const uint8_t *at() const { return expected_ + produced_; }
    void advance(uint32_t count) { produced_ += count; }

    int32_t reserve(uint32_t wanted, uint32_t &fits) const
    {
        fits = std::min(wanted, length_ - produced_);
        return fits == wanted ? 0 : PRS_MISMATCH;
    }

    // Token by token: exactly the bytes of the token, all within the
    // expected ones.
    void copyBack(uint32_t distance, uint32_t count)
    {
        differs_ |= static_cast<uint64_t>(std::memcmp(at(), at() - distance, count) != 0);
    }
    int32_t take(MemorySource &in, uint32_t count)
    {
        differs_ |= static_cast<uint64_t>(std::memcmp(at(), in.next(), count) != 0);
        return in.bytes(nullptr, count);
    }

    // For the fast loop, which leaves room for a token and widestStep bytes
    // more, so a word read from the end of a token's bytes stays within the
    // expected ones; literals come at most 8 at a time.
    uint32_t room() const { return length_ - produced_; }
    bool roomFor(uint32_t count) const { return room() >= count; }
    int32_t makeRoom(const MemorySource &) { return 0; }
    void putLiterals(const uint8_t *expected, const uint8_t *from, uint32_t count)
    {
        differs_ |= (load64(expected) ^ load64(from)) & lowBytes(count);
    }
    void putCopy(const uint8_t *expected, uint32_t distance, uint32_t count)
    {
        const uint8_t *from = expected - distance;
        uint32_t i = 0;
        for (; i + 8 <= count; i += 8)
            differs_ |= load64(expected + i) ^ load64(from + i);
        if (i < count)
            differs_ |= (load64(expected + i) ^ load64(from + i)) & lowBytes(count - i);
    }

private:
    const uint8_t *expected_;
    uint32_t length_;
    uint32_t produced_ = 0;
    uint64_t differs_ = 0;
};

} // namespace

// ---- The fast loop ------------------------------------------------------

// The state lives in locals meanwhile: the stores of decoded bytes might
// otherwise alias it, and force it through memory at every byte.
// Where the room runs short, the sink is asked for more first (a growing
// buffer then grows to its guess or its counted size, not by doubling for the
// byte at hand).
template <class Sink> int32_t MemorySource::decodeWhileRoomy(Sink &sink)
{
    int32_t status = 0;
    while (status == 0 && length_ - position_ >= planReach) {
        if (!sink.roomFor(planOutput) && ((status = sink.makeRoom(*this)) != 0 || !sink.roomFor(planOutput)))
            break;
        status = decodeRoomy(sink);
    }
    return status;
}

template <class Sink> int32_t MemorySource::decodeRoomy(Sink &sink)
{
    const uint8_t *in = src_ + position_;
    const uint8_t *const lastRoomy = src_ + (length_ - planReach);
    auto *const out = sink.at() - sink.produced(); // the first byte's place
    const uint32_t start = sink.produced();
    const uint32_t roomy = start + (sink.room() - planOutput); // the most produced here
    uint32_t produced = start;
    // The rest of the control byte being read, then whole ones.
    const ControlPlan rest = planOf(0, control_.bits(), control_.unread());
    const ControlPlan *plan = &rest;
    int32_t status = 0;
    for (;;) {
        for (const uint8_t *code = plan->codes, *last = code + plan->copies; code != last; ++code) {
            const uint32_t literals = *code & 15;
            sink.putLiterals(out + produced, in, literals);
            in += literals;
            produced += literals;
            uint32_t length;
            uint32_t distance;
            if (*code < longCopy) {
                length = *code >> 4;
                distance = farthestShortCopy - *in++;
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
            sink.putCopy(out + produced, distance, length);
            produced += length;
        }
        if (status != 0)
            break;
        sink.putLiterals(out + produced, in, plan->trailing);
        in += plan->trailing;
        produced += plan->trailing;
        uint32_t unfinished = plan->unfinished;
        while (unfinished == 0 && *in == 0xFF && in <= lastRoomy && produced <= roomy) {
            // eight literals, as in data that does not repeat
            sink.putLiterals(out + produced, in + 1, 8);
            in += 9;
            produced += 8;
        }
        if (in > lastRoomy || produced > roomy)
            break;
        plan = &controlPlans[unfinished * 256 + *in++];
    }
    position_ = static_cast<uint32_t>(in - src_);
    control_.restore(unfinishedBits(plan->unfinished), unfinishedCount(plan->unfinished));
    sink.advance(produced - start);
    return status;
}

namespace {

// ---- The core loop -----------------------------------------------------

// Decodes tokens until the end marker; returns the decoded size or the first
// negative code of an operation.
template <class Source, class Sink> int32_t do_decompress(Source &in, Sink &out)
{
    Decoder<Source, Sink> decoder{in, out};
    int32_t status = 0;
    while (status == 0) {
        if constexpr (std::is_same_v<Source, MemorySource>)
            if ((status = decoder.in.decodeWhileRoomy(decoder.out)) != 0)
                break;
        status = decodeToken(decoder);
    }
    in = decoder.in;
    out = decoder.out;
    return status < 0 ? status : static_cast<int32_t>(out.produced());
}

// The core over compressed bytes in memory, once they pass their checks.
template <class Sink> int32_t decodeInMemory(const uint8_t *src, uint32_t src_len, Sink &out)
{
    int32_t result = checkMemoryStream(src, src_len);
    if (result == 0) {
        MemorySource in(src, src_len);
        result = do_decompress(in, out);
    }
    return result;
}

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
    std::unique_ptr<uint8_t, prs::Free> buffer(out.buffer());
    if (result >= 0) {
        uint8_t *decoded = buffer.release();
        if (auto *shrunk =
                static_cast<uint8_t *>(std::realloc(decoded, std::max<uint32_t>(out.produced(), 1))))
            decoded = shrunk;
        *dst = decoded;
    }
    return result;
}

} // namespace

int32_t decompressFromFile(FILE *file, uint32_t length, uint8_t **dst)
{
    FileSource in(file, length);
    return decompressGrowing(in, length, outputLimit, dst);
}

} // namespace prs::decoder

using namespace prs::decoder;

// Decodes into a first guess of the size, and counts only what does not fit
// it: most streams fit, and then are read once. The buffer grows at most
// twice, to a guess from the bytes decoded so far and then to the counted
// size, and is shrunk to the result at the end, in place.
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
    FixedSink out(dst, dst_len);
    return decodeInMemory(src, src_len, out);
}

extern "C" int32_t prs_decompress_compare(const uint8_t *src, const uint8_t *expected, uint32_t src_len,
                                          uint32_t expected_len)
{
    if (!expected && expected_len != 0)
        return PRS_NULL_POINTER;
    ComparingSink out(expected, expected_len);
    const int32_t result = decodeInMemory(src, src_len, out);
    return out.differs() || (result >= 0 && static_cast<uint32_t>(result) != expected_len) ? PRS_MISMATCH
                                                                                           : result;
}
