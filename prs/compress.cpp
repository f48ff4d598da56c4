// The PRS compressor: a greedy LZ77 matcher over an 8192-byte window with a
// one-position look-ahead.
//
// The stream is fixed by its search rule: at position p, every earlier
// position q at most 8192 back that starts with the same byte pair is a
// candidate; its length is the full (uncapped) agreement of the bytes from q
// and from p. Below 256 the longest candidate wins, the nearest among equals;
// once candidates reach 256, the farthest of those wins. A candidate exactly
// 8192 back agreeing for 10 bytes or more is passed over, since a length-byte
// copy at that distance would be the end marker's word.
//
// The search below gives exactly those answers without comparing every
// candidate to the end of its agreement:
//  - chains link positions with the same byte pair, so every candidate walked
//    agrees for at least two bytes; a second set of chains links positions
//    by their first four bytes. Any candidate agreeing for 4 bytes or more is
//    on it, so when one exists only those are walked; otherwise the answer is
//    the nearest candidate agreeing for 3, else the nearest for 2;
//  - a candidate is first tested at the best length so far, where it must
//    agree to beat the best;
//  - while walking, agreement is measured only up to 256 bytes, 8 at a time:
//    below 256 that is the true length, and at 256 only "256 or more" matters;
//  - once two candidates q1 > q2 reach 256, the bytes repeat with period
//    g = q1 - q2 from q2 on. Scanning back from q1 for how far that period
//    holds shows at once the farthest position q2 - k*g that still reaches
//    256, so long runs and periodic data are crossed in one step;
//  - the winner's true length is measured once, and remembered per distance,
//    so that successive searches in one long repeat do not measure it again.
#include "prs.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t badAddress = -14;
constexpr int32_t invalidArgument = -22;
constexpr int32_t noSpace = -28;

constexpr uint32_t window = 8192;
constexpr uint32_t longestCopy = 256;
constexpr uint32_t farthestShortCopy = 256;
constexpr uint32_t longestShortCopy = 5;
constexpr uint32_t longestWordCopy = 9;
// At exactly `window` back only copies short enough for the length-in-word
// form can be written.
constexpr uint32_t passedOverAtWindow = longestWordCopy + 1;

struct FreeDeleter {
    void operator()(void *memory) const { std::free(memory); }
};
template <class T> using Owned = std::unique_ptr<T, FreeDeleter>;

int32_t allocationError()
{
    return -(errno != 0 ? errno : ENOMEM);
}

