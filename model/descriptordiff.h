#pragma once

#include "sampledex.h"

#include <cstddef>
#include <span>
#include <vector>

// What changed from one descriptor to another, by sense: the description,
// the entries (matched as entrykeys.h says) and, within an entry kept, its
// rows aligned as diff aligns lines. Samples compare without their offset,
// which a descriptor file never gives back.
namespace descriptordiff {

struct RowChange {
    enum class Kind { Added, Removed, Changed };
    Kind kind;
    std::size_t before; // the row in the old list; for Added, the old row it comes before
    std::size_t after;  // the row in the new list; for Removed, the new row it would come before
    sampleDetails old;  // Removed and Changed
    sampleDetails now;  // Added and Changed
};

// The changes from `before` to `after`, in order. Of the rows between two
// that stay, the first ones removed and added pair up as changed rows, and
// the rest are added or removed.
std::vector<RowChange> rowChanges(std::span<const sampleDetails> before,
                                  std::span<const sampleDetails> after);

struct EntryChange {
    enum class Kind { Added, Removed, Kept };
    Kind kind;
    std::size_t before; // position in the old descriptor, but for Added
    std::size_t after;  // position in the new descriptor, but for Removed
    bool moved = false; // Kept: out of its order among the kept entries
    std::vector<RowChange> rows;
};

struct DescriptorDiff {
    bool descriptionChanged = false;
    // Only entries that changed: removed ones where they stood, the others
    // in the new order.
    std::vector<EntryChange> entries;

    bool same() const { return !descriptionChanged && entries.empty(); }
};

DescriptorDiff diff(const sampledex &before, const sampledex &after);

} // namespace descriptordiff
