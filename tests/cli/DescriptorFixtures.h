#pragma once

#include "sampledex.h"

#include <cstring>
#include <string>

inline sampleDescription entryNamed(const std::string &name, std::vector<sampleDetails> details = {})
{
    sampleDescription entry;
    std::strncpy(entry.fileName, name.c_str(), sizeof entry.fileName - 1);
    entry.details = std::move(details);
    return entry;
}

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
