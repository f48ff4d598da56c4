#pragma once

// Descriptors written as short sketches for tables of cases: entries
// separated by spaces, each "name=IDs" with its samples' sampleIDs
// separated by commas (the other fields 0), as "a.pac=1,2,3 b.pac=".

#include "ModelFixtures.h"

#include <sstream>

inline sampledex sketched(const std::string &sketch, const char *description = sampledex::newDescription)
{
    sampledex model;
    model.setDescription(description);
    std::istringstream words(sketch);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        std::vector<sampleDetails> samples;
        std::istringstream ids(word.substr(equals + 1));
        for (std::string id; std::getline(ids, id, ',');)
            samples.push_back(sampleWithID(static_cast<uint32_t>(std::stoul(id))));
        model.addSampledex(entryNamed(word.substr(0, equals), samples), UINT32_MAX);
    }
    return model;
}

// The sketch of a descriptor, as sketched() reads it.
inline std::string sketchOf(const sampledex &model)
{
    std::string sketch;
    for (const sampleDescription &entry : model.entries()) {
        sketch.append(sketch.empty() ? "" : " ").append(entry.fileName).append("=");
        for (std::size_t i = 0; i < entry.details.size(); ++i)
            sketch.append(i ? "," : "").append(std::to_string(entry.details[i].sampleID));
    }
    return sketch;
}
