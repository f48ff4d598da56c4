#pragma once

#include "ImageBytes.h"
#include "ModelFixtures.h"

// Two entries, one with samples at the edges of their fields' widths, one
// without samples; a name that needs quoting in CSV.
inline void fillSmallDescriptor(sampledex &model)
{
    model.setDescription("Test descriptor");
    model.addSampledex(
        entryNamed("a,b.pac",
                   {{.sampleID = 5, .category = 3, .subID = 1, .loop = 1, .startLoop = 2, .endLoop = 9},
                    {.sampleID = UINT32_MAX,
                     .category = 255,
                     .subID = 255,
                     .loop = 65535,
                     .startLoop = UINT32_MAX,
                     .endLoop = 0}}),
        0);
    model.addSampledex(entryNamed("empty.pac"), 1);
}

// Where the offset fields of an entry's samples stand in a descriptor image.
inline std::vector<std::size_t> offsetFieldPositions(const std::vector<uint8_t> &image, uint32_t entry)
{
    const uint32_t record = u32At(image, 48 + 4 * entry);
    std::vector<std::size_t> positions;
    for (uint32_t i = 0; i < u32At(image, record); ++i)
        positions.push_back(record + 36 + 20 * i + 8);
    return positions;
}