uint64_t load64(const uint8_t *bytes)
{
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// ---- Writing the stream --------------------------------------------------

// Appends tokens to a buffer of prs_max_compressed_size bytes. No token costs
// more output than the literals it replaces (a copy saves at least one data
// byte for every two control bits it adds), so the buffer never fills.
class StreamWriter {
public:
    explicit StreamWriter(uint8_t *out) : out_(out) {}

    uint32_t length() const { return length_; }

    void literal(uint8_t byte)
    {
        bit(1);
        out_[length_++] = byte;
    }

    void shortCopy(uint32_t length, uint32_t distance)
    {
        bit(0);
        bit(0);
        bit((length - 2) >> 1);
        bit((length - 2) & 1);
        out_[length_++] = static_cast<uint8_t>(farthestShortCopy - distance);
    }

    // A long copy, its length in the word up to 9, else in a byte of its own.
    void longCopy(uint32_t length, uint32_t distance)
    {
        const uint32_t word = (window - distance) << 3 | (length <= longestWordCopy ? length - 2 : 0);
        bit(0);
        bit(1);
        out_[length_++] = static_cast<uint8_t>(word);
        out_[length_++] = static_cast<uint8_t>(word >> 8);
        if (length > longestWordCopy)
            out_[length_++] = static_cast<uint8_t>(length - 1);
    }

    // The end marker; the last control byte's unused high bits stay 0.
    void end()
    {
        bit(0);
        bit(1);
        out_[flagIndex_] = static_cast<uint8_t>(flag_ >> freeBits_);
        out_[length_++] = 0;
        out_[length_++] = 0;
    }

private:
    // A control byte is reserved where its first bit is written; bits enter
    // at the top, so after eight the first sits in bit 0.
    void bit(uint32_t value)
    {
        if (freeBits_ == 0) {
            if (length_ != 0)
                out_[flagIndex_] = flag_;
            flagIndex_ = length_++;
            freeBits_ = 8;
        }
        flag_ = static_cast<uint8_t>(flag_ >> 1 | (value != 0 ? 0x80 : 0));
        --freeBits_;
    }

    uint8_t *out_;
    uint32_t length_ = 0;
    uint32_t flagIndex_ = 0;
    uint8_t flag_ = 0;
    int freeBits_ = 0;
};

// ---- Finding matches -----------------------------------------------------

struct Match {
    uint32_t length = 0; // the full agreement, not cut to 256; 0: none
    uint32_t distance = 0;
};

// A stretch where every byte equals the one `distance` back: [start, end),
// with end the first byte that differs, or the end of the input.
struct Agreement {
    uint32_t start = 0;
    uint32_t end = 0;
};

// Earlier positions linked by a key of their first bytes, nearest first.
// Position + 1 in every entry, so that 0 is empty.
struct Chains {
    uint32_t head[1 << 16]; // per key, the latest position with it
    uint32_t link[window];  // per position modulo the window, the previous one with its key
};

struct SearchTables {
    Chains pairs;            // keyed by the exact byte pair
    Chains quads;            // keyed by a hash of the first four bytes
    Agreement exact[window]; // per distance modulo the window, the last agreement measured
};

class MatchFinder {
public:
    MatchFinder(const uint8_t *src, uint32_t length, SearchTables &tables)
        : src_(src), length_(length), t_(tables)
    {
    }

    // The search at p (before the last byte) among the positions before p.
    // Every candidate agreeing for 4 bytes or more shares p's first four
    // bytes, so when one exists the winner is among those; otherwise it is
    // the nearest agreeing for 3, or else the nearest agreeing for 2.
    Match find(uint32_t p)
    {
        insertBefore(p);
        if (length_ - p >= 4)
            if (const Match match = walk(t_.quads, quadAt(p), p, 4, UINT32_MAX); match.length != 0)
                return match;
        return walk(t_.pairs, pairAt(p), p, 2, 3);
    }

private:
    uint32_t pairAt(uint32_t p) const { return src_[p] | src_[p + 1] << 8; }

    uint32_t quadAt(uint32_t p) const
    {
        uint32_t bytes;
        std::memcpy(&bytes, src_ + p, sizeof bytes);
        return (bytes * UINT32_C(2654435761)) >> 16;
    }

    static void link(Chains &chains, uint32_t key, uint32_t q)
    {
        chains.link[q % window] = chains.head[key];
        chains.head[key] = q + 1;
    }

    // Every position before p joins the chains its following bytes allow.
    void insertBefore(uint32_t p)
    {
        for (; inserted_ < p; ++inserted_) {
            link(t_.pairs, pairAt(inserted_), inserted_);
            if (length_ - inserted_ >= 4)
                link(t_.quads, quadAt(inserted_), inserted_);
        }
    }

    // The best candidate on p's chain agreeing for at least `least` bytes (a
    // shared key may be a hash collision); the walk ends early once the best
    // reaches `most`, which nothing farther can beat.
    Match walk(const Chains &chains, uint32_t key, uint32_t p, uint32_t least, uint32_t most)
    {
        const uint32_t farthest = p > window ? p - window : 0;
        uint32_t best = least - 1;
        uint32_t bestAt = 0;
        for (uint32_t next = chains.head[key]; next != 0 && next - 1 >= farthest;
             next = chains.link[(next - 1) % window]) {
            const uint32_t q = next - 1;
            if (src_[q + best] != src_[p + best])
                continue;
            const uint32_t n = agreement(p, q, longestCopy);
            if (n <= best || (p - q == window && n >= passedOverAtWindow))
                continue;
            if (n == longestCopy)
                return farthestLongMatch(chains, p, q);
            best = n;
            bestAt = q;
            if (p + best == length_ || best >= most)
                break;
        }
        return best >= least ? Match{best, p - bestAt} : Match{};
    }

    // How many bytes from p agree with those from q (q < p), at most `cap`.
    uint32_t agreement(uint32_t p, uint32_t q, uint32_t cap) const
    {
        const uint32_t limit = std::min(cap, length_ - p);
        uint32_t n = 0;
        for (; n + 8 <= limit; n += 8)
            if (const uint64_t diff = load64(src_ + p + n) ^ load64(src_ + q + n))
                return n + static_cast<uint32_t>(std::countr_zero(diff)) / 8;
        while (n < limit && src_[p + n] == src_[q + n])
            ++n;
        return n;
    }

    bool reachesLongest(uint32_t p, uint32_t q) const
    {
        return src_[q + longestCopy - 1] == src_[p + longestCopy - 1] &&
               agreement(p, q, longestCopy) == longestCopy;
    }

    // The lowest i >= floor such that every byte in [i, top) equals the byte
    // `period` back.
    uint32_t periodStart(uint32_t top, uint32_t period, uint32_t floor) const
    {
        uint32_t i = top;
        for (; i >= floor + 8; i -= 8)
            if (const uint64_t diff = load64(src_ + i - 8) ^ load64(src_ + i - 8 - period))
                return i - static_cast<uint32_t>(std::countl_zero(diff)) / 8;
        while (i > floor && src_[i - 1] == src_[i - 1 - period])
            --i;
        return i;
    }

    // Among candidates from `found` (the nearest reaching 256) on, the
    // farthest that reaches 256, with its true length.
    Match farthestLongMatch(const Chains &chains, uint32_t p, uint32_t found)
    {
        const uint32_t farthest = p >= window ? p - (window - 1) : 0; // 8192 back is passed over
        uint32_t next = chains.link[found % window];
        while (next != 0 && next - 1 >= farthest) {
            const uint32_t q = next - 1;
            if (reachesLongest(p, q)) {
                const uint32_t period = found - q;
                const uint32_t start = periodStart(found, period, farthest + period);
                found = q - period * ((found - start) / period);
                next = chains.link[found % window];
            } else {
                next = chains.link[q % window];
            }
        }
        return {exactAgreement(p, p - found), p - found};
    }

    // The full agreement at p with the bytes `distance` back, reusing the
    // last one measured at that distance when it covers p.
    uint32_t exactAgreement(uint32_t p, uint32_t distance)
    {
        Agreement &known = t_.exact[distance % window];
        if (known.start > p || p >= known.end)
            known = {p, p + agreement(p, p - distance, UINT32_MAX)};
        return known.end - p;
    }

    const uint8_t *src_;
    uint32_t length_;
    SearchTables &t_;
    uint32_t inserted_ = 0;
};

// ---- The compressor ------------------------------------------------------

bool tooLargeToCount(uint32_t length)
{
    const uint64_t m = uint64_t{length} + 2;
    return m + (m + 7) / 8 > INT32_MAX;
}

// Writes the match at p, or a literal where no copy form fits it; returns the
// input bytes consumed.
uint32_t writeMatch(StreamWriter &out, const uint8_t *src, uint32_t p, Match match)
{
    const uint32_t length = std::min(match.length, longestCopy);
    if (length >= 2 && length <= longestShortCopy && match.distance <= farthestShortCopy) {
        out.shortCopy(length, match.distance);
    } else if (length < 3) {
        out.literal(src[p]);
        return 1;
    } else {
        out.longCopy(length, match.distance);
    }
    return length;
}

// A short copy near by is kept over a longer match at p + 1 that is only
// reachable as a long copy, unless that one is longer by 3 or more.
bool keepShortOverFarther(Match here, Match next)
{
    return here.length >= 2 && here.length <= longestShortCopy && here.distance <= farthestShortCopy &&
           next.distance > farthestShortCopy && next.length - here.length < 3;
}

// The greedy loop with one position of look-ahead. A look-ahead that wins is
// the very search the next position would make, so it is kept for it.
void encode(StreamWriter &out, const uint8_t *src, uint32_t length, SearchTables &tables)
{
    MatchFinder finder(src, length, tables);
    out.literal(src[0]);
    out.literal(src[1]);
    uint32_t p = 2;
    Match pending;
    bool havePending = false;
    while (p < length - 1) {
        const Match here = havePending ? pending : finder.find(p);
        havePending = false;
        if (here.length == 0) {
            out.literal(src[p++]);
            continue;
        }
        const Match next = p + 1 < length - 1 ? finder.find(p + 1) : Match{};
        if (next.length > here.length && !keepShortOverFarther(here, next)) {
            out.literal(src[p++]);
            pending = next;
            havePending = true;
            continue;
        }
        p += writeMatch(out, src, p, here);
    }
    if (p < length)
        out.literal(src[p]);
    out.end();
}

// The checks both compressors make first, in their order.
int32_t checkArguments(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    if (!src || !dst)
        return badAddress;
    if (src_len == 0)
        return invalidArgument;
    return tooLargeToCount(src_len) ? noSpace : 0;
}

Owned<uint8_t> allocateOutput(uint32_t src_len)
{
    errno = 0;
    return Owned<uint8_t>(static_cast<uint8_t *>(std::malloc(prs_max_compressed_size(src_len))));
}

} // namespace

