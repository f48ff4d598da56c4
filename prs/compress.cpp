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
// Every position but the last is inserted into the search structures, in
// order, before any position after it is searched; so the candidates at p are
// all positions q in [p - 8192, p - 1] with p's first two bytes. The search
// finds the stated winner without comparing candidates one by one:
//
//  - Trees. Positions are kept in binary search trees, one per hash of their
//    first three bytes, ordered by the bytes that follow them (compared up to
//    256, in a fixed order of byte values), and newer always above older: the
//    position inserted becomes the root, and the old tree is split along the
//    path its bytes take (as LZ77 encoders of the LZMA family keep theirs).
//    For any length n up to 256, the positions agreeing with p for n bytes
//    sort next to each other, around where p sorts; the newest of them is
//    above all the others between it and p, so it lies on p's path. Positions
//    on the path come newest first. So the first position on the path to
//    reach n is the nearest with n or more, and the first to reach the
//    longest agreement below 256 is the winner below 256.
//  - A position that agrees with the one inserted for 256 bytes (or to the
//    end of the input) leaves the tree: the new one is nearer and agrees with
//    every later position exactly as far, up to 256, so it could never again
//    win below 256, and at 256 the lists below take over.
//  - Lengths of 3 or more are all in p's tree (same three bytes, same hash);
//    when none is, the nearest position with p's byte pair (one table entry
//    per pair) agrees for exactly 2.
//  - From 256 on. Positions with the same first 256 bytes are linked in order
//    (the tree shows each one the nearest before it), and each list keeps the
//    farthest of them within the window of its latest, a pointer that only
//    moves forward. When the tree shows that some position agrees for 256,
//    the list's farthest is the winner.
//  - 8192 back. A position exactly 8192 back agreeing for 10 bytes or more is
//    not taken as a winner below 256; it is the oldest in the window, so no
//    position after it on the path is in the window. From 256 on, the
//    farthest is sought within 8191 bytes.
//  - Lengths. Below 256 the comparisons give the true length. The winner from
//    256 on is measured to its end, and that end is kept per distance (and,
//    for the last repeat measured, for every multiple of its period), so one
//    long repeat is measured once, not at every position.
//  - Look-ahead. The search at p + 1 inserts p + 1 and runs right after the
//    one at p, when all positions before p + 1 are in: exactly the look-ahead's
//    candidates. When p becomes a literal, the next search at p + 1 would see
//    the same structures, so the look-ahead's answer is used for it. The
//    lengths compared are the true ones.
//  - Positions inside a copy are inserted without a search. Inside a run of
//    one byte, or a repeat whose previous period is the first position its
//    walk would meet, the walk's outcome is known (the new position takes
//    the older one's place), and is applied without walking.
//  - Short runs. A position with 3 to 63 bytes of its byte value left is in
//    no tree: which positions agree with it, and how far, follows from the
//    runs before it (see "Runs" below), each of which has one node in a tree
//    of runs. Descriptors are mostly such runs of zero bytes.
//  - Exactly 8192 back. A tree whose latest position is that far back holds
//    no other in the window, so it is not walked.
//
// The search tables take 868 KiB, whatever the input's length.
#include "format.h"
#include "prs.h"
#include "prsbuffer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace prs::format;

constexpr uint32_t longestShortCopy = 5;
constexpr uint32_t longestWordCopy = 9;
// At exactly `window` back only copies short enough for the length-in-word
// form can be written.
constexpr uint32_t passedOverAtWindow = longestWordCopy + 1;

template <class T> using Owned = std::unique_ptr<T, prs::Free>;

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

// What one descent of a tree found besides inserting its position.
struct Descent {
    Match below256;            // the stated winner among agreements below 256
    uint32_t sameDistance = 0; // the nearest position agreeing for 256 bytes or more; 0: none
};

// Slots per position in the rings: the window, the position inserted, and the
// farthest a same-string link may still point back to (see joinSame).
constexpr uint32_t ring = 2 * window;

