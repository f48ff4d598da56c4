#pragma once

// Descriptors shaped like the built-in default one: 26 PAC entries with its
// names and sample counts (1,811 samples, an image of 37,328 bytes), samples in
// category blocks whose identifiers are a base plus a gappy sub-identifier,
// about one in five looped, offsets ascending in multiples of 32. The values
// come from a fixed generator, so every run builds the same bytes. Larger
// descriptors repeat the shape with renamed entries.
//
// Below them, the shapes that files take as users keep them (a file never
// stores offsets), each built to about a given image size.

#include "ImageFields.h"
#include "defaultimage.h"
#include "descriptorimage.h"
#include "sampledex.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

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

// ---- Shapes of real files ------------------------------------------------

// What an image is filled with: given the entry's index in the image and the
// number of samples before it, the entry.
using EntryMaker = std::function<sampleDescription(uint32_t index, uint32_t samplesBefore)>;

// An image of about `imageSize` bytes (at most a sample more): the entries
// `make` gives, the last one cut short to fit.
inline std::vector<uint8_t> imageOfSize(size_t imageSize, const EntryMaker &make,
                                        const char *description = "Default Sampledex")
{
    sampledex model;
    model.setDescription(description);
    // The records end 4 to 32 bytes after the offset table and the image 4 to
    // 16 after them.
    const size_t recordsEnd = imageSize - 16;
    size_t size = descriptorimage::headerSize + 4;
    uint32_t samples = 0;
    for (uint32_t index = 0; size < recordsEnd; ++index) {
        sampleDescription entry = make(index, samples);
        size += 4 + descriptorimage::recordHeaderSize;
        const size_t room = size < recordsEnd ? recordsEnd - size : 0;
        const size_t fitting =
            (room + descriptorimage::sampleEntrySize - 1) / descriptorimage::sampleEntrySize;
        if (entry.details.size() > fitting)
            entry.details.resize(fitting);
        size += entry.details.size() * descriptorimage::sampleEntrySize;
        samples += static_cast<uint32_t>(entry.details.size());
        model.addSampledex(std::move(entry), UINT32_MAX);
    }
    return descriptorimage::write(model);
}

// The built-in entries' names and sample counts, over and over, the names of
// each round after the first numbered.
inline sampleDescription builtInEntryAt(uint32_t index)
{
    const EntryShape &entry = builtInEntries[index % std::size(builtInEntries)];
    const uint32_t round = index / std::size(builtInEntries);
    sampleDescription description;
    std::snprintf(description.fileName, sizeof description.fileName, "%s%s.pac", entry.name,
                  round == 0 ? "" : std::to_string(round).c_str());
    description.details.resize(entry.samples);
    return description;
}

// Mostly zero bytes, as real descriptors are: identifiers rising from 1
// through the file, categories 3 then 4, a rising sub-identifier, one sample
// in five looped with its loop points, every other field 0. The image is runs
// of 9 to 16 zero bytes between a few distinct bytes.
inline std::vector<uint8_t> sparseImage(size_t imageSize)
{
    std::mt19937 random(24);
    return imageOfSize(imageSize, [&](uint32_t index, uint32_t samplesBefore) {
        sampleDescription entry = builtInEntryAt(index);
        const auto count = static_cast<uint32_t>(entry.details.size());
        for (uint32_t i = 0; i < count; ++i) {
            sampleDetails &sample = entry.details[i];
            sample.sampleID = samplesBefore + i + 1;
            sample.category = i < count * 2 / 3 ? 3 : 4;
            sample.subID = static_cast<uint8_t>(i);
            if (i % 5 == 0) {
                sample.loop = 1;
                sample.startLoop = random() % 62822;
                sample.endLoop = sample.startLoop + 3984 + random() % 96000;
            }
        }
        return entry;
    });
}

// A fresh import: entries of `items` all-zero samples (1,000 by
// default, as the import of an archive of that many items leaves them).
inline std::vector<uint8_t> zeroRecordsImage(size_t imageSize, uint32_t items = 1000)
{
    return imageOfSize(imageSize, [items](uint32_t index, uint32_t) {
        sampleDescription entry = builtInEntryAt(index);
        entry.details.assign(items, sampleDetails{});
        return entry;
    });
}

// Dense records: random 32-bit identifiers and loop points, every sample
// looped.
inline std::vector<uint8_t> denseImage(size_t imageSize)
{
    std::mt19937 random(25);
    return imageOfSize(imageSize, [&](uint32_t index, uint32_t) {
        sampleDescription entry = builtInEntryAt(index);
        const auto count = static_cast<uint32_t>(entry.details.size());
        for (uint32_t i = 0; i < count; ++i) {
            sampleDetails &sample = entry.details[i];
            sample.sampleID = static_cast<uint32_t>(random());
            sample.category = i < count * 2 / 3 ? 3 : 4;
            sample.subID = static_cast<uint8_t>(i);
            sample.loop = 1;
            sample.startLoop = static_cast<uint32_t>(random());
            sample.endLoop = static_cast<uint32_t>(random());
        }
        return entry;
    });
}

// The built-in descriptor with the offsets its image holds (which the reader
// leaves out).
inline sampledex &builtInWithOffsets()
{
    static sampledex model = [] {
        const std::span<const uint8_t> image = defaultSampledexImage();
        sampledex read;
        descriptorimage::read(image, read);
        constexpr uint32_t offsetField = 8;
        for (uint32_t e = 0; e < static_cast<uint32_t>(read.getPacCount()); ++e) {
            const size_t samples =
                u32At(image, descriptorimage::headerSize + 4 * e) + descriptorimage::recordHeaderSize;
            for (uint32_t s = 0; s < static_cast<uint32_t>(read.getSampleDetailCount(e)); ++s)
                read.getSampleDetail(e, s)->offset =
                    u32At(image, samples + s * descriptorimage::sampleEntrySize + offsetField);
        }
        return read;
    }();
    return model;
}

// The built-in image's entries over and over, each round's identifiers
// above the round before's; its first 37,328 bytes are the built-in image.
inline std::vector<uint8_t> builtInRepeatedImage(size_t imageSize)
{
    sampledex &builtIn = builtInWithOffsets();
    const auto entries = static_cast<uint32_t>(builtIn.getPacCount());
    const auto highest = static_cast<uint32_t>(builtIn.getMaxID());
    return imageOfSize(imageSize, [&](uint32_t index, uint32_t) {
        sampleDescription entry;
        builtIn.getSampledex(entry, index % entries);
        const uint32_t round = index / entries;
        if (round != 0)
            std::snprintf(entry.fileName, sizeof entry.fileName, "%s", builtInEntryAt(index).fileName);
        for (sampleDetails &sample : entry.details)
            sample.sampleID += round * highest;
        return entry;
    });
}

} // namespace shape
