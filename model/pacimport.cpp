#include "sampledex.h"

#include "bytecursor.h"
#include "errorreport.h"
#include "fileio.h"
#include "pacarchive.h"

#include <cstring>
#include <stdexcept>

namespace {

// Item offsets of the archive file, reading one header at a time.
std::vector<uint32_t> archiveOffsets(const char *path, bool stopAtEmptyItem)
{
    fileio::File file;
    const long long size = fileio::openForReading(path, file) ? fileio::sizeOf(file.get()) : -1;
    if (size < 0)
        throw std::runtime_error("Unable to load PAC file");

    auto readLength = [&file](uint64_t position) -> std::optional<uint32_t> {
        uint8_t header[pacarchive::headerSize];
        if (!fileio::seekTo(file.get(), position) ||
            std::fread(header, 1, sizeof header, file.get()) != sizeof header)
            return std::nullopt;
        return bytecursor::loadU32(header + pacarchive::lengthField);
    };
    return pacarchive::itemOffsets(uint64_t(size), stopAtEmptyItem, readLength);
}

} // namespace

uint32_t sampledex::importSampledex(const char *fullFilename, const char *filename, uint32_t index)
{
    uint32_t inserted = 0;
    runReportingErrors("Error loading file: ", [&] {
        const int32_t existing = findPac(filename);
        const std::vector<uint32_t> offsets = archiveOffsets(fullFilename, existing >= 0);

        if (existing >= 0) {
            auto &details = pacs[uint32_t(existing)].details;
            if (offsets.size() < details.size())
                throw std::runtime_error("PAC file contains less samples than descriptor");
            details.resize(offsets.size(), sampleDetails{});
            for (auto &sample : details)
                sample.offset = 0;
            return;
        }

        sampleDescription entry;
        std::strncpy(entry.fileName, filename ? filename : "", sizeof entry.fileName - 1);
        entry.details.reserve(offsets.size());
        for (uint32_t offset : offsets)
            entry.details.push_back(sampleDetails{.offset = offset});
        addSampledex(std::move(entry), index);
        inserted = 1;
    });
    return inserted;
}
