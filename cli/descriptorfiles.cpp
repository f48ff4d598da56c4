#include "descriptorfiles.h"

#include "descriptorimage.h"
#include "fileio.h"
#include "progress.h"
#include "system.h"
#include "terminal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr std::string_view standardStream = "-";

bool isStandard(const std::string &path)
{
    return path == standardStream;
}

std::string systemReason()
{
    return std::strerror(errno);
}

// What is not a plain file is read in blocks of this size; a plain file, whose
// size is known, in one.
constexpr std::size_t block = 1 << 16;

bool readAll(std::FILE *file, std::vector<uint8_t> &bytes)
{
    if (const std::optional<uint64_t> size = terminal::plainFileSize(file))
        bytes.reserve(static_cast<std::size_t>(std::min<uint64_t>(*size, UINT32_MAX)) + 1);
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + std::max(block, bytes.capacity() - at));
        const std::size_t read = std::fread(bytes.data() + at, 1, bytes.size() - at, file);
        bytes.resize(at + read);
        if (read == 0 || bytes.size() > UINT32_MAX)
            return !std::ferror(file);
    }
}

// Binary data on a terminal would only garble it.
bool binaryOutputAllowed(const std::string &path)
{
    if (!isStandard(path) || !terminal::isTerminal(stdout))
        return true;
    printFailure("standard output",
                 "is a terminal: binary data is not written there (redirect it or name a file)");
    return false;
}

// main has put the standard streams in binary mode already.
FileResult writeToStandardOutput(std::span<const uint8_t> bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0)
        return {};
    return {FileFailure::CannotWrite, systemReason()};
}

FileResult writeTo(const std::string &path, std::span<const uint8_t> bytes)
{
    return isStandard(path) ? writeToStandardOutput(bytes) : fileio::writeFileAtomically(path.c_str(), bytes);
}

// A plain descriptor begins with "SDEX".
bool isPlainImage(std::span<const uint8_t> bytes)
{
    return bytes.size() >= descriptorimage::magicSize &&
           descriptorimage::mayBeImage(bytes.first(descriptorimage::magicSize));
}

} // namespace

void printError(const std::string &text)
{
    std::fflush(stdout);
    std::fprintf(stderr, "sampledex: %s\n", text.c_str());
}

void printFailure(const std::string &path, const std::string &problem)
{
    printError(path + ": " + problem);
}

std::string inputName(const std::string &path)
{
    return isStandard(path) ? "standard input" : path;
}

std::string outputName(const std::string &path)
{
    return isStandard(path) ? "standard output" : path;
}

Form formByName(const std::string &path)
{
    constexpr std::string_view extension = ".prs";
    const bool named =
        path.size() >= extension.size() &&
        std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return named ? Form::Compressed : Form::Plain;
}

void FileCloser::operator()(std::FILE *file) const
{
    if (file != stdin)
        std::fclose(file);
}

InputFile openInput(const std::string &path)
{
    if (isStandard(path))
        return InputFile(stdin);
    InputFile file(openFile(path, "rb"));
    // A folder has no bytes to read.
    if (!file)
        printFailure(inputName(path), (errno == EISDIR ? "cannot read: " : "cannot open: ") + systemReason());
    return file;
}

std::optional<std::vector<uint8_t>> readInput(const std::string &path)
{
    const InputFile file = openInput(path);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    try {
        if (!readAll(file.get(), bytes)) {
            printFailure(inputName(path), "cannot read: " + systemReason());
            return std::nullopt;
        }
    } catch (const std::bad_alloc &) {
        printFailure(inputName(path), "cannot read: cannot hold it in memory");
        return std::nullopt;
    }
    if (bytes.size() > UINT32_MAX) {
        printFailure(inputName(path), "cannot read: 4 GiB or more, longer than a descriptor can be");
        return std::nullopt;
    }
    return bytes;
}

bool writeOutput(const std::string &path, std::span<const uint8_t> bytes)
{
    if (!binaryOutputAllowed(path))
        return false;
    const FileResult written = writeTo(path, bytes);
    if (!written)
        printFailure(outputName(path), written.message());
    return bool(written);
}

std::optional<Form> loadDescriptor(sampledex &model, const std::string &path, std::optional<Form> form)
{
    const std::optional<std::vector<uint8_t>> file = readInput(path);
    if (!file)
        return std::nullopt;
    const Form read = form.value_or(isPlainImage(*file) ? Form::Plain : Form::Compressed);
    const Progress progress("reading " + inputName(path));
    const FileResult loaded = model.readImage(*file, read == Form::Compressed);
    if (loaded)
        return read;
    printFailure(inputName(path), loaded.message());
    return std::nullopt;
}

bool saveDescriptor(sampledex &model, const std::string &path, std::optional<Form> form)
{
    if (!binaryOutputAllowed(path))
        return false;
    const bool compressed = form.value_or(formByName(path)) == Form::Compressed;
    const Progress progress((compressed ? "compressing " : "writing ") + outputName(path));
    const FileResult saved = model.writeImage(
        [&path](std::span<const uint8_t> bytes) { return writeTo(path, bytes); }, compressed);
    if (!saved)
        printFailure(outputName(path), saved.message());
    return bool(saved);
}

void TextOutput::write(std::string_view text)
{
    pending_ += text;
    if (pending_.size() >= block)
        flush();
}

bool TextOutput::finish()
{
    flush();
    if (!failed_ && std::fflush(stdout) == 0)
        return true;
    printFailure("standard output", "cannot write: " + systemReason());
    return false;
}

void TextOutput::flush()
{
    if (!failed_ && std::fwrite(pending_.data(), 1, pending_.size(), stdout) != pending_.size())
        failed_ = true;
    pending_.clear();
}