// A position p in its tree: two links, at lowerLink(p) and the one after it,
// to the subtrees of older positions whose following bytes sort lower and
// higher, each named by the low 16 bits of its position. A node is only read while it is
// in the window, and its links are written while it is (cut to empty when
// they leave it, see walk), so they never point more than 2 * window + 1 back
// from any position reading them and 16 bits tell them apart. An empty link
// written at x names x - (window + 1): out of the window for everyone who
// reads it.
constexpr uint32_t lowerLink(uint32_t p)
{
    return 2 * (p % ring);
}

// The latest position with a byte pair, or in a tree, is kept as the position
// plus window + 1: the tables start cleared, and 0 then names a position out
// of the window of every other, so no test tells "none" apart.
constexpr uint32_t latestEntry(uint32_t p)
{
    return p + window + 1;
}

constexpr uint32_t distanceTo(uint32_t x, uint32_t entry)
{
    return x + window + 1 - entry;
}

// A position inside a run of one byte value with 3 to 63 bytes of it left is
// in no tree; runs have trees of their own (see MatchFinder, "Runs").
constexpr uint32_t shortRunEnd = 64;
// The trees of runs, per byte value: one per run length from 3 to 63, and one
// for runs of 64 bytes or more.
constexpr uint32_t runTrees = shortRunEnd + 1;

// The tables up to `previousRun` start cleared; the others are only read
// where they were written for the position they name, so they start as they
// are (clearing them would cost a small input more than its search).
struct SearchTables {
    uint32_t lastPair[1 << 16];       // per byte pair, the latest position with it (see latestEntry)
    uint32_t root[1 << 16];           // per hash of three bytes, the latest position with it
    uint32_t runRoot[256 * runTrees]; // per byte value and run length, the latest run's node
    uint32_t latestRun[256];          // per byte value, the latest run's node
    uint64_t runLengths[256];         // per byte value, bit n - 1 set for each run length n it had
    uint32_t agreementEnd[window]; // per distance modulo the window, where the last agreement measured ended
    uint32_t previousRun[ring];    // per run's node, the node of the run of its byte before it
    uint16_t link[2 * ring];       // per position modulo the ring, its lower and higher links
    uint32_t nextSame[ring];       // the next position with the same 256 bytes
    uint32_t farthestSame[ring];   // the farthest position in the window with the same 256 bytes
};
static_assert(sizeof(SearchTables) == 868 * 1024);
constexpr size_t clearedTables = offsetof(SearchTables, previousRun);

// The order of byte values in the trees: by their lowest differing bit (the
// order of the values bit-reversed), so that values counting up (identifiers,
// offsets) fall in a spread-out order and do not pile up on one side of a
// tree; and the lowest differing bit of two 8-byte words lies in their first
// differing byte, so one comparison of words gives both the agreement and the
// order. Any order of the byte values keeps the positions that agree with x
// for a given length side by side, which is all the search relies on.
// `diff` is the xor of `bytes` with the others, not 0.
inline bool sortsLower(uint64_t bytes, uint64_t diff)
{
    return (bytes & diff & (~diff + 1)) == 0;
}

// How far two positions agree, and whether the first sorts lower at the
// byte where they differ (when they do, within the limit asked for).
struct Comparison {
    uint32_t length;
    bool lower;
};

// `chosen` when `mask` is all ones, `other` when it is zero, without a branch.
inline uint32_t pick(uint32_t mask, uint32_t chosen, uint32_t other)
{
    return (chosen & mask) | (other & ~mask);
}

class MatchFinder {
public:
    MatchFinder(const uint8_t *src, uint32_t length, SearchTables &tables)
        : src_(src), length_(length), t_(tables)
    {
    }

    // Inserts x (before the last byte), the next position in order, and
    // returns the stated winner among the positions before it.
    [[gnu::always_inline]] Match search(uint32_t x)
    {
        const uint32_t pair = pairAt(x);
        const uint32_t pairDistance = latestWithPair(x, pair);
        const uint32_t run = runFrom(x, pair);
        const Match best = isShortRun(run) ? searchShortRun(x, run) : searchTree(x, pair, run);
        if (best.length != 0)
            return best;
        // No position agrees for 3 bytes, so the nearest with the pair agrees for exactly 2.
        return pairDistance <= window ? Match{2, pairDistance} : Match{};
    }

