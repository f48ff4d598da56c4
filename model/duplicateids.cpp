/*
 * Renumbers repeated sample identifiers in two steps: newIds only reads the model and lists the
 * changes, and apply writes them by entry index and row, so entries and rows must keep their
 * places in between.
 */
#include "duplicateids.h"

#include <algorithm>
#include <unordered_set>

namespace duplicateids {

std::optional<std::vector<NewId>> newIds(const sampledex &model)
{
    const std::vector<sampleDescription> &entries = model.entries();
    uint32_t highest = 0;
    for (const sampleDescription &entry : entries)
        for (const sampleDetails &sample : entry.details)
            highest = std::max(highest, sample.sampleID);
    std::vector<NewId> ids;
    std::unordered_set<uint32_t> seen;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        seen.clear();
        const std::vector<sampleDetails> &samples = entries[i].details;
        for (uint32_t row = 0; row < samples.size(); ++row) {
            const uint32_t id = samples[row].sampleID;
            // The first holder keeps its identifier and 0 may repeat: with 5, 0, 5 and a highest
            // of 9, only row 2 changes, to 10.
            if (id == 0 || seen.insert(id).second)
                continue;
            // Tested before the increment, which would wrap to 0.
            if (highest == UINT32_MAX)
                return std::nullopt;
            ids.push_back({i, row, ++highest});
        }
    }
    return ids;
}

void apply(sampledex &model, const std::vector<NewId> &ids)
{
    for (const NewId &id : ids)
        if (sampleDetails *sample = model.getSampleDetail(id.entry, id.row))
            sample->sampleID = id.sampleID;
}

} // namespace duplicateids
