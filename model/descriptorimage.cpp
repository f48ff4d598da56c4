#include "descriptorimage.h"

#include "bytecursor.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace descriptorimage {
namespace {

constexpr uint8_t magic[magicSize] = {'S', 'D', 'E', 'X'};

// Text of a fixed field up to its first NUL, at most `limit` bytes.
std::string fieldText(std::span<const uint8_t> field, size_t limit)
{
    const auto text = field.first(std::min(limit, field.size()));
    const auto end = std::find(text.begin(), text.end(), uint8_t(0));
    return std::string(text.begin(), end);
}

// Sample entries are the records' own bytes: the record has the entry's field
// order and widths without gaps, and every platform we build for is
// little-endian, so whole runs of samples are copied in one go.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(sampleDetails) == sampleEntrySize && offsetof(sampleDetails, category) == 4 &&
              offsetof(sampleDetails, subID) == 5 && offsetof(sampleDetails, loop) == 6 &&
              offsetof(sampleDetails, offset) == 8 && offsetof(sampleDetails, startLoop) == 12 &&
              offsetof(sampleDetails, endLoop) == 16);
static_assert(std::is_trivially_copyable_v<sampleDetails>);

[[noreturn]] void sharedTooOften()
{
    throw std::runtime_error("Records shared too often: the descriptor would take more than twice its "
                             "image's size and 1 MiB");
}

// Reads the PAC record at `offset`. Records may be shared by any number of
// table slots, and each slot is an entry of its own; `budget` is how much
// memory the entries' samples may still take, so that a small image whose
// slots all point at one large record cannot make a huge model.
sampleDescription readRecord(std::span<const uint8_t> image, uint32_t offset, uint64_t &budget)
{
    bytecursor::ByteCursor cursor(image, offset);
    const uint32_t sampleCount = cursor.u32();
    sampleDescription entry;
    const std::string name = fieldText(cursor.take(nameField), nameField - 1);
    std::memcpy(entry.fileName, name.data(), name.size());

    const uint64_t sampleBytes = uint64_t(sampleCount) * sampleEntrySize;
    const uint8_t *samples = cursor.take(sampleBytes).data();
    const uint64_t memory = uint64_t(sampleCount) * sizeof(sampleDetails);
    if (memory > budget)
        sharedTooOften();
    budget -= memory;

    // Offsets are never kept: they only mean something from a PAC import to the
    // next save.
    entry.details.resize(sampleCount);
    if (sampleCount)
        std::memcpy(entry.details.data(), samples, sampleBytes);
    for (auto &sample : entry.details)
        sample.offset = 0;
    return entry;
}

uint64_t firstRecordOffset(uint64_t count)
{
    const uint64_t tableEnd = headerSize + 4 * count;
    return (tableEnd / 32 + 1) * 32;
}

// The length of the image `write` makes for `model`.
uint64_t imageLength(const sampledex &model)
{
    uint64_t end = firstRecordOffset(model.entries().size());
    for (const auto &entry : model.entries())
        end += recordHeaderSize + uint64_t(entry.details.size()) * sampleEntrySize;
    return (end / 16 + 1) * 16;
}

} // namespace

uint64_t largestModel(uint64_t imageSize)
{
    return modelSizeFactor * imageSize + (uint64_t(1) << 20);
}

bool mayBeImage(std::span<const uint8_t> head)
{
    return head.size() < magicSize || std::equal(std::begin(magic), std::end(magic), head.begin());
}

uint32_t read(std::span<const uint8_t> image, sampledex &model)
{
    bytecursor::ByteCursor header(image);
    if (!mayBeImage(header.take(magicSize)))
        throw std::runtime_error("Invalid file format");
    const uint32_t count = header.u32();
    const std::string description = fieldText(header.take(descriptionField), descriptionField - 1);
    model.setDescription(description.c_str());

    // Every slot is an entry: the list has room for all of them (or for as
    // many as the bound pays for) from the start, paid for first, so that it
    // never grows while it is read and the samples get what is left.
    const uint64_t largest = largestModel(image.size());
    const uint64_t room = std::min<uint64_t>(count, largest / sizeof(sampleDescription));
    model.reserveEntries(static_cast<size_t>(room));
    uint64_t budget = largest - room * sizeof(sampleDescription);
    uint64_t end = headerSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == room)
            sharedTooOften();
        const uint32_t offset = bytecursor::ByteCursor(image, headerSize + 4ull * i).u32();
        sampleDescription entry = readRecord(image, offset, budget);
        end = uint64_t(offset) + recordHeaderSize + uint64_t(entry.details.size()) * sampleEntrySize;
        model.addSampledex(std::move(entry), UINT32_MAX);
    }
    return static_cast<uint32_t>(end);
}

std::vector<uint8_t> write(const sampledex &model)
{
    const uint64_t length = imageLength(model);
    if (length > UINT32_MAX)
        throw std::runtime_error("The descriptor is too large for a descriptor file");

    const auto &entries = model.entries();
    std::vector<uint8_t> image(static_cast<size_t>(length));
    std::memcpy(image.data(), magic, sizeof magic);
    bytecursor::putU32(&image[4], static_cast<uint32_t>(entries.size()));
    const std::string &description = model.descriptionText();
    std::memcpy(&image[8], description.data(), std::min<size_t>(description.size(), descriptionField));

    size_t record = static_cast<size_t>(firstRecordOffset(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto &entry = entries[i];
        bytecursor::putU32(&image[headerSize + 4 * i], static_cast<uint32_t>(record));
        bytecursor::putU32(&image[record], static_cast<uint32_t>(entry.details.size()));
        std::memcpy(&image[record + 4], entry.fileName, strnlen(entry.fileName, nameField));
        record += recordHeaderSize;
        if (!entry.details.empty())
            std::memcpy(&image[record], entry.details.data(), entry.details.size() * sampleEntrySize);
        record += entry.details.size() * sampleEntrySize;
    }
    return image;
}

} // namespace descriptorimage
