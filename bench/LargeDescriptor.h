#pragma once

#include "sampledex.h"

#include <string>

// 26 entries of 40,000 samples each: about 20 MB of image, the size of a
// large game's sound descriptor.
inline sampledex largeDescriptor()
{
    sampledex model;
    for (uint32_t entry = 0; entry < 26; ++entry) {
        sampleDescription pac;
        const std::string name = "area" + std::to_string(entry) + ".pac";
        name.copy(pac.fileName, name.size());
        pac.details.resize(40000);
        for (uint32_t i = 0; i < pac.details.size(); ++i)
            pac.details[i] = {entry * 40000 + i,        uint8_t(3 + i % 2), uint8_t(i),
                              uint16_t(i % 7 == 0),     i * 4096,           i % 7 == 0 ? i : 0,
                              i % 7 == 0 ? i + 5000 : 0};
        model.addSampledex(std::move(pac), entry);
    }
    return model;
}
