// The descriptor's file operations: each reads or writes the file, hands the
// bytes to the image reader or takes them from the image writer, and says
// what went wrong. The pinned load and save report what the result-giving
// ones return, in the words they have always used.
#include "descriptorfile.h"

#include "compressedimage.h"
#include "descriptorimage.h"
#include "errorreport.h"
#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

// The descriptor image of a file: the file's bytes, or what they decode to.
struct FileImage {
    std::vector<uint8_t> file;
    uint32_t fileLength = 0;
    std::optional<prs::Buffer> decoded;

    std::span<const uint8_t> bytes() const
    {
        return decoded ? decoded->bytes() : std::span<const uint8_t>(file);
    }
};

FileResult decode(std::span<const uint8_t> bytes, FileImage &image)
{
    return compressedimage::decompress(bytes, image.decoded);
}

// Reads the file, only when its first bytes may begin one of its form (the
// one `form` gives, or else the one they show), and decodes a compressed one,
// letting its bytes go before the image is parsed. `compressed` tells the
// form read; a file not read at all counts as compressed.
FileResult readImageFile(const char *filename, std::optional<bool> form, bool &compressed, FileImage &image)
{
    compressed = form.value_or(true);
    const FileResult read = fileio::readWholeFile(
        filename, image.file, descriptorfile::headLength, [form, &compressed](std::span<const uint8_t> head) {
            compressed = form.value_or(!descriptorfile::isPlain(head));
            return descriptorfile::checkHead(head, compressed);
        });
    image.fileLength = static_cast<uint32_t>(image.file.size());
    if (!read || !compressed)
        return read;
    const FileResult decoded = decode(image.file, image);
    image.file = std::vector<uint8_t>(); // frees the bytes, as assigning {} would not
    return decoded;
}

FileResult parseImage(std::span<const uint8_t> bytes, sampledex &model, uint32_t &end)
{
    try {
        end = descriptorimage::read(bytes, model);
        return {};
    } catch (const std::bad_alloc &error) {
        return {FileFailure::OutOfMemory, errorText(error)};
    } catch (const std::exception &error) {
        return {FileFailure::Invalid, errorText(error)};
    }
}

// Until the image is parsed, only a file that could not be read whole or is
// too large to be one says so; one that cannot be opened, held or decoded
// leaves the descriptor empty without a word.
bool reportedBeforeParsing(FileFailure failure)
{
    return failure == FileFailure::CannotRead || failure == FileFailure::Invalid;
}

std::string withReason(const std::string &text, const std::string &reason)
{
    return reason.empty() ? text : text + " (" + reason + ")";
}

// The pinned load's words: the reader's own message, or the system's reason
// for a file that could not be read whole.
std::string loadFailureText(const FileResult &result)
{
    return "Error loading file: " + (result.failure == FileFailure::CannotRead
                                         ? withReason("Error reading file", result.reason)
                                         : result.reason);
}

FileResult readAs(sampledex &model, const char *filename, std::optional<bool> form, bool &compressed,
                  std::optional<uint32_t> &parsedLength)
{
    model.clearSampledex();
    parsedLength.reset();
    FileImage image;
    if (FileResult read = readImageFile(filename, form, compressed, image); !read)
        return read;
    parsedLength = image.fileLength;
    uint32_t end = 0;
    return parseImage(image.bytes(), model, end);
}

std::string saveFailureText(const FileResult &result)
{
    switch (result.failure) {
    case FileFailure::CannotCreate:
        return "Error creating file";
    case FileFailure::CannotWrite:
        return withReason("Error writing file", result.reason);
    case FileFailure::CannotReplace:
        return withReason("Error replacing file", result.reason);
    default:
        return result.reason.empty() ? "Unknown exception" : result.reason;
    }
}

// The bytes a save writes: the image, or its PRS stream.
FileResult fileBytes(const sampledex &model, bool compressed, std::vector<uint8_t> &image,
                     std::optional<prs::Buffer> &stream)
{
    try {
        image = descriptorimage::write(model);
        if (compressed)
            stream.emplace(compressedimage::compress(image));
        return {};
    } catch (const compressedimage::TooLarge &error) {
        return {FileFailure::TooLargeToCompress, errorText(error)};
    } catch (const compressedimage::Mismatch &error) {
        return {FileFailure::CompressedWrongly, errorText(error)};
    } catch (const std::bad_alloc &error) {
        return {FileFailure::OutOfMemory, errorText(error)};
    } catch (const std::runtime_error &error) {
        // The writer fails only beyond 32 bits, the compressor only when
        // memory runs out.
        return {compressed ? FileFailure::OutOfMemory : FileFailure::Invalid, errorText(error)};
    }
}

} // namespace

