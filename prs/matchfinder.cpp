// The match finder's trees: positions kept by their first three bytes and
// ordered by the bytes after them, walked once per position; the lists of
// positions with the same first 256 bytes; and the measuring of agreements.
// The runs of one byte value are in runfinder.cpp.
#include "matchfinder.h"

#include <algorithm>
#include <bit>

namespace prs::compressor {

// Inlined into the parse below: it runs once per position searched.
[[gnu::always_inline]] inline Match MatchFinder::search(uint32_t x)
{
    if (x == searchedAhead_)
        return ahead_;
    const uint32_t pair = pairAt(x);
    const uint32_t pairDistance = latestWithPair(x, pair);
    const uint32_t run = runFrom(x, pair);
    // Two searches at once only where the bytes repeat near by, as in
    // descriptors and text: in bytes that do not, the trees are mostly
    // empty and the walks short, and trying would cost more than it saves.
    if (Match found;
        run == 0 && pairDistance <= farthestShortCopy && searchesTwo(x, pair, pairDistance, found))
        return found;
    return orPair(isShortRun(run) ? searchShortRun(x, run) : searchTree(x, pair, run), pairDistance);
}

// `best`, or when no position agrees for 3 bytes, the nearest with the pair,
// `pairDistance` back, which agrees for exactly 2: a match only a short copy
// can take, so none beyond its reach (the position is a literal whatever
// else, and the look-ahead's match, when it is the one at p + 1, never beats
// a match that can be written).
inline Match MatchFinder::orPair(Match best, uint32_t pairDistance)
{
    if (best.length != 0)
        return best;
    return pairDistance <= farthestShortCopy ? Match{2, pairDistance} : Match{};
}

void MatchFinder::insertAll(uint32_t from, uint32_t to)
{
    // The look-ahead's search, made with the one after it, has inserted that
    // one already when a copy goes past it.
    uint32_t x = from == searchedAhead_ ? from + 1 : from;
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
        } else if (const uint32_t period = repeatedPeriod(x, pair); period != 0) {
            x = replaceRepeats(x, to, pair, period);
        } else if (run == 0 && x + 1 < to && insertsTwo(x, pair)) {
            x += 2;
        } else {
            insertInTree(x, pair);
            ++x;
        }
    }
}

// The search at x in its tree of three bytes, `run` bytes of x's byte
// from x on (256 standing for more).
inline Match MatchFinder::searchTree(uint32_t x, uint32_t pair, uint32_t run)
{
    const Match best = treeAnswer(x, length_ - x >= 3 ? descend<true>(x, pair) : Descent{});
    if (run != 0 && best.length == 0 && !continuesRun(x))
        return shorterRun(x, run);
    return best;
}

// Inside a repeat, the first position that x's tree walk meets may be the
// one a period back, agreeing with it for 256 bytes or more (as the last
// agreement measured at that distance shows): then x takes its place, and
// the walk is spared. Returns that period, or 0 when x is not so placed.
inline uint32_t MatchFinder::repeatedPeriod(uint32_t x, uint32_t pair) const
{
    if (length_ - x < longestCopy)
        return 0;
    const uint32_t period = distanceTo(x, t_.root[tripleHash(x, pair)]);
    const uint32_t end = t_.agreementEnd[period % window];
    return period >= window || x >= end || end - x < longestCopy ? 0 : period;
}

// Lets x, `period` back from its tree's latest, take that one's place, and
// each position after it before `to` that is placed the same way, as one by
// one would; returns the first position after them. Within the agreement
// measured at that distance only the tree's latest needs checking, and a
// pair of one byte value leaves the rest to the runs.
inline uint32_t MatchFinder::replaceRepeats(uint32_t x, uint32_t to, uint32_t pair, uint32_t period)
{
    const uint32_t end = t_.agreementEnd[period % window];
    const uint32_t stop = std::min({to, end - (longestCopy - 1), length_ - (longestCopy - 1)});
    for (uint32_t hash = tripleHash(x, pair);;) {
        t_.root[hash] = latestEntry(x);
        t_.lastPair[pair] = latestEntry(x);
        takePlace(x, x - period);
        joinSame(x, period);
        if (++x >= stop)
            return x;
        pair = pairAt(x);
        hash = tripleHash(x, pair);
        if (((pair ^ pair >> 8) & 0xFF) == 0 || t_.root[hash] != latestEntry(x - period))
            return x;
    }
}