    // Inserts the positions [from, to) without a search, as those inside a
    // copy.
    void insertAll(uint32_t from, uint32_t to)
    {
        uint32_t x = from;
        while (x < to) {
            const uint32_t pair = pairAt(x);
            const uint32_t run = runFrom(x, pair);
            if (isShortRun(run)) {
                latestWithPair(x, pair);
                insertShortRun(x, run);
                ++x;
            } else if (const uint32_t runEnd = longRunFrom(x, to, pair); runEnd > x) {
                insertRun(x, runEnd);
                x = runEnd;
            } else {
                if (!replaceRepeated(x, pair))
                    insertInTree(x, pair);
                ++x;
            }
        }
    }

private:
    // Inside a run of one byte value, the first position that x's tree walk
    // meets is x - 1, the latest with its three bytes; when the run goes on
    // 256 bytes past x, they agree that far, and x takes x - 1's place in the
    // tree and after it among the positions with the same 256 bytes. Returns
    // the end of the positions from x (at most `to`) that do so, or x.
    uint32_t longRunFrom(uint32_t x, uint32_t to, uint32_t pair) const
    {
        const uint32_t end = t_.agreementEnd[1]; // of the last run measured
        if (x >= end || end - x < longestCopy || t_.root[tripleHash(x, pair)] != latestEntry(x - 1))
            return x;
        return std::min(to, end - (longestCopy - 1));
    }

    // The search at x in its tree of three bytes, `run` bytes of x's byte
    // from x on (256 standing for more).
    Match searchTree(uint32_t x, uint32_t pair, uint32_t run)
    {
        const Descent found = length_ - x >= 3 ? descend<true>(x, pair) : Descent{};
        const uint32_t farthest = joinSame(x, found.sameDistance);
        if (farthest != x)
            return {exactAgreement(x, x - farthest), x - farthest};
        if (run != 0 && found.below256.length == 0 && !continuesRun(x))
            return shorterRun(x, run);
        return found.below256;
    }

    // ---- Runs -------------------------------------------------------------
    //
    // A position x with r bytes of its byte value left (3 <= r < 64) agrees
    // with a position q of an earlier run of that value for the shorter of
    // their runs left, and when both have r left, for r and as far as the
    // bytes after the two runs agree. So the positions that agree with x
    // further than x - 1 (which agrees for r) are those r bytes before the
    // end of an earlier run at least r long, all equally far back from x as
    // the runs' ends are. Such positions are kept in no tree: each run of 3
    // bytes or more has one node, at its third-last position, in the tree of
    // its byte value and its length (64 standing for more), ordered by the
    // bytes after the run; a search at x walks the path of the bytes after its
    // run, without changing them, in each tree of runs at least r long. A run
    // takes one walk where its positions would each take one.

    static bool isShortRun(uint32_t run) { return run != 0 && run < shortRunEnd; }

    static uint32_t runTree(uint8_t byte, uint32_t length)
    {
        return byte * runTrees + std::min(length, shortRunEnd);
    }

    bool continuesRun(uint32_t x) const { return x > 0 && src_[x - 1] == src_[x]; }

    // How many bytes from x on are x's byte value (the end of the input
    // ending the run), up to 256, when 3 or more; 0 when fewer. `pair` is x's
    // byte pair. The run is measured once, from the first position asked
    // about in it.
    uint32_t runFrom(uint32_t x, uint32_t pair)
    {
        if (((pair ^ pair >> 8) & 0xFF) != 0)
            return 0;
        if (x - runStart_ >= runEnd_ - runStart_) {
            if (length_ - x < 3 || src_[x + 2] != src_[x])
                return 0;
            const uint64_t pattern = src_[x] * UINT64_C(0x0101010101010101);
            uint32_t end = x + 1;
            while (length_ - end >= 8 && load64(src_ + end) == pattern)
                end += 8;
            while (end < length_ && src_[end] == src_[x])
                ++end;
            runStart_ = x;
            runEnd_ = end;
        }
        const uint32_t left = runEnd_ - x;
        return left >= 3 ? std::min(left, longestCopy) : 0;
    }

