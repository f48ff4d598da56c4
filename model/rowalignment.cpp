#include "rowalignment.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace rowalignment {
namespace {

// A row's compared fields packed into two words, so that rows compare and
// hash as two integers.
struct Key {
    uint64_t high;
    uint64_t low;
    bool operator==(const Key &) const = default;
};

Key keyOf(const sampleDetails &s)
{
    return {uint64_t{s.sampleID} << 32 | uint64_t{s.category} << 24 | uint64_t{s.subID} << 16 | s.loop,
            uint64_t{s.startLoop} << 32 | s.endLoop};
}

struct KeyHash {
    std::size_t operator()(const Key &key) const
    {
        return std::hash<uint64_t>{}(key.high * 0x9e3779b97f4a7c15ULL ^ key.low);
    }
};

using Keys = std::span<const Key>;

// A part of both lists still to align, as first positions and lengths.
struct Region {
    std::size_t before;
    std::size_t after;
    std::size_t beforeLength;
    std::size_t afterLength;
};

// The exact search keeps one frontier per edit, so both its time (rows times
// edits) and its memory (edits squared) stay bounded.
constexpr std::size_t maxEdits = 1024;
constexpr std::size_t maxSteps = 100'000'000;

std::size_t editBound(const Region &region)
{
    const std::size_t rows = region.beforeLength + region.afterLength;
    return std::min({maxEdits, rows, std::max<std::size_t>(16, maxSteps / std::max<std::size_t>(rows, 1))});
}

// Moves the region's ends past the rows both lists share there, appending
// the leading ones; gives the trailing ones for the caller to append last.
std::vector<Match> trimCommonEnds(Keys before, Keys after, Region &region, std::vector<Match> &out)
{
    while (region.beforeLength > 0 && region.afterLength > 0 &&
           before[region.before] == after[region.after]) {
        out.push_back({region.before++, region.after++});
        --region.beforeLength;
        --region.afterLength;
    }
    std::vector<Match> trailing;
    while (region.beforeLength > 0 && region.afterLength > 0 &&
           before[region.before + region.beforeLength - 1] == after[region.after + region.afterLength - 1]) {
        --region.beforeLength;
        --region.afterLength;
        trailing.push_back({region.before + region.beforeLength, region.after + region.afterLength});
    }
    std::reverse(trailing.begin(), trailing.end());
    return trailing;
}

// Myers' greedy search for a shortest edit script: the frontier of each edit
// count is kept, and the path is walked back from the end. Gives false
// without appending anything when more than `bound` edits are needed.
bool shortestEdit(Keys before, Keys after, const Region &region, std::size_t bound, std::vector<Match> &out)
{
    const auto n = static_cast<std::ptrdiff_t>(region.beforeLength);
    const auto m = static_cast<std::ptrdiff_t>(region.afterLength);
    const auto limit = static_cast<std::ptrdiff_t>(bound);
    const Keys a = before.subspan(region.before, region.beforeLength);
    const Keys b = after.subspan(region.after, region.afterLength);
    // frontier[limit + 1 + k]: the furthest position in `a` on diagonal k.
    std::vector<std::ptrdiff_t> frontier(2 * limit + 3, 0);
    std::vector<std::ptrdiff_t> history; // the frontier over -d..d before edit d
    const auto at = [&](std::ptrdiff_t k) -> std::ptrdiff_t & { return frontier[limit + 1 + k]; };
    for (std::ptrdiff_t d = 0; d <= limit; ++d) {
        history.insert(history.end(), frontier.begin() + (limit + 1 - d), frontier.begin() + (limit + 2 + d));
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            std::ptrdiff_t y = x - k;
            while (x < n && y < m && a[x] == b[y])
                ++x, ++y;
            at(k) = x;
            if (x < n || y < m)
                continue;
            // Walk back: history of edit e starts at e * e and covers -e..e.
            std::vector<Match> path;
            for (std::ptrdiff_t e = d; e > 0; --e) {
                const auto previous = [&](std::ptrdiff_t j) { return history[e * e + e + j]; };
                const std::ptrdiff_t diagonal = x - y;
                const bool down =
                    diagonal == -e || (diagonal != e && previous(diagonal - 1) < previous(diagonal + 1));
                const std::ptrdiff_t fromK = down ? diagonal + 1 : diagonal - 1;
                const std::ptrdiff_t fromX = previous(fromK), fromY = fromX - fromK;
                while (x > fromX && y > fromY)
                    --x, --y, path.push_back({region.before + x, region.after + y});
                x = fromX, y = fromY;
            }
            while (x > 0 && y > 0)
                --x, --y, path.push_back({region.before + x, region.after + y});
            out.insert(out.end(), path.rbegin(), path.rend());
            return true;
        }
    }
    return false;
}

