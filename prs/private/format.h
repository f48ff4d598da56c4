#pragma once

// The stream's limits, as both halves of the codec use them.

#include <cstdint>

namespace prs::format {

// A long copy reaches at most this far back, a short copy at most
// farthestShortCopy; no copy is longer than longestCopy.
inline constexpr uint32_t window = 8192;
inline constexpr uint32_t farthestShortCopy = 256;
inline constexpr uint32_t longestCopy = 256;

} // namespace prs::format
