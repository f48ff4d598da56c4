// The match finder's runs: the positions inside a run of one byte value,
// found from the runs before them instead of from the trees.
//
// A position x with r bytes of its byte value left (3 <= r < 256) agrees
// with a position q of an earlier run of that value for the shorter of
// their runs left, and when both have r left, for r and as far as the
// bytes after the two runs agree. So the positions that agree with x
// further than x - 1 (which agrees for r) are those r bytes before the
// end of an earlier run at least r long, all equally far back from x as
// the runs' ends are. Such positions are kept in no tree: each run of 3
// bytes or more has one node, at its third-last position, in the tree of
// its byte value and its length (256 standing for more), ordered by the
// bytes after the run; a search at x walks the path of the bytes after its
// run, without changing them, in each tree of runs at least r long. A run
// takes one walk where its positions would each take one.
#include "matchfinder.h"

#include <bit>

namespace prs::compressor {

namespace {

uint32_t runTree(uint8_t byte, uint32_t length)
{
    return byte * runTrees + std::min(length, shortRunEnd);
}

} // namespace

// The search at x, `run` (3 to 255) bytes of x's byte from x on; inserts
// x's run when x is its node. Out of line, so that the search elsewhere
// stays small.
[[gnu::noinline]] Match MatchFinder::searchShortRun(uint32_t x, uint32_t run)
{
    const RunProbe probe = probeAllRuns(x, run);
    lastProbe_ = {x, run, probe};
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

// The probe of every tree of runs at least `run` long for x. The search at
// x - 1 in the same run, when it was the last (as the look-ahead's is), saw
// the same trees from the same node, the bytes after the run, with one byte
// more of the run: what its walks found agrees with x for one byte less,
// and only the tree of runs exactly `run` long is new. Its answer is taken
// over unless a walk stopped where one byte less of the run would have gone
// on (at 256, or exactly 8192 back).
inline MatchFinder::RunProbe MatchFinder::probeAllRuns(uint32_t x, uint32_t run)
{
    const RunLengths &had = t_.runLengths[src_[x]];
    RunProbe probe;
    const RunProbe &last = lastProbe_.probe;
    const auto probeTree = [&](uint32_t length) {
        probeRuns(x, run, t_.runRoot[runTree(src_[x], length)], probe);
    };
    if (lastProbe_.at == x - 1 && lastProbe_.run == run + 1 && last.whole && !last.reaches256) {
        probe.best = last.best.length != 0 ? Match{last.best.length - 1, last.best.distance} : Match{};
        if (had.has(run))
            probeTree(run);
    } else {
        had.forEachFrom(run, probeTree);
    }
    return probe;
}

// Inserts the node of the run whose third-last position is x.
void MatchFinder::insertRunNode(uint32_t x)
{
    const uint8_t byte = src_[x];
    uint32_t start = x;
    const uint32_t longest = x >= shortRunEnd - 3 ? x - (shortRunEnd - 3) : 0;
    while (start > longest && src_[start - 1] == byte)
        --start;
    const uint32_t length = std::min(x + 3 - start, shortRunEnd);
    t_.previousRun[x % ring] = t_.latestRun[byte];
    t_.latestRun[byte] = latestEntry(x);
    uint32_t &root = t_.runRoot[runTree(byte, length)];
    if (!t_.runLengths[byte].has(length))
        root = 0; // none yet: the entry names no position in the window
    t_.runLengths[byte].add(length);
    descendInto<false>(root, x, 3);
}

// Walks the path that the bytes after x's run (`run` bytes from x) take in
// one tree of runs, from the node `rootEntry` names, for the positions
// `run` bytes before the runs' ends: the tree's nodes agree with x's
// run's node for 3 bytes and as far as the bytes after the runs agree.
inline void MatchFinder::probeRuns(uint32_t x, uint32_t run, uint32_t rootEntry, RunProbe &probe) const
{
    const uint32_t node = x + run - 3;
    // How far the bytes from the node need comparing: to 256 from x.
    const uint32_t limit = std::min(longestCopy - run + 3, length_ - node);
    uint32_t lowerAgreement = 3;
    uint32_t higherAgreement = 3;
    for (uint32_t distance = distanceTo(node, rootEntry); distance <= window;) {
        const uint32_t n = compare(node, distance, std::min(lowerAgreement, higherAgreement), limit);
        const uint32_t length = run + n - 3;
        if (distance == window && length >= passedOverAtWindow) {
            probe.whole = false;
            return;
        }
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
inline uint32_t MatchFinder::farthestRunAgreeing256(uint32_t x, uint32_t run) const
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
[[gnu::noinline]] Match MatchFinder::shorterRun(uint32_t x, uint32_t run) const
{
    uint32_t best = 0; // its length above its nearness, as in walk
    t_.runLengths[src_[x]].forEachFrom(3, [&](uint32_t length) {
        // The run's end is `ends` back; its position with k left, `ends` + k.
        const uint32_t ends = distanceTo(x, t_.runRoot[runTree(src_[x], length)]) - 3;
        if (ends >= window)
            return;
        uint32_t left = std::min({length, shortRunEnd - 1, run - 1, window - ends});
        if (ends + left == window && left >= passedOverAtWindow)
            --left;
        if (left >= 3)
            best = std::max(best, left << 16 | (window - (ends + left)));
    });
    return best != 0 ? Match{best >> 16, window - (best & 0xFFFF)} : Match{};
}

// Inserts the run positions [from, to) as one by one would, at once:
// only the last one stays in the tree. From the run's first position to the
// last inserted, each has the one before it as its nearest with the same 256
// bytes, so they follow each other in their list: when the farthest within
// the window of the last lies among them, it is found without walking there.
void MatchFinder::insertRun(uint32_t from, uint32_t to)
{
    const uint32_t last = to - 1;
    const uint32_t pair = pairAt(from);
    t_.lastPair[pair] = latestEntry(last);
    t_.root[tripleHash(from, pair)] = latestEntry(last);
    takePlace(last, from - 1);
    for (uint32_t x = from - 1; x < last;) {
        // up to the ring's end, in one stretch the compiler can fill at once
        const uint32_t slot = x % ring;
        const uint32_t count = std::min(last - x, ring - slot);
        for (uint32_t i = 0; i < count; ++i)
            t_.nextSame[slot + i] = x + 1 + i;
        x += count;
    }
    const uint32_t nearestFarthest = last - (window - 1);
    t_.farthestSame[last % ring] = last >= window - 1 && nearestFarthest >= runStart_
                                       ? nearestFarthest
                                       : farthestSameFrom(t_.farthestSame[(from - 1) % ring], last);
}

} // namespace prs::compressor
