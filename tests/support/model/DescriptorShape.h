#pragma once

// Descriptors shaped like the built-in default one: 26 PAC entries with its
// names and sample counts (1,811 samples, an image of 37,328 bytes), samples in
// category blocks whose identifiers are a base plus a gappy sub-identifier,
// about one in five looped, offsets ascending in multiples of 32. The values
// come from a fixed generator, so every run builds the same bytes. Larger
// descriptors repeat the shape with renamed entries.

#include "sampledex.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace shape {

struct EntryShape {
    const char *name;
    uint32_t samples;
    uint8_t firstCategory;
    uint8_t secondCategory;
};

inline constexpr EntryShape builtInEntries[] = {
    {"ancient", 80, 3, 4}, {"boss01", 19, 3, 3},  {"boss02", 19, 3, 3}, {"boss03", 35, 3, 3},
    {"boss04", 53, 3, 3},  {"cave", 75, 3, 4},    {"city", 8, 4, 4},    {"common", 214, 1, 2},
    {"duel01", 76, 3, 4},  {"duel02", 75, 3, 4},  {"forest", 64, 3, 4}, {"machine", 57, 3, 4},
    {"beach", 81, 3, 4},   {"boss05", 21, 3, 3},  {"boss06", 99, 3, 6}, {"boss07", 26, 3, 3},
    {"boss08", 22, 3, 3},  {"jungle", 104, 3, 4}, {"ruin", 81, 3, 4},   {"ship", 77, 3, 4},
    {"tower", 121, 3, 4},  {"water", 84, 3, 4},   {"wilds", 91, 3, 4},  {"crater", 91, 3, 4},
    {"desert", 94, 3, 4},  {"boss09", 44, 3, 3},
};

inline sampleDescription shapedEntry(const EntryShape &entry, const std::string &name, std::mt19937 &random)
{
    sampleDescription description;
    std::snprintf(description.fileName, sizeof description.fileName, "%s", name.c_str());
    const uint32_t firstBlock =
        entry.firstCategory == entry.secondCategory ? entry.samples : entry.samples * 2 / 3;
    uint32_t base = 1 + random() % 1400;
    uint32_t subID = 0;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < entry.samples; ++i) {
        if (i == firstBlock) {
            base = 1 + random() % 1400;
            subID = 0;
        }
        sampleDetails sample;
        sample.sampleID = base + subID;
        sample.category = i < firstBlock ? entry.firstCategory : entry.secondCategory;
        sample.subID = static_cast<uint8_t>(subID);
        sample.offset = offset;
        if (random() % 5 == 0) {
            sample.loop = 1;
            sample.startLoop = random() % 3 == 0 ? 0 : random() % 62822;
            sample.endLoop = sample.startLoop + 3984 + random() % 96000;
        }
        description.details.push_back(sample);
        subID += random() % 6 == 0 ? 2 : 1;
        offset += 32 * (1 + random() % 2000);
    }
    return description;
}

// `copies` times the built-in shape; 1 gives the built-in's size exactly.
inline sampledex shapedDescriptor(uint32_t copies)
{
    std::mt19937 random(2024);
    sampledex model;
    model.setDescription("Default Sampledex");
    for (uint32_t copy = 0; copy < copies; ++copy)
        for (const EntryShape &entry : builtInEntries) {
            const std::string suffix = copy == 0 ? "" : std::to_string(copy);
            model.addSampledex(shapedEntry(entry, entry.name + suffix + ".pac", random), UINT32_MAX);
        }
    return model;
}

} // namespace shape
