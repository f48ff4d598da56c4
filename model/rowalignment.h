#pragma once

#include "sampledex.h"

#include <cstddef>
#include <span>
#include <vector>

// Aligning two lists of samples as diff aligns two files' lines: whole rows,
// matched by a longest common subsequence.
namespace rowalignment {

// Whether two samples are the same row: every field but the offset, which a
// descriptor file never gives back.
bool sameRow(const sampleDetails &a, const sampleDetails &b);
bool sameRows(std::span<const sampleDetails> a, std::span<const sampleDetails> b);

// Row `before` of the first list is row `after` of the second.
struct Match {
    std::size_t before;
    std::size_t after;
    bool operator==(const Match &) const = default;
};

// The rows the lists have in common, both positions increasing: a longest
// common subsequence. Where the lists differ in very many rows, the search
// is bounded as diff bounds it: it then anchors on rows found once in each
// list, so the result stays a common subsequence but may not be a longest.
std::vector<Match> commonRows(std::span<const sampleDetails> before, std::span<const sampleDetails> after);

// A longest run of matches whose `after` positions increase, of matches
// sorted by `before`: what stays in place when things are moved.
std::vector<Match> longestIncreasing(const std::vector<Match> &matches);

} // namespace rowalignment