    // The search at x, `run` (3 to 63) bytes of x's byte from x on; inserts
    // x's run when x is its node. Out of line, so that the search elsewhere
    // stays small.
    [[gnu::noinline]] Match searchShortRun(uint32_t x, uint32_t run)
    {
        RunProbe probe;
        for (uint64_t lengths = t_.runLengths[src_[x]] >> (run - 1) << (run - 1); lengths != 0;
             lengths &= lengths - 1)
            probeRuns(x, run, t_.runRoot[runTree(src_[x], lengthOf(lengths))], probe);
        Match best = probe.best;
        if (probe.reaches256) {
            const uint32_t distance = farthestRunAgreeing256(x, run);
            best = {exactAgreement(x, distance), distance};
        } else if (continuesRun(x)) {
            if (best.length <= run)
                best = {run, 1};
        } else if (best.length == 0) {
            best = shorterRun(x, run);
        }
        insertShortRun(x, run);
        return best;
    }

    // The third-last position of a run inserts the run's node; other
    // positions with a short run left are in no tree.
    void insertShortRun(uint32_t x, uint32_t run)
    {
        if (run != 3)
            return;
        const uint8_t byte = src_[x];
        uint32_t start = x;
        const uint32_t longest = x >= shortRunEnd - 3 ? x - (shortRunEnd - 3) : 0;
        while (start > longest && src_[start - 1] == byte)
            --start;
        const uint32_t length = std::min(x + 3 - start, shortRunEnd);
        t_.previousRun[x % ring] = t_.latestRun[byte];
        t_.latestRun[byte] = latestEntry(x);
        t_.runLengths[byte] |= uint64_t{1} << (length - 1);
        descendInto<false>(t_.runRoot[runTree(byte, length)], x, 3);
    }

    // The lowest run length set in a mask of runLengths.
    static uint32_t lengthOf(uint64_t lengths)
    {
        return static_cast<uint32_t>(std::countr_zero(lengths)) + 1;
    }

    // The best below 256 so far among the runs' positions, its length above
    // its nearness (see walk), and whether one agrees for 256 or more.
    struct RunProbe {
        Match best;
        bool reaches256 = false;
    };

    // Walks the path that the bytes after x's run (`run` bytes from x) take in
    // one tree of runs, from the node `rootEntry` names, for the positions
    // `run` bytes before the runs' ends: the tree's nodes agree with x's
    // run's node for 3 bytes and as far as the bytes after the runs agree.
    void probeRuns(uint32_t x, uint32_t run, uint32_t rootEntry, RunProbe &probe) const
    {
        const uint32_t node = x + run - 3;
        // How far the bytes from the node need comparing: to 256 from x.
        const uint32_t limit = std::min(longestCopy - run + 3, length_ - node);
        uint32_t lowerAgreement = 3;
        uint32_t higherAgreement = 3;
        for (uint32_t distance = distanceTo(node, rootEntry); distance <= window;) {
            const uint32_t n = compare(node, distance, std::min(lowerAgreement, higherAgreement), limit);
            const uint32_t length = run + n - 3;
            if (distance == window && length >= passedOverAtWindow)
                return;
            if (length >= longestCopy) {
                probe.reaches256 = true;
                return;
            }
            if (length > probe.best.length || (length == probe.best.length && distance < probe.best.distance))
                probe.best = {length, distance};
            if (n == limit) // to the end of the input: none further back agrees further
                return;
            const uint32_t q = node - distance;
            const bool lower = sortsLower(src_[q + n], src_[q + n] ^ src_[node + n]);
            const uint16_t *const links = t_.link + lowerLink(q);
            (lower ? lowerAgreement : higherAgreement) = n;
            distance = static_cast<uint16_t>(node - links[lower ? 1 : 0]);
        }
    }

    // The farthest position within 8191 bytes that agrees with x for 256
    // bytes or more, x having `run` bytes of its byte left: one `run` bytes
    // before the end of an earlier run of that byte, which are listed from
    // the latest back.
    uint32_t farthestRunAgreeing256(uint32_t x, uint32_t run) const
    {
        uint32_t farthest = 0;
        for (uint32_t entry = t_.latestRun[src_[x]];;) {
            const uint32_t distance = distanceTo(x, entry) + run - 3;
            if (distance >= window)
                return farthest;
            if (distance <= x && compare(x, distance, 0, longestCopy) == longestCopy)
                farthest = distance;
            entry = t_.previousRun[(x - (distance - run + 3)) % ring];
        }
    }