extern "C" uint32_t prs_max_compressed_size(uint32_t len)
{
    const uint64_t m = uint64_t{len} + 2;
    return static_cast<uint32_t>(std::min<uint64_t>(m + (m + 7) / 8, UINT32_MAX));
}

extern "C" int32_t prs_archive(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    int32_t result = checkArguments(src, dst, src_len);
    if (result != 0)
        return result;
    Owned<uint8_t> buffer = allocateOutput(src_len);
    if (!buffer)
        return allocationError();
    StreamWriter out(buffer.get());
    for (uint32_t i = 0; i < src_len; ++i)
        out.literal(src[i]);
    out.end();
    *dst = buffer.release();
    return static_cast<int32_t>(out.length());
}

extern "C" int32_t prs_compress(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    int32_t result = checkArguments(src, dst, src_len);
    if (result != 0)
        return result;
    if (src_len <= 3)
        return prs_archive(src, dst, src_len);
    errno = 0;
    Owned<SearchTables> tables(static_cast<SearchTables *>(std::calloc(1, sizeof(SearchTables))));
    if (!tables)
        return allocationError();
    Owned<uint8_t> buffer = allocateOutput(src_len);
    if (!buffer)
        return allocationError();
    StreamWriter out(buffer.get());
    encode(out, src, src_len, *tables);
    tables.reset();
    uint8_t *stream = buffer.release();
    if (auto *shrunk = static_cast<uint8_t *>(std::realloc(stream, out.length())))
        stream = shrunk;
    *dst = stream;
    return static_cast<int32_t>(out.length());
}
