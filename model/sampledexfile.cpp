// The descriptor's file operations: each reads or writes the file, hands the
// bytes to the image reader or takes them from the image writer, and reports
// what went wrong.
#include "sampledex.h"

#include "compressedimage.h"
#include "descriptorimage.h"
#include "errorreport.h"
#include "fileio.h"

uint32_t sampledex::loadSampledex(const char *filename, bool compressed)
{
    clearSampledex();
    uint32_t fileLength = 0;
    runReportingErrors("Error loading file: ", [&] {
        std::optional<std::vector<uint8_t>> file = fileio::readWholeFile(filename);
        if (!file)
            return;
        const auto length = static_cast<uint32_t>(file->size());
        if (compressed) {
            const auto image = compressedimage::decompress(*file);
            file.reset(); // the file's bytes go before the image is parsed
            if (!image)
                return;
            descriptorimage::read(image->bytes(), *this);
        } else {
            descriptorimage::read(*file, *this);
        }
        fileLength = length;
    });
    return fileLength;
}

uint32_t sampledex::loadSampledex(const uint8_t *data, uint32_t length)
{
    clearSampledex();
    uint32_t end = 0;
    if (data)
        runReportingErrors("Error loading file: ", [&] {
            end = descriptorimage::read({data, length}, *this);
        });
    return end;
}

void sampledex::saveSampledex(const char *filename, bool compressed)
{
    runReportingErrors("Error saving file: ", [&] {
        if (!filename)
            throw std::runtime_error("Error creating file");
        const std::vector<uint8_t> image = descriptorimage::write(*this);
        if (compressed) {
            const compressedimage::CodecBuffer stream = compressedimage::compress(image);
            fileio::writeFileAtomically(filename, stream.bytes());
        } else {
            fileio::writeFileAtomically(filename, image);
        }
    });
}
