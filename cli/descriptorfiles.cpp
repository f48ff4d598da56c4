#include "descriptorfiles.h"

#include "fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace {

// Why the file cannot be opened for reading, or nothing when it can. The model
// reads plain files only: a folder opens on some systems, and a named pipe
// would keep us waiting for a writer.
std::optional<std::string> openFailure(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::file_status status = fs::status(path, ignored);
    if (fs::is_directory(status))
        return "cannot open " + path + ": " + std::strerror(EISDIR);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return "cannot open " + path + ": not a plain file";
    if (fileio::File file{std::fopen(path.c_str(), "rb")})
        return std::nullopt;
    return "cannot open " + path + ": " + std::strerror(errno);
}

} // namespace

ErrorWatch::ErrorWatch()
{
    setErrorReporter([this](const std::string &text) {
        std::cerr << text << '\n';
        reported = true;
    });
}

ErrorWatch::~ErrorWatch()
{
    setErrorReporter(nullptr);
}

void printError(const std::string &text)
{
    std::cerr << "sampledex: " << text << '\n';
}

bool printOutput(std::string_view text)
{
    if (std::cout.write(text.data(), static_cast<std::streamsize>(text.size())).flush())
        return true;
    printError("cannot write to standard output");
    return false;
}

bool loadDescriptor(sampledex &model, const std::string &path, bool compressed)
{
    ErrorWatch watch;
    if (model.loadSampledex(path.c_str(), compressed) != 0)
        return true;
    // The model is silent when the file cannot be opened or decompressed.
    if (!watch.reported)
        printError(openFailure(path).value_or(path + ": not PRS-compressed data"));
    return false;
}

bool saveDescriptor(sampledex &model, const std::string &path, bool compressed)
{
    ErrorWatch watch;
    model.saveSampledex(path.c_str(), compressed);
    return !watch.reported;
}

std::optional<std::vector<uint8_t>> readFile(const std::string &path)
{
    std::vector<uint8_t> bytes;
    const FileResult read = fileio::readWholeFile(path.c_str(), bytes);
    if (read)
        return bytes;
    printError(read.failure == FileFailure::CannotOpen ? "cannot open " + path + ": " + read.reason
                                                       : path + ": " + read.message());
    return std::nullopt;
}

bool writeFile(const std::string &path, std::span<const uint8_t> bytes)
{
    const FileResult written = fileio::writeFileAtomically(path.c_str(), bytes);
    if (!written)
        printError(path + ": " + written.message());
    return bool(written);
}
