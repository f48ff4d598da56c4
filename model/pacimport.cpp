#include "pacimport.h"

#include "bytecursor.h"
#include "errorreport.h"
#include "fileio.h"
#include "pacarchive.h"

#include <cstring>
#include <new>

namespace {

// Item offsets of the archive file, reading one header at a time.
FileResult archiveOffsets(const char *path, bool stopAtEmptyItem, std::vector<uint32_t> &offsets)
{
    fileio::File file;
    const long long size = fileio::openForReading(path, file) ? fileio::sizeOf(file.get()) : -1;
    if (size < 0)
        return {FileFailure::CannotOpen, "Unable to load PAC file"};
    // A sample's offset is 32-bit: the walk of a larger archive would wrap
    // its positions around and list samples where the archive has none.
    if (uint64_t(size) > UINT32_MAX)
        return {FileFailure::Invalid,
                "PAC file of 4 GiB or more, which a descriptor's 32-bit offsets cannot reach"};

    auto readLength = [&file](uint64_t position) -> std::optional<uint32_t> {
        uint8_t header[pacarchive::headerSize];
        if (!fileio::seekTo(file.get(), position) ||
            std::fread(header, 1, sizeof header, file.get()) != sizeof header)
            return std::nullopt;
        return bytecursor::loadU32(header + pacarchive::lengthField);
    };
    offsets = pacarchive::itemOffsets(uint64_t(size), stopAtEmptyItem, readLength);
    return {};
}

// An entry listed already keeps its samples, gains zero ones up to the
// archive's item count and loses its offsets; one with more samples than the
// archive has items stays as it is.
FileResult padListed(sampledex &model, uint32_t index, size_t itemCount)
{
    if (itemCount < model.entries()[index].details.size())
        return {FileFailure::Invalid, "PAC file contains less samples than descriptor"};
    sampleDescription entry;
    model.getSampledex(entry, index);
    entry.details.resize(itemCount, sampleDetails{});
    for (auto &sample : entry.details)
        sample.offset = 0;
    model.setSampledex(index, std::move(entry));
    return {};
}

sampleDescription newEntry(const char *filename, const std::vector<uint32_t> &offsets)
{
    sampleDescription entry;
    std::strncpy(entry.fileName, filename ? filename : "", sizeof entry.fileName - 1);
    entry.details.reserve(offsets.size());
    for (uint32_t offset : offsets)
        entry.details.push_back(sampleDetails{.offset = offset});
    return entry;
}

} // namespace

FileResult pacarchive::fileOffsets(const char *path, bool stopAtEmptyItem, std::vector<uint32_t> &offsets)
{
    return archiveOffsets(path, stopAtEmptyItem, offsets);
}

FileResult pacimport::import(sampledex &model, const char *fullFilename, const char *filename, uint32_t index,
                             bool &inserted)
{
    inserted = false;
    const int32_t existing = model.findPac(filename);
    try {
        std::vector<uint32_t> offsets;
        if (FileResult walked = archiveOffsets(fullFilename, existing >= 0, offsets); !walked)
            return walked;
        if (existing >= 0)
            return padListed(model, uint32_t(existing), offsets.size());
        model.addSampledex(newEntry(filename, offsets), index);
    } catch (const std::bad_alloc &error) {
        // The only thing the walk and the entry can run out of.
        return {FileFailure::OutOfMemory, errorText(error)};
    }
    inserted = true;
    return {};
}

uint32_t sampledex::importSampledex(const char *fullFilename, const char *filename, uint32_t index)
{
    bool inserted = false;
    if (FileResult imported = pacimport::import(*this, fullFilename, filename, index, inserted); !imported)
        reportError("Error loading file: " + imported.reason);
    return inserted ? 1 : 0;
}