    // The winner at the first position of a run (`run` bytes, 256 standing
    // for more) when no position agrees for the whole run: the nearest whose
    // run left is the longest shorter than x's. The latest run of each length
    // has the nearest positions with each length left, up to its own.
    [[gnu::noinline]] Match shorterRun(uint32_t x, uint32_t run) const
    {
        uint32_t best = 0; // its length above its nearness, as in walk
        for (uint64_t lengths = t_.runLengths[src_[x]]; lengths != 0; lengths &= lengths - 1) {
            const uint32_t length = lengthOf(lengths);
            // The run's end is `ends` back; its position with k left, `ends` + k.
            const uint32_t ends = distanceTo(x, t_.runRoot[runTree(src_[x], length)]) - 3;
            if (ends >= window)
                continue;
            uint32_t left = std::min({length, shortRunEnd - 1, run - 1, window - ends});
            if (ends + left == window && left >= passedOverAtWindow)
                --left;
            if (left >= 3)
                best = std::max(best, left << 16 | (window - (ends + left)));
        }
        return best != 0 ? Match{best >> 16, window - (best & 0xFFFF)} : Match{};
    }

    // Inside a repeat, the first position that x's tree walk meets may be the
    // one a period back, agreeing with it for 256 bytes or more (as the last
    // agreement measured at that distance shows): then x takes its place, and
    // the walk is spared. Returns whether it did.
    bool replaceRepeated(uint32_t x, uint32_t pair)
    {
        if (length_ - x < longestCopy)
            return false;
        uint32_t &root = t_.root[tripleHash(x, pair)];
        const uint32_t period = distanceTo(x, root);
        const uint32_t end = t_.agreementEnd[period % window];
        if (period >= window || x >= end || end - x < longestCopy)
            return false;
        root = latestEntry(x);
        t_.lastPair[pair] = latestEntry(x);
        takePlace(x, x - period);
        joinSame(x, period);
        return true;
    }

    // Inserts the run positions [from, to) as one by one would, at once:
    // only the last one stays in the tree.
    void insertRun(uint32_t from, uint32_t to)
    {
        const uint32_t last = to - 1;
        const uint32_t pair = pairAt(from);
        t_.lastPair[pair] = latestEntry(last);
        t_.root[tripleHash(from, pair)] = latestEntry(last);
        takePlace(last, from - 1);
        for (uint32_t x = from; x < to; ++x)
            t_.nextSame[(x - 1) % ring] = x;
        t_.farthestSame[last % ring] = farthestSameFrom(t_.farthestSame[(from - 1) % ring], last);
    }

    // Inserts x, whose byte pair is `pair`, in its tree of three bytes
    // without a search, as a position inside a copy.
    void insertInTree(uint32_t x, uint32_t pair)
    {
        latestWithPair(x, pair);
        joinSame(x, length_ - x >= 3 ? descend<false>(x, pair).sameDistance : 0);
    }

    // The bytes are read once per position: as far as the compiler knows,
    // any store to the tables may change them.
    uint32_t pairAt(uint32_t p) const { return src_[p] | src_[p + 1] << 8; }

    // The hash of p's first three bytes, the first two being `pair`.
    uint32_t tripleHash(uint32_t p, uint32_t pair) const
    {
        const uint32_t bytes = pair | src_[p + 2] << 16;
        return (bytes * UINT32_C(2654435761)) >> 16;
    }

    // Records x as the latest with its byte pair; returns how far back the
    // one before it was (beyond the window when there is none).
    uint32_t latestWithPair(uint32_t x, uint32_t pair)
    {
        uint32_t &latest = t_.lastPair[pair];
        const uint32_t distance = distanceTo(x, latest);
        latest = latestEntry(x);
        return distance;
    }

    // Inserts x as the root of its byte pair's tree, splitting the old tree
    // along the path that x's bytes take through it, as LZ77 encoders of the
    // LZMA family keep theirs. The path meets, for every length, the nearest
    // position agreeing that far.
    template <bool searching> Descent descend(uint32_t x, uint32_t pair)
    {
        return descendInto<searching>(t_.root[tripleHash(x, pair)], x, 0);
    }