FileResult descriptorfile::read(sampledex &model, const char *filename, bool compressed)
{
    std::optional<uint32_t> parsedLength;
    return read(model, filename, compressed, parsedLength);
}

FileResult descriptorfile::read(sampledex &model, const char *filename, bool compressed,
                                std::optional<uint32_t> &parsedLength)
{
    return readAs(model, filename, compressed, compressed, parsedLength);
}

FileResult descriptorfile::readEitherForm(sampledex &model, const char *filename, bool &compressed,
                                          std::optional<uint32_t> &parsedLength)
{
    return readAs(model, filename, std::nullopt, compressed, parsedLength);
}

std::optional<std::string> descriptorfile::loadFailureMessage(const FileResult &failed,
                                                              const std::optional<uint32_t> &parsedLength)
{
    if (parsedLength || reportedBeforeParsing(failed.failure))
        return loadFailureText(failed);
    return std::nullopt;
}

std::string descriptorfile::saveFailureMessage(const FileResult &failed)
{
    return "Error saving file: " + saveFailureText(failed);
}

bool descriptorfile::isPlain(std::span<const uint8_t> head)
{
    return head.size() >= descriptorimage::magicSize &&
           descriptorimage::mayBeImage(head.first(descriptorimage::magicSize));
}

FileResult descriptorfile::checkHead(std::span<const uint8_t> head, bool compressed)
{
    static_assert(headLength == compressedimage::streamHead && headLength <= fileio::longestHead);
    if (compressed)
        return compressedimage::mayBeStream(head) ? FileResult{} : FileResult{FileFailure::NotCompressed, ""};
    if (descriptorimage::mayBeImage(head))
        return {};
    return {FileFailure::Invalid, "Invalid file format"};
}

FileResult descriptorfile::readImage(sampledex &model, std::span<const uint8_t> bytes, bool compressed)
{
    model.clearSampledex();
    FileImage image;
    if (compressed)
        if (FileResult decoded = decode(bytes, image); !decoded)
            return decoded;
    uint32_t end = 0;
    return parseImage(compressed ? image.bytes() : bytes, model, end);
}

FileResult descriptorfile::write(const sampledex &model, const char *filename, bool compressed)
{
    if (!filename)
        return {FileFailure::CannotCreate, std::strerror(EFAULT)};
    return writeImage(
        model,
        [filename](std::span<const uint8_t> bytes) { return fileio::writeFileAtomically(filename, bytes); },
        compressed);
}

FileResult descriptorfile::writeImage(const sampledex &model,
                                      const std::function<FileResult(std::span<const uint8_t>)> &sink,
                                      bool compressed)
{
    std::vector<uint8_t> image;
    std::optional<prs::Buffer> stream;
    if (FileResult made = fileBytes(model, compressed, image, stream); !made)
        return made;
    return sink(stream ? stream->bytes() : std::span<const uint8_t>(image));
}

uint32_t sampledex::loadSampledex(const char *filename, bool compressed)
{
    std::optional<uint32_t> parsedLength;
    const FileResult read = descriptorfile::read(*this, filename, compressed, parsedLength);
    if (read)
        return *parsedLength;
    if (const std::optional<std::string> message = descriptorfile::loadFailureMessage(read, parsedLength))
        reportError(*message);
    return 0;
}

uint32_t sampledex::loadSampledex(const uint8_t *data, uint32_t length)
{
    clearSampledex();
    uint32_t end = 0;
    if (!data)
        return 0;
    if (FileResult parsed = parseImage({data, length}, *this, end); !parsed) {
        reportError(loadFailureText(parsed));
        return 0;
    }
    return end;
}

void sampledex::saveSampledex(const char *filename, bool compressed)
{
    if (FileResult saved = descriptorfile::write(*this, filename, compressed); !saved)
        reportError(descriptorfile::saveFailureMessage(saved));
}
