#include "fileio.h"

#include "fileplatform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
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

// The failure with the system's reason for the error just seen, when it gave
// one.
FileResult systemFailure(FileFailure failure)
{
    const int error = errno;
    return {failure, error ? std::strerror(error) : ""};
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
    return nullptr;
}

// The new file takes over the permissions of the one it replaces.
void keepPermissions(const fs::path &target, const fs::path &sibling)
{
    std::error_code error;
    const auto status = fs::status(target, error);
    if (!error && fs::is_regular_file(status))
        fs::permissions(sibling, status.permissions(), error);
}

FileResult writeAndReplace(File &file, const fs::path &sibling, const fs::path &target,
                           std::span<const uint8_t> bytes)
{
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || !flushToDisk(file.get()) ||
        std::fclose(file.release()) != 0)
        return systemFailure(FileFailure::CannotWrite);
    keepPermissions(target, sibling);
    std::error_code error;
    fs::rename(sibling, target, error);
    if (error)
        return {FileFailure::CannotReplace, error.message()};
    return {};
}

// Reads exactly `into.size()` bytes from the file's position.
FileResult readExactly(FILE *file, std::span<uint8_t> into)
{
    errno = 0;
    if (std::fread(into.data(), 1, into.size(), file) != into.size())
        return systemFailure(FileFailure::CannotRead);
    return {};
}

FileResult allocate(std::vector<uint8_t> &bytes, size_t size)
{
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc &) {
        return {FileFailure::OutOfMemory, ""};
    }
    return {};
}

} // namespace

FileResult openForReading(const char *path, File &file)
{
    if (!path)
        return {FileFailure::CannotOpen, std::strerror(EFAULT)};
    return platform::openForReading(path, file);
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

FileResult readWholeFile(const char *path, std::vector<uint8_t> &bytes, size_t headLength,
                         const HeadCheck &check)
{
    File file;
    if (FileResult opened = openForReading(path, file); !opened)
        return opened;
    errno = 0;
    const long long size = sizeOf(file.get());
    if (size < 0)
        return systemFailure(FileFailure::CannotRead);
    if (size > static_cast<long long>(UINT32_MAX))
        return {FileFailure::Invalid, "File is too large"};

    uint8_t head[16];
    const size_t headRead = std::min({headLength, sizeof head, static_cast<size_t>(size)});
    if (FileResult read = readExactly(file.get(), {head, headRead}); !read)
        return read;
    if (check)
        if (FileResult checked = check({head, headRead}); !checked)
            return checked;
    if (FileResult allocated = allocate(bytes, static_cast<size_t>(size)); !allocated)
        return allocated;
    std::copy_n(head, headRead, bytes.begin());
    return readExactly(file.get(), std::span(bytes).subspan(headRead));
}

FileResult writeFileAtomically(const char *path, std::span<const uint8_t> bytes)
{
    const fs::path target(path ? path : "");
    // A path naming no file (empty, or a folder) is a file that cannot be
    // created, not a failed replacement.
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(target, error)))
        return {FileFailure::CannotCreate, std::strerror(EISDIR)};
    if (!target.has_filename())
        return {FileFailure::CannotCreate, std::strerror(ENOENT)};
    fs::path sibling;
    File file = createSibling(target, sibling);
    if (!file)
        return systemFailure(FileFailure::CannotCreate);
    const FileResult result = writeAndReplace(file, sibling, target, bytes);
    if (!result) {
        file.reset();
        fs::remove(sibling, error);
    }
    return result;
}

} // namespace fileio