    // The same in the tree whose latest position `root` holds, all of whose
    // positions agree with x for `shared` bytes.
    template <bool searching> Descent descendInto(uint32_t &root, uint32_t x, uint32_t shared)
    {
        const uint32_t distance = distanceTo(x, root);
        root = latestEntry(x);
        if (distance < window)
            return walk<searching>(x, distance, shared);
        // An empty tree, as in data that does not repeat, or one whose latest
        // position is the oldest in the window, which no later position
        // reaches: as in data repeated from exactly 8192 back.
        t_.link[lowerLink(x)] = t_.link[lowerLink(x) + 1] = emptyLink(x);
        if (searching && distance == window)
            return {agreementAtWindow(x), 0};
        return {};
    }

    // The match with the position exactly 8192 back, passed over from 10
    // bytes on.
    Match agreementAtWindow(uint32_t x) const
    {
        const uint32_t n = compare(x, window, 0, std::min(passedOverAtWindow, length_ - x));
        return n >= 3 && n < passedOverAtWindow ? Match{n, window} : Match{};
    }

    // The walk down a tree that has a position in the window, `distance`
    // back; kept apart, so that the common case of an empty tree stays small
    // where it is inlined. Which side of x each position falls on is as
    // likely one way as the other, so the steps choose without branching: a
    // mispredicted branch costs more than a step.
    template <bool searching> [[gnu::noinline]] Descent walk(uint32_t x, uint32_t distance, uint32_t shared)
    {
        const uint8_t *const newer = src_ + x;
        uint16_t *const link = t_.link;
        const uint32_t limit = std::min(longestCopy, length_ - x);
        // Where the next position sorting lower [0], and higher [1], goes:
        // the index of a link. Kept in memory, since the step only stores
        // through it.
        uint32_t slot[2] = {lowerLink(x), lowerLink(x) + 1};
        uint32_t lowerAgreement = shared; // with the nearest lower and higher so far
        uint32_t higherAgreement = shared;
        // The best agreement below 256 so far and its nearness in one number,
        // so that the largest is the longest and the nearest among equals:
        // positions come nearest first, so that is the first to reach it.
        uint32_t best = 0;
        uint32_t sameDistance = 0;
        const auto result = [&] {
            const uint32_t length = best >> 16;
            return Descent{length >= 3 ? Match{length, window - (best & 0xFFFF)} : Match{}, sameDistance};
        };
        // One step, to the position `distance` back; false when x takes its
        // place. The position exactly 8192 back is passed over from 10 bytes
        // on.
        const auto step = [&](bool atWindow) {
            const uint32_t q = x - distance;
            const uint32_t node = lowerLink(q);
            const uint16_t lowerChild = link[node];
            const uint16_t higherChild = link[node + 1];
            const uint32_t known = std::min(lowerAgreement, higherAgreement);
            uint64_t older = 0;
            uint64_t diff = 0; // of the 8 bytes from `known` on, when they are all before the limit
            if (known + 8 <= limit) {
                older = load64(newer - distance + known);
                diff = older ^ load64(newer + known);
            }
            uint32_t n;
            bool lower;
            if (diff != 0) [[likely]] {
                n = known + static_cast<uint32_t>(std::countr_zero(diff)) / 8;
                lower = sortsLower(older, diff);
            } else {
                const Comparison far = compareFar(x, distance, known, limit);
                n = far.length;
                lower = far.lower;
                if (n == limit) { // x takes q's place: q can never beat x again
                    link[slot[0]] = keptLink(x, lowerChild);
                    link[slot[1]] = keptLink(x, higherChild);
                    const bool counts = !atWindow || n < passedOverAtWindow;
                    if (n == longestCopy)
                        sameDistance = counts ? distance : 0;
                    else
                        best = std::max(best, counts ? n << 16 | (window - distance) : 0);
                    return false;
                }
            }
            const bool counts = !atWindow || n < passedOverAtWindow;
            if constexpr (searching)
                best = std::max(best, counts ? n << 16 | (window - distance) : 0);
            // q hangs on x's lower side and the path goes on among the
            // positions above q, or the other way round.
            const uint32_t hangsLower = 0 - static_cast<uint32_t>(lower);
            link[slot[lower ? 0 : 1]] = static_cast<uint16_t>(q);
            slot[lower ? 0 : 1] = node + lower;
            lowerAgreement = pick(hangsLower, n, lowerAgreement);
            higherAgreement = pick(hangsLower, higherAgreement, n);
            distance = static_cast<uint16_t>(x - pick(hangsLower, higherChild, lowerChild));
            return true;
        };
        while (distance < window)
            if (!step(false))
                return result();
        // The oldest position in the window is the last: what hangs below it is older.
        if (distance == window && !step(true))
            return result();
        link[slot[0]] = link[slot[1]] = emptyLink(x);
        return result();
    }

