#include "sampledex.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

sampledex::sampledex() : description(newDescription) {}

sampledex::~sampledex() = default;

void sampledex::clearSampledex()
{
    // The description becomes empty here, not newDescription as in a new object.
    maxID = 0;
    description.clear();
    pacs.clear();
}

const char *sampledex::getDescription()
{
    return description.c_str();
}

void sampledex::setDescription(const char *set)
{
    description = set ? set : "";
}

int32_t sampledex::getPacCount()
{
    return static_cast<int32_t>(pacs.size());
}

void sampledex::getSampledex(sampleDescription &in, uint32_t index)
{
    // Without this, size() - 1 would wrap on an empty list.
    if (pacs.empty())
        return;
    in = pacs[std::min<size_t>(index, pacs.size() - 1)];
}

void sampledex::addSampledex(const sampleDescription &descriptor, uint32_t index)
{
    // Copying first keeps the source intact even when it is an element of pacs that the insertion
    // shifts.
    addSampledex(sampleDescription(descriptor), index);
}

void sampledex::addSampledex(sampleDescription &&descriptor, uint32_t index)
{
    const size_t position = std::min<size_t>(index, pacs.size());
    pacs.insert(pacs.begin() + static_cast<ptrdiff_t>(position), std::move(descriptor));
}

void sampledex::setSampledex(uint32_t index, const sampleDescription &descriptor)
{
    if (hasEntry(index))
        pacs[index] = descriptor;
}

void sampledex::setSampledex(uint32_t index, sampleDescription &&descriptor)
{
    if (hasEntry(index))
        pacs[index] = std::move(descriptor);
}

void sampledex::removeSampledex(uint32_t index)
{
    if (hasEntry(index))
        pacs.erase(pacs.begin() + index);
}

int32_t sampledex::findPac(const char *filename)
{
    if (!filename)
        return -1;
    const auto match = std::find_if(pacs.begin(), pacs.end(), [filename](const sampleDescription &entry) {
        // A name filling all 32 bytes has no NUL, so `filename` must end right after them; equal
        // bytes prove index 32 is still within its string.
        return std::strncmp(entry.fileName, filename, sizeof entry.fileName) == 0 &&
               (std::memchr(entry.fileName, 0, sizeof entry.fileName) ||
                filename[sizeof entry.fileName] == 0);
    });
    return match == pacs.end() ? -1 : static_cast<int32_t>(match - pacs.begin());
}

void sampledex::moveUp(uint32_t index)
{
    if (index > 0 && hasEntry(index))
        std::swap(pacs[index], pacs[index - 1]);
}

void sampledex::moveDown(uint32_t index)
{
    // In 32 bits, index 0xFFFFFFFF + 1 would wrap to 0 and pass the test.
    if (uint64_t(index) + 1 < pacs.size())
        std::swap(pacs[index], pacs[index + 1]);
}

int32_t sampledex::getSampleDetailCount(uint32_t descIdx)
{
    return hasEntry(descIdx) ? static_cast<int32_t>(pacs[descIdx].details.size()) : 0;
}

sampleDetails *sampledex::getSampleDetail(uint32_t descIdx, uint32_t sampIdx)
{
    if (!hasEntry(descIdx) || sampIdx >= pacs[descIdx].details.size())
        return nullptr;
    // Points into the vector, so inserting or removing samples or entries can invalidate it.
    return &pacs[descIdx].details[sampIdx];
}

void sampledex::setSampleDetail(uint32_t descIdx, uint32_t sampIdx, const sampleDetails &sample)
{
    if (sampleDetails *stored = getSampleDetail(descIdx, sampIdx)) {
        *stored = sample;
        stored->offset = 0;
    }
}

void sampledex::addSampleDetail(uint32_t descIdx, uint32_t sampIdx, const sampleDetails &sample)
{
    if (!hasEntry(descIdx))
        return;
    auto &details = pacs[descIdx].details;
    // Position 3 of 3 samples appends; 4 is ignored, not clamped as addSampledex does.
    if (sampIdx <= details.size())
        details.insert(details.begin() + sampIdx, sample);
}

void sampledex::removeSampleDetail(uint32_t descIdx, uint32_t sampIdx)
{
    if (getSampleDetail(descIdx, sampIdx))
        pacs[descIdx].details.erase(pacs[descIdx].details.begin() + sampIdx);
}

void sampledex::CalcMaxID()
{
    maxID = 0;
    for (const auto &entry : pacs)
        for (const auto &sample : entry.details)
            maxID = std::max(maxID, sample.sampleID);
}

int32_t sampledex::getMaxID()
{
    CalcMaxID();
    // Repeated calls give the same number until the samples change: highest 7 gives 8, no samples
    // gives 1.
    maxID += 1;
    return static_cast<int32_t>(maxID);
}
