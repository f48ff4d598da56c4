#pragma once

#include "sampledex.h"

#include <string>

// Plain-text forms of a descriptor, for people and for spreadsheets.
namespace descriptortext {

// "1 sample", "2 samples".
std::string sampleCount(std::size_t count);

// The description, the number of entries, each entry's name and sample count,
// and the highest sample ID ("none" without samples).
std::string summary(const sampledex &model);

// One row per sample under a header row: entry, fileName, sample, sampleID,
// category, subID, loop, startLoop, endLoop. An entry without samples has one
// row with the sample columns empty. Fields are quoted as RFC 4180 says.
std::string csv(const sampledex &model);

} // namespace descriptortext