// Inserts x, whose byte pair is `pair`, in its tree of three bytes
// without a search, as a position inside a copy.
inline void MatchFinder::insertInTree(uint32_t x, uint32_t pair)
{
    latestWithPair(x, pair);
    joinSame(x, length_ - x >= 3 ? descend<false>(x, pair).sameDistance : 0);
}

// Records x as the latest with its byte pair; returns how far back the
// one before it was (beyond the window when there is none).
inline uint32_t MatchFinder::latestWithPair(uint32_t x, uint32_t pair)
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
template <bool searching> inline Descent MatchFinder::descend(uint32_t x, uint32_t pair)
{
    return descendInto<searching>(t_.root[tripleHash(x, pair)], x, 0);
}

// The walk down a tree that has a position in the window, `distance` back,
// one step at a time, so that two walks in different trees can take turns
// (see insertsTwo). Which side of x each position falls on is as likely one
// way as the other, so the steps choose without branching: a mispredicted
// branch costs more than a step.
template <bool searching> class MatchFinder::Walk {
public:
    Walk(MatchFinder &finder, uint32_t x, uint32_t distance, uint32_t shared)
        : finder_(finder), newer_(finder.src_ + x), x_(x), distance_(distance),
          limit_(std::min(longestCopy, finder.length_ - x)), slot_{lowerLink(x), lowerLink(x) + 1},
          lowerAgreement_(shared), higherAgreement_(shared)
    {
    }

    // Takes the next step; false once the walk has ended. The oldest
    // position in the window is the last: what hangs below it is older. A
    // search passes it over when it is known to agree for 10 bytes or more
    // (as in data repeated from exactly 8192 back, where every position
    // meets it): it would not count, and it is beyond the window of every
    // later position, so no tree needs it.
    bool advance()
    {
        if (distance_ < window) [[likely]]
            return step(false);
        if (distance_ == window && !(searching && finder_.knownPassedOver(x_)) && !step(true))
            return false;
        uint16_t *const link = finder_.t_.link;
        link[slot_[0]] = link[slot_[1]] = emptyLink(x_);
        return false;
    }

    Descent result() const
    {
        const uint32_t length = best_ >> 16;
        return Descent{length >= 3 ? Match{length, window - (best_ & 0xFFFF)} : Match{}, sameDistance_};
    }

private:
    // One step, to the position `distance_` back; false when x takes its
    // place. The position exactly 8192 back is passed over from 10 bytes
    // on.
    bool step(bool atWindow)
    {
        uint16_t *const link = finder_.t_.link;
        const uint32_t distance = distance_;
        const uint32_t q = x_ - distance;
        const uint32_t node = lowerLink(q);
        const uint16_t lowerChild = link[node];
        const uint16_t higherChild = link[node + 1];
        const uint32_t known = std::min(lowerAgreement_, higherAgreement_);
        uint64_t older = 0;
        uint64_t diff = 0; // of the 8 bytes from `known` on, when they are all before the limit
        uint32_t from = known;
        if (from + 8 <= limit_) {
            older = load64(newer_ - distance + from);
            diff = older ^ load64(newer_ + from);
            // Records repeat for more than 8 bytes often enough that the
            // next 8 are worth comparing before going out of line.
            if (diff == 0 && from + 16 <= limit_) {
                from += 8;
                older = load64(newer_ - distance + from);
                diff = older ^ load64(newer_ + from);
            }
        }
        uint32_t n;
        bool lower;
        if (diff != 0) [[likely]] {
            n = from + static_cast<uint32_t>(std::countr_zero(diff)) / 8;
            lower = sortsLower(older, diff);
        } else {
            const Comparison far = finder_.compareFar(x_, distance, from, limit_);
            n = far.length;
            lower = far.lower;
            if (n == limit_) { // x takes q's place: q can never beat x again
                link[slot_[0]] = keptLink(x_, lowerChild);
                link[slot_[1]] = keptLink(x_, higherChild);
                const bool counts = !atWindow || n < passedOverAtWindow;
                if (n == longestCopy)
                    sameDistance_ = counts ? distance : 0;
                else
                    best_ = std::max(best_, counts ? n << 16 | (window - distance) : 0);
                return false;
            }
        }
        const bool counts = !atWindow || n < passedOverAtWindow;
        if constexpr (searching)
            best_ = std::max(best_, counts ? n << 16 | (window - distance) : 0);
        // q hangs on x's lower side and the path goes on among the
        // positions above q, or the other way round.
        const uint32_t hangsLower = 0 - static_cast<uint32_t>(lower);
        link[slot_[lower ? 0 : 1]] = static_cast<uint16_t>(q);
        slot_[lower ? 0 : 1] = node + lower;
        lowerAgreement_ = pick(hangsLower, n, lowerAgreement_);
        higherAgreement_ = pick(hangsLower, higherAgreement_, n);
        distance_ = static_cast<uint16_t>(x_ - pick(hangsLower, higherChild, lowerChild));
        return true;
    }

    MatchFinder &finder_;
    const uint8_t *const newer_;
    const uint32_t x_;
    uint32_t distance_;
    const uint32_t limit_;
    // Where the next position sorting lower [0], and higher [1], goes: the
    // index of a link. Kept in memory, since the step only stores through it.
    uint32_t slot_[2];
    uint32_t lowerAgreement_; // with the nearest lower and higher so far
    uint32_t higherAgreement_;
    // The best agreement below 256 so far and its nearness in one number,
    // so that the largest is the longest and the nearest among equals:
    // positions come nearest first, so that is the first to reach it.
    uint32_t best_ = 0;
    uint32_t sameDistance_ = 0;
};

