#pragma once

#include "sampledex.h"

#include <cstdint>
#include <optional>
#include <vector>

// New identifiers for the samples whose identifier an earlier row of the same
// entry has already: the fix of the checker's duplicate-id.
namespace duplicateids {

struct NewId {
    uint32_t entry;
    uint32_t row;
    uint32_t sampleID;
};

// Each later occurrence of an identifier other than 0 within an entry, in the
// order of the entries and rows, and the identifier it takes: one more than
// the highest in the descriptor, then one more again, so none repeats.
// Nothing when that would pass 2^32 - 1; an empty list when no entry repeats
// an identifier.
std::optional<std::vector<NewId>> newIds(const sampledex &model);

// Gives the samples their new identifiers; their other fields stay.
void apply(sampledex &model, const std::vector<NewId> &ids);

} // namespace duplicateids