    static uint16_t emptyLink(uint32_t x) { return static_cast<uint16_t>(x - (window + 1)); }

    // x takes the place of `replaced` in its tree: the subtrees below it
    // become x's, as far as they are still in the window.
    void takePlace(uint32_t x, uint32_t replaced)
    {
        const uint32_t from = lowerLink(replaced);
        const uint32_t to = lowerLink(x);
        t_.link[to] = keptLink(x, t_.link[from]);
        t_.link[to + 1] = keptLink(x, t_.link[from + 1]);
    }

    // A link that x takes over, or empty once it has left the window.
    static uint16_t keptLink(uint32_t x, uint16_t link)
    {
        return static_cast<uint16_t>(x - link) <= window ? link : emptyLink(x);
    }

    // Links x after the nearest earlier position with the same 256 bytes
    // (sameDistance back, 0 when there is none) and returns the farthest of
    // them within 8191 bytes, or x itself when there is none.
    uint32_t joinSame(uint32_t x, uint32_t sameDistance)
    {
        uint32_t farthest = x;
        if (sameDistance != 0) {
            const uint32_t nearest = x - sameDistance;
            t_.nextSame[nearest % ring] = x;
            farthest = farthestSameFrom(t_.farthestSame[nearest % ring], x);
        }
        t_.farthestSame[x % ring] = farthest;
        return farthest;
    }

    // The first position with x's 256 bytes within 8191 bytes before x, from
    // one such position on or before it.
    uint32_t farthestSameFrom(uint32_t farthest, uint32_t x) const
    {
        while (x - farthest >= window)
            farthest = t_.nextSame[farthest % ring];
        return farthest;
    }

    // How many bytes from `from` on agree between x and `distance` back, up
    // to `to` (at most the bytes left from x).
    uint32_t compare(uint32_t x, uint32_t distance, uint32_t from, uint32_t to) const
    {
        const uint8_t *a = src_ + x;
        const uint8_t *b = a - distance;
        uint32_t n = from;
        for (; n + 8 <= to; n += 8)
            if (const uint64_t diff = load64(a + n) ^ load64(b + n))
                return n + static_cast<uint32_t>(std::countr_zero(diff)) / 8;
        while (n < to && a[n] == b[n])
            ++n;
        return n;
    }

    // How far x and the position `distance` back agree, given that the first
    // `known` bytes do, up to `limit`, and whether the older sorts lower where
    // they differ: for the walk, when the 8 bytes from `known` on agree or
    // reach past the limit, which is rare enough to stay out of its way.
    [[gnu::noinline]] Comparison compareFar(uint32_t x, uint32_t distance, uint32_t known, uint32_t limit)
    {
        const uint32_t n = agreement(x, distance, known, limit);
        return {n, n < limit && sortsLower(src_[x - distance + n], src_[x - distance + n] ^ src_[x + n])};
    }

    // The agreement at x with the bytes `distance` back, given that the
    // first `known` agree, up to `limit`. A long one comes from the stretch
    // last measured at that distance, or is measured to its end and kept, so
    // that a long repeat is measured once per distance and not once per
    // position.
    uint32_t agreement(uint32_t x, uint32_t distance, uint32_t known, uint32_t limit)
    {
        if (const uint32_t end = t_.agreementEnd[distance % window]; x < end)
            return std::min(end - x, limit);
        const uint32_t direct = std::min(limit, known + 32);
        const uint32_t n = compare(x, distance, known, direct);
        if (n < direct || n == limit)
            return n;
        return std::min(exactAgreement(x, distance, n), limit);
    }