// Two walks in different trees, taking turns until both have ended.
template <class Path> void takeTurns(Path &first, Path &second)
{
    bool firstGoes = true;
    bool secondGoes = true;
    while (firstGoes && secondGoes) {
        firstGoes = first.advance();
        secondGoes = second.advance();
    }
    while (firstGoes)
        firstGoes = first.advance();
    while (secondGoes)
        secondGoes = second.advance();
}

// Kept apart, so that the common case of an empty tree stays small where it
// is inlined.
template <bool searching>
[[gnu::noinline]] Descent MatchFinder::walk(uint32_t x, uint32_t distance, uint32_t shared)
{
    Walk<searching> path(*this, x, distance, shared);
    while (path.advance()) {
    }
    return path.result();
}

// Whether x, whose byte pair is `pair`, and x + 1 each walk a tree that
// the other does not, x + 1 in no run and more than a copy from the end of
// the input; if so, `two` says where. Two walks in different trees touch
// none of each other's nodes, so they can take turns: a walk waits on each
// step's loads, and the two then wait at once. What they find is what one
// walk after the other finds: an agreement measured out of order at a
// distance is still the one there, as a walk compares 8 bytes itself before
// it asks (the input going on for more than a copy after them).
inline bool MatchFinder::walkApart(uint32_t x, uint32_t pair, TwoWalks &two)
{
    const uint32_t y = x + 1;
    if (length_ - y < longestCopy + 8)
        return false;
    two.pairAfter = pairAt(y);
    if (runFrom(y, two.pairAfter) != 0)
        return false;
    two.rootOfX = &t_.root[tripleHash(x, pair)];
    two.rootOfY = &t_.root[tripleHash(y, two.pairAfter)];
    two.distanceOfX = distanceTo(x, *two.rootOfX);
    two.distanceOfY = distanceTo(y, *two.rootOfY);
    return two.rootOfX != two.rootOfY && two.distanceOfX < window && two.distanceOfY < window;
}

// Inserts x, whose byte pair is `pair`, and x + 1 in their trees of three
// bytes, the walks taking turns, when they walk apart; returns whether it
// did.
[[gnu::noinline]] bool MatchFinder::insertsTwo(uint32_t x, uint32_t pair)
{
    const uint32_t y = x + 1;
    TwoWalks two;
    if (!walkApart(x, pair, two) || repeatedPeriod(y, two.pairAfter) != 0)
        return false;
    latestWithPair(x, pair);
    latestWithPair(y, two.pairAfter);
    *two.rootOfX = latestEntry(x);
    *two.rootOfY = latestEntry(y);
    Walk<false> first(*this, x, two.distanceOfX, 0);
    Walk<false> second(*this, y, two.distanceOfY, 0);
    takeTurns(first, second);
    joinSame(x, first.result().sameDistance);
    joinSame(y, second.result().sameDistance);
    return true;
}

