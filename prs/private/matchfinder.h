#pragma once

// The match finder: the structures that find, at each position, the stated
// winner among the candidates (see compress.cpp for the rule), and the
// class that keeps them. matchfinder.cpp holds the trees of three bytes and
// the lists from 256 on, runfinder.cpp the runs of one byte value; what
// both use on every position is defined here.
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
//  - Short runs. A position with 3 to 255 bytes of its byte value left is
//    in no tree: which positions agree with it, and how far, follows from the
//    runs before it (see runfinder.cpp), each of which has one node in a tree
//    of runs. Descriptors are mostly such runs of zero bytes, and every long
//    run ends in 253 such positions.
//  - Exactly 8192 back. A tree whose latest position is that far back holds
//    no other in the window, so it is not walked. At the end of a search's
//    walk, the position that far back is passed over without comparing when
//    the agreement last measured there shows 10 bytes or more: it is beyond
//    the window of every later position, so no tree needs it.
//  - Two at a time. Two positions whose trees differ are inserted, or
//    searched, with their walks taking turns: neither reads or writes a node
//    of the other's tree, and an agreement measured for one while the other
//    is under way is still the one at that distance, so each finds what it
//    would find alone, after the other. A search made with the one before it
//    is kept for its turn, and inserted already when a copy passes over it.

#include "format.h"
#include "streamwriter.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace prs::compressor {

// At exactly `window` back only copies short enough for the length-in-word
// form can be written.
constexpr uint32_t passedOverAtWindow = longestWordCopy + 1;