    // The full agreement at x with the bytes `distance` back (the first
    // `known` of them agreeing). Positions only grow, so a stretch measured
    // earlier at the same distance covers x exactly when x is before its end.
    uint32_t exactAgreement(uint32_t x, uint32_t distance, uint32_t known = 0)
    {
        uint32_t &end = t_.agreementEnd[distance % window];
        if (x >= end) {
            if (repeat_.covers(x, distance)) {
                end = repeat_.end;
            } else {
                end = x + compare(x, distance, known, length_ - x);
                repeat_.offer({distance, x, end});
            }
        }
        return end - x;
    }

    // A stretch [start, end) where every byte equals the one `period` back,
    // end being the first that does not (or the end of the input). From any
    // x in it, the bytes a multiple of the period back, if they lie no
    // earlier than one period before the start, agree up to the same end:
    // so a run, or a pattern repeated, is measured once for all the
    // distances that the search asks about in it.
    struct Repeat {
        uint32_t period = 0;
        uint32_t start = 0;
        uint32_t end = 0;

        bool covers(uint32_t x, uint32_t distance) const
        {
            return x < end && distance % period == 0 && x - distance + period >= start;
        }

        // Keeps the shorter period while the current stretch lasts.
        void offer(Repeat measured)
        {
            if (measured.start >= end || measured.period < period)
                *this = measured;
        }
    };

    const uint8_t *src_;
    uint32_t length_;
    SearchTables &t_;
    Repeat repeat_;
    uint32_t runStart_ = 0; // the run last measured: every byte in [runStart_, runEnd_) is the same
    uint32_t runEnd_ = 0;
};

// ---- The compressor ------------------------------------------------------

// The all-literal stream's length, without the saturation of the public
// function, so that the largest input can be checked against it.
constexpr uint64_t allLiteralLength(uint64_t length)
{
    return length + 2 + (length + 2 + 7) / 8;
}
static_assert(allLiteralLength(PRS_MAX_INPUT) <= INT32_MAX &&
                  allLiteralLength(PRS_MAX_INPUT + 1ull) > INT32_MAX,
              "PRS_MAX_INPUT is the longest input whose stream a result can count");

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

// The greedy loop with one position of look-ahead. The look-ahead inserts
// p + 1 as the next search there would; when that search comes, its answer is
// the look-ahead's, since nothing was inserted in between.
void encode(StreamWriter &out, const uint8_t *src, uint32_t length, SearchTables &tables)
{
    MatchFinder finder(src, length, tables);
    finder.insertAll(0, 2);
    out.literal(src[0]);
    out.literal(src[1]);
    const uint32_t last = length - 1;
    uint32_t p = 2;
    Match here = finder.search(p);
    while (p < last) {
        if (here.length == 0) {
            out.literal(src[p++]);
            here = p < last ? finder.search(p) : Match{};
            continue;
        }
        const Match next = p + 1 < last ? finder.search(p + 1) : Match{};
        if (next.length > here.length && !keepShortOverFarther(here, next)) {
            out.literal(src[p++]);
            here = next;
            continue;
        }
        const uint32_t used = writeMatch(out, src, p, here);
        finder.insertAll(std::min(p + 2, last), std::min(p + used, last));
        p += used;
        here = used == 1 ? next : p < last ? finder.search(p) : Match{};
    }
    if (p < length)
        out.literal(src[p]);
    out.end();
}

// The checks both compressors make first, in their order.
int32_t checkArguments(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    if (!src || !dst)
        return PRS_NULL_POINTER;
    if (src_len == 0)
        return PRS_ZERO_LENGTH;
    return src_len > PRS_MAX_INPUT ? PRS_NO_SPACE : 0;
}

Owned<uint8_t> allocateOutput(uint32_t src_len)
{
    errno = 0;
    return Owned<uint8_t>(static_cast<uint8_t *>(std::malloc(prs_max_compressed_size(src_len))));
}

} // namespace

extern "C" uint32_t prs_max_compressed_size(uint32_t len)
{
    return static_cast<uint32_t>(std::min<uint64_t>(allLiteralLength(len), UINT32_MAX));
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
    Owned<SearchTables> tables(static_cast<SearchTables *>(std::malloc(sizeof(SearchTables))));
    if (!tables)
        return allocationError();
    std::memset(tables.get(), 0, clearedTables);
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