// The search at x, whose byte pair is `pair`, the nearest with it
// `pairDistance` back, and the one at x + 1, which the parse always asks for
// next, when they walk apart: returns whether it made them, x's answer in
// `found`, and keeps x + 1's for its turn. Nothing is inserted between the
// two.
[[gnu::noinline]] bool MatchFinder::searchesTwo(uint32_t x, uint32_t pair, uint32_t pairDistance,
                                                Match &found)
{
    const uint32_t y = x + 1;
    TwoWalks two;
    if (!walkApart(x, pair, two))
        return false;
    const uint32_t pairDistanceAfter = latestWithPair(y, two.pairAfter);
    *two.rootOfX = latestEntry(x);
    *two.rootOfY = latestEntry(y);
    Walk<true> first(*this, x, two.distanceOfX, 0);
    Walk<true> second(*this, y, two.distanceOfY, 0);
    takeTurns(first, second);
    found = orPair(treeAnswer(x, first.result()), pairDistance);
    ahead_ = orPair(treeAnswer(y, second.result()), pairDistanceAfter);
    searchedAhead_ = y;
    return true;
}

// The winner at x from what the walk of its tree found: from 256 on, the
// farthest with the same 256 bytes; below, the walk's.
inline Match MatchFinder::treeAnswer(uint32_t x, Descent found)
{
    const uint32_t farthest = joinSame(x, found.sameDistance);
    if (farthest != x)
        return {exactAgreement(x, x - farthest), x - farthest};
    return found.below256;
}

// Links x after the nearest earlier position with the same 256 bytes
// (sameDistance back, 0 when there is none) and returns the farthest of
// them within 8191 bytes, or x itself when there is none.
inline uint32_t MatchFinder::joinSame(uint32_t x, uint32_t sameDistance)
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

// How far x and the position `distance` back agree, given that the first
// `known` bytes do, up to `limit`, and whether the older sorts lower where
// they differ: for the walk, when the 8 bytes from `known` on agree or
// reach past the limit, which is rare enough to stay out of its way.
[[gnu::noinline]] Comparison MatchFinder::compareFar(uint32_t x, uint32_t distance, uint32_t known,
                                                     uint32_t limit)
{
    const uint32_t n = agreement(x, distance, known, limit);
    return {n, n < limit && sortsLower(src_[x - distance + n], src_[x - distance + n] ^ src_[x + n])};
}

// The agreement at x with the bytes `distance` back, given that the
// first `known` agree, up to `limit`. A long one comes from the stretch
// last measured at that distance, or is measured to its end and kept, so
// that a long repeat is measured once per distance and not once per
// position.
inline uint32_t MatchFinder::agreement(uint32_t x, uint32_t distance, uint32_t known, uint32_t limit)
{
    if (const uint32_t end = t_.agreementEnd[distance % window]; x < end)
        return std::min(end - x, limit);
    const uint32_t direct = std::min(limit, known + 32);
    const uint32_t n = compare(x, distance, known, direct);
    if (n < direct || n == limit)
        return n;
    return std::min(exactAgreement(x, distance, n), limit);
}

// The runs insert their nodes in the trees of runs with the same walk.
template Descent MatchFinder::walk<false>(uint32_t x, uint32_t distance, uint32_t shared);

// ---- The parse ---------------------------------------------------------

namespace {

// Writes the match (2 bytes only from within a short copy's reach); returns
// the input bytes consumed.
uint32_t writeMatch(StreamWriter &out, Match match)
{
    const uint32_t length = std::min(match.length, longestCopy);
    if (length <= longestShortCopy && match.distance <= farthestShortCopy)
        out.shortCopy(length, match.distance);
    else
        out.longCopy(length, match.distance);
    return length;
}

// A short copy near by is kept over a longer match at p + 1 that is only
// reachable as a long copy, unless that one is longer by 3 or more.
bool keepShortOverFarther(Match here, Match next)
{
    return here.length >= 2 && here.length <= longestShortCopy && here.distance <= farthestShortCopy &&
           next.distance > farthestShortCopy && next.length - here.length < 3;
}

} // namespace

// The greedy loop with one position of look-ahead. The look-ahead inserts
// p + 1 as the next search there would; when that search comes, its answer is
// the look-ahead's, since nothing was inserted in between.
uint32_t encode(uint8_t *stream, const uint8_t *src, uint32_t length, SearchTables &tables)
{
    StreamWriter out(stream);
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
        const uint32_t used = writeMatch(out, here);
        finder.insertAll(std::min(p + 2, last), std::min(p + used, last));
        p += used;
        here = p < last ? finder.search(p) : Match{};
    }
    if (p < length)
        out.literal(src[p]);
    out.end();
    return out.length();
}

} // namespace prs::compressor