// Rows found exactly once in each list, matched, as a longest increasing run.
std::vector<Match> uniqueAnchors(Keys before, Keys after, const Region &region)
{
    struct Seen {
        std::size_t inBefore = 0, inAfter = 0, before = 0, after = 0;
    };
    std::unordered_map<Key, Seen, KeyHash> seen;
    for (std::size_t i = region.before; i < region.before + region.beforeLength; ++i) {
        Seen &row = seen[before[i]];
        ++row.inBefore, row.before = i;
    }
    for (std::size_t j = region.after; j < region.after + region.afterLength; ++j)
        if (const auto row = seen.find(after[j]); row != seen.end())
            ++row->second.inAfter, row->second.after = j;
    std::vector<Match> unique;
    for (std::size_t i = region.before; i < region.before + region.beforeLength; ++i)
        if (const Seen &row = seen[before[i]]; row.inBefore == 1 && row.inAfter == 1)
            unique.push_back({row.before, row.after});
    return longestIncreasing(unique);
}

// The exact search on a trimmed region when it is cheap enough; the rows of
// a region it gives up on stay unmatched.
void alignSmall(Keys before, Keys after, Region region, std::vector<Match> &out)
{
    const std::vector<Match> trailing = trimCommonEnds(before, after, region, out);
    if (region.beforeLength > 0 && region.afterLength > 0)
        shortestEdit(before, after, region, editBound(region), out);
    out.insert(out.end(), trailing.begin(), trailing.end());
}

// Anchors on rows unique to both lists, and aligns between them.
void alignAnchored(Keys before, Keys after, const Region &region, std::vector<Match> &out)
{
    std::size_t i = region.before, j = region.after;
    const std::size_t endBefore = region.before + region.beforeLength;
    const std::size_t endAfter = region.after + region.afterLength;
    for (const Match &anchor : uniqueAnchors(before, after, region)) {
        alignSmall(before, after, {i, j, anchor.before - i, anchor.after - j}, out);
        out.push_back(anchor);
        i = anchor.before + 1, j = anchor.after + 1;
    }
    alignSmall(before, after, {i, j, endBefore - i, endAfter - j}, out);
}

std::vector<Key> keysOf(std::span<const sampleDetails> rows)
{
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const sampleDetails &row : rows)
        keys.push_back(keyOf(row));
    return keys;
}

} // namespace

// Patience sorting, O(k log k), from the end: of the runs of one length, the
// one of the earliest matches is taken, so that what moved is what came later.
std::vector<Match> longestIncreasing(const std::vector<Match> &matches)
{
    std::vector<std::size_t> heads;                          // the match starting a run of each length
    std::vector<std::size_t> next(matches.size(), SIZE_MAX); // the match after it in its run
    for (std::size_t i = matches.size(); i-- > 0;) {
        const auto place =
            std::lower_bound(heads.begin(), heads.end(), matches[i].after,
                             [&](std::size_t h, std::size_t after) { return matches[h].after > after; });
        if (place != heads.begin())
            next[i] = *(place - 1);
        if (place == heads.end())
            heads.push_back(i);
        else
            *place = i;
    }
    std::vector<Match> run;
    for (std::size_t i = heads.empty() ? SIZE_MAX : heads.back(); i != SIZE_MAX; i = next[i])
        run.push_back(matches[i]);
    return run;
}

bool sameRow(const sampleDetails &a, const sampleDetails &b)
{
    return keyOf(a) == keyOf(b);
}

bool sameRows(std::span<const sampleDetails> a, std::span<const sampleDetails> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRow);
}

std::vector<Match> commonRows(std::span<const sampleDetails> before, std::span<const sampleDetails> after)
{
    // The rows both share at the ends are matched on the samples themselves,
    // so that a long list with few changes is never copied.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && sameRow(before[head], after[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           sameRow(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;
    std::vector<Match> out;
    for (std::size_t i = 0; i < head; ++i)
        out.push_back({i, i});
    const std::vector<Key> a = keysOf(before.subspan(head, before.size() - head - tail));
    const std::vector<Key> b = keysOf(after.subspan(head, after.size() - head - tail));
    std::vector<Match> middle;
    const Region region{0, 0, a.size(), b.size()};
    if (!a.empty() && !b.empty() && !shortestEdit(a, b, region, editBound(region), middle))
        alignAnchored(a, b, region, middle);
    for (const Match &match : middle)
        out.push_back({head + match.before, head + match.after});
    for (std::size_t k = tail; k > 0; --k)
        out.push_back({before.size() - k, after.size() - k});
    return out;
}

} // namespace rowalignment
