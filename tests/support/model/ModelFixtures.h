#pragma once

// Building descriptors in tests: entries by name, samples by identifier.

#include "sampledex.h"

#include <cstring>
#include <string>
#include <vector>

inline sampleDescription entryNamed(const std::string &name, std::vector<sampleDetails> details = {})
{
    sampleDescription entry;
    std::strncpy(entry.fileName, name.c_str(), sizeof entry.fileName - 1);
    entry.details = std::move(details);
    return entry;
}

inline sampleDetails sampleWithID(uint32_t id)
{
    sampleDetails sample;
    sample.sampleID = id;
    return sample;
}

// The names of the model's entries, in order.
inline std::vector<std::string> namesOf(const sampledex &model)
{
    std::vector<std::string> names;
    for (const auto &entry : model.entries())
        names.emplace_back(entry.fileName);
    return names;
}
