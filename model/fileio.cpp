#include "fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fileio {
namespace {

namespace fs = std::filesystem;

std::runtime_error failure(const std::string &what)
{
    const int error = errno;
    return std::runtime_error(error ? what + " (" + std::strerror(error) + ")" : what);
}

bool flushToDisk(FILE *file)
{
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// A new, exclusively created file beside `target`, so that the final rename
// stays within one file system. Its name is short whatever the target's, so a
// target whose name is as long as the file system allows can still be saved.
File createSibling(const fs::path &target, fs::path &sibling)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        sibling = target.parent_path() / (".sampledex-" + std::to_string(random()) + ".tmp");
        if (FILE *file = std::fopen(sibling.string().c_str(), "wbx"))
            return File(file);
        if (errno != EEXIST)
            break;
    }
    throw std::runtime_error("Error creating file");
}

// The new file takes over the permissions of the one it replaces.
void keepPermissions(const fs::path &target, const fs::path &sibling)
{
    std::error_code error;
    const auto status = fs::status(target, error);
    if (!error && fs::is_regular_file(status))
        fs::permissions(sibling, status.permissions(), error);
}

} // namespace

File openForReading(const char *path)
{
    std::error_code error;
    if (!path || !fs::is_regular_file(path, error))
        return nullptr;
    return File(std::fopen(path, "rb"));
}

long long sizeOf(FILE *file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
#ifdef _WIN32
    const long long size = _ftelli64(file);
#else
    const long long size = ftello(file);
#endif
    return seekTo(file, 0) ? size : -1;
}

bool seekTo(FILE *file, uint64_t position)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(position), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

std::optional<std::vector<uint8_t>> readWholeFile(const char *path)
{
    File file = openForReading(path);
    if (!file)
        return std::nullopt;
    const long long size = sizeOf(file.get());
    if (size < 0)
        throw failure("Error reading file");
    if (size > static_cast<long long>(UINT32_MAX))
        throw std::runtime_error("File is too large");

    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw failure("Error reading file");
    return bytes;
}

void writeFileAtomically(const char *path, std::span<const uint8_t> bytes)
{
    const fs::path target(path);
    // A path naming no file (empty, or a folder) is a file that cannot be
    // created, not a failed replacement.
    std::error_code error;
    if (!target.has_filename() || fs::is_directory(fs::symlink_status(target, error)))
        throw std::runtime_error("Error creating file");
    fs::path sibling;
    File file = createSibling(target, sibling);
    try {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
            throw failure("Error writing file");
        if (!flushToDisk(file.get()))
            throw failure("Error writing file");
        if (std::fclose(file.release()) != 0)
            throw failure("Error writing file");
        keepPermissions(target, sibling);
        fs::rename(sibling, target, error);
        if (error)
            throw std::runtime_error("Error replacing file (" + error.message() + ")");
    } catch (...) {
        file.reset();
        std::error_code ignored;
        fs::remove(sibling, ignored);
        throw;
    }
}

} // namespace fileio