inline uint64_t load64(const uint8_t *bytes)
{
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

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

// A position inside a run of one byte value with 3 to 255 bytes of it left
// is in no tree; runs have trees of their own (see runfinder.cpp). From 256
// on, a run's positions agree with each other as far as a copy reaches.
constexpr uint32_t shortRunEnd = longestCopy;
// The trees of runs, per byte value: one per run length from 3 to 255, and
// one for runs of 256 bytes or more.
constexpr uint32_t runTrees = shortRunEnd + 1;

// The lengths of the runs a byte value has had: bit n - 1 for length n,
// shortRunEnd standing for more.
class RunLengths {
public:
    bool has(uint32_t length) const { return (words_[(length - 1) / 64] >> (length - 1) % 64 & 1) != 0; }

    void add(uint32_t length) { words_[(length - 1) / 64] |= uint64_t{1} << (length - 1) % 64; }

    // Calls visit(length) for each length of `length` or more, shortest first.
    template <class Visit> void forEachFrom(uint32_t length, Visit visit) const
    {
        for (uint32_t word = (length - 1) / 64; word < std::size(words_); ++word) {
            uint64_t lengths = words_[word];
            if (word == (length - 1) / 64)
                lengths &= ~uint64_t{0} << (length - 1) % 64;
            for (; lengths != 0; lengths &= lengths - 1)
                visit(64 * word + static_cast<uint32_t>(std::countr_zero(lengths)) + 1);
        }
    }

private:
    uint64_t words_[shortRunEnd / 64];
};

// The tables up to `runRoot` start cleared; the others are only read where
// they were written for the position or the run length they name, so they
// start as they are (clearing them would cost a small input more than its
// search).
struct SearchTables {
    uint32_t lastPair[1 << 16];    // per byte pair, the latest position with it (see latestEntry)
    uint32_t root[1 << 16];        // per hash of three bytes, the latest position with it
    uint32_t latestRun[256];       // per byte value, the latest run's node
    RunLengths runLengths[256];    // per byte value, the lengths of its runs
    uint32_t agreementEnd[window]; // per distance modulo the window, where the last agreement measured ended
    uint32_t runRoot[256 * runTrees]; // per byte value and run length it had, the latest run's node
    uint32_t previousRun[ring];       // per run's node, the node of the run of its byte before it
    uint16_t link[2 * ring];          // per position modulo the ring, its lower and higher links
    uint32_t nextSame[ring];          // the next position with the same 256 bytes
    uint32_t farthestSame[ring];      // the farthest position in the window with the same 256 bytes
};
static_assert(sizeof(SearchTables) == 1066 * 1024);
constexpr size_t clearedTables = offsetof(SearchTables, runRoot);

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
    inline Match search(uint32_t x);

    // Inserts the positions [from, to) without a search, as those inside a
    // copy.
    void insertAll(uint32_t from, uint32_t to);

private:
    // Those declared inline are called only in the file that defines them,
    // and weighed there for inlining as class members are.

    // The trees of three bytes and the lists from 256 on (matchfinder.cpp).
    inline Match searchTree(uint32_t x, uint32_t pair, uint32_t run);
    inline uint32_t repeatedPeriod(uint32_t x, uint32_t pair) const;
    inline uint32_t replaceRepeats(uint32_t x, uint32_t to, uint32_t pair, uint32_t period);
    inline void insertInTree(uint32_t x, uint32_t pair);
    // Where the walks of x and x + 1 start, when they walk apart.
    struct TwoWalks {
        uint32_t pairAfter = 0; // x + 1's byte pair
        uint32_t *rootOfX = nullptr;
        uint32_t *rootOfY = nullptr;
        uint32_t distanceOfX = 0;
        uint32_t distanceOfY = 0;
    };
    inline bool walkApart(uint32_t x, uint32_t pair, TwoWalks &two);
    bool insertsTwo(uint32_t x, uint32_t pair);
    bool searchesTwo(uint32_t x, uint32_t pair, uint32_t pairDistance, Match &found);
    inline Match treeAnswer(uint32_t x, Descent found);
    static inline Match orPair(Match best, uint32_t pairDistance);
    inline uint32_t latestWithPair(uint32_t x, uint32_t pair);
    template <bool searching> inline Descent descend(uint32_t x, uint32_t pair);
    template <bool searching> class Walk;
    template <bool searching> Descent walk(uint32_t x, uint32_t distance, uint32_t shared);
    inline uint32_t joinSame(uint32_t x, uint32_t sameDistance);
    [[gnu::noinline]] Comparison compareFar(uint32_t x, uint32_t distance, uint32_t known, uint32_t limit);
    inline uint32_t agreement(uint32_t x, uint32_t distance, uint32_t known, uint32_t limit);

    // The runs (runfinder.cpp).

    // The best below 256 so far among the runs' positions, its length above
    // its nearness (see walk), and whether one agrees for 256 or more; and
    // whether every walk went to its end or to the end of the input, not
    // stopping at a length that depends on how much of the run is left.
    struct RunProbe {
        Match best;
        bool reaches256 = false;
        bool whole = true;
    };

    // The probe of the last search in a run, at `at` with `run` left.
    struct LastProbe {
        uint32_t at = 0;
        uint32_t run = 0;
        RunProbe probe;
    };
    inline RunProbe probeAllRuns(uint32_t x, uint32_t run);

    [[gnu::noinline]] Match searchShortRun(uint32_t x, uint32_t run);
    void insertRunNode(uint32_t x);
    inline void probeRuns(uint32_t x, uint32_t run, uint32_t rootEntry, RunProbe &probe) const;
    inline uint32_t farthestRunAgreeing256(uint32_t x, uint32_t run) const;
    [[gnu::noinline]] Match shorterRun(uint32_t x, uint32_t run) const;
    void insertRun(uint32_t from, uint32_t to);

    // What both files use, and what runs on every position.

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

    static bool isShortRun(uint32_t run) { return run != 0 && run < shortRunEnd; }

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

    // The third-last position of a run inserts the run's node; other
    // positions with a short run left are in no tree.
    void insertShortRun(uint32_t x, uint32_t run)
    {
        if (run == 3)
            insertRunNode(x);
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
    // bytes on. Data repeated from that far back meets it at every position:
    // an agreement of 10 or more is measured to its end once and kept, as
    // every long agreement is, so the positions after it within it are passed
    // over without comparing.
    Match agreementAtWindow(uint32_t x)
    {
        if (knownPassedOver(x))
            return {};
        const uint32_t n = compare(x, window, 0, std::min(passedOverAtWindow, length_ - x));
        if (n < passedOverAtWindow)
            return n >= 3 ? Match{n, window} : Match{};
        measureAtWindow(x);
        return {};
    }

    [[gnu::noinline]] void measureAtWindow(uint32_t x) { exactAgreement(x, window, passedOverAtWindow); }

    // Whether x is known to agree with the position exactly 8192 back for
    // 10 bytes or more, from the agreement last measured there.
    bool knownPassedOver(uint32_t x) const
    {
        const uint32_t end = t_.agreementEnd[window % window];
        return x < end && end - x >= passedOverAtWindow;
    }

    static uint16_t emptyLink(uint32_t x) { return static_cast<uint16_t>(x - (window + 1)); }

    // A link that x takes over, or empty once it has left the window.
    static uint16_t keptLink(uint32_t x, uint16_t link)
    {
        return static_cast<uint16_t>(x - link) <= window ? link : emptyLink(x);
    }

    // x takes the place of `replaced` in its tree: the subtrees below it
    // become x's, as far as they are still in the window.
    void takePlace(uint32_t x, uint32_t replaced)
    {
        const uint32_t from = lowerLink(replaced);
        const uint32_t to = lowerLink(x);
        t_.link[to] = keptLink(x, t_.link[from]);
        t_.link[to + 1] = keptLink(x, t_.link[from + 1]);
    }

    // The first position with x's 256 bytes within 8191 bytes before x, from
    // one such position on or before it.
    uint32_t farthestSameFrom(uint32_t farthest, uint32_t x) const
    {
        while (x - farthest >= window)
            farthest = t_.nextSame[farthest % ring];
        return farthest;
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
    LastProbe lastProbe_;
    // The answer of the search at searchedAhead_, made with the one before it.
    uint32_t searchedAhead_ = UINT32_MAX;
    Match ahead_;
};

// Writes the stream of src's `length` bytes (4 or more) to `stream`, which
// holds prs_max_compressed_size(length) bytes, and returns its length: the
// greedy parse over the finder's answers, in matchfinder.cpp so that the
// search is inlined into it. The writer is the parse's own, so that its
// position stays in registers.
uint32_t encode(uint8_t *stream, const uint8_t *src, uint32_t length, SearchTables &tables);

} // namespace prs::compressor
