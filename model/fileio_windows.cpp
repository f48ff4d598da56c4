// The Windows side of fileio, through the C runtime and std::filesystem: the
// plain behaviour, without owners, signals or locks of the system's own.
#include "fileplatform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

namespace fileio {
namespace {

namespace fs = std::filesystem;

FileResult systemFailure(FileFailure failure, int error = errno)
{
    return {failure, std::strerror(error)};
}

FileResult checkPlain(const fs::file_status &status, FileFailure failure)
{
    if (fs::is_directory(status))
        return systemFailure(failure, EISDIR);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return {failure, "not a plain file"};
    return {};
}

} // namespace

namespace platform {

FileResult openForReading(const char *path, File &file)
{
    std::error_code ignored;
    if (FileResult unfit = checkPlain(fs::status(path, ignored), FileFailure::CannotOpen); !unfit)
        return unfit;
    file.reset(std::fopen(path, "rb"));
    return file ? FileResult{} : systemFailure(FileFailure::CannotOpen);
}

FileResult inspectTarget(const fs::path &target, Original &original)
{
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (!fs::exists(status))
        return {};
    if (FileResult unfit = checkPlain(status, FileFailure::CannotCreate); !unfit)
        return unfit;
    if (_waccess(target.c_str(), 2) != 0)
        return systemFailure(FileFailure::CannotCreate);
    original = {true, static_cast<uint32_t>(status.permissions()), 0, 0};
    return {};
}

unsigned long currentProcess()
{
    return static_cast<unsigned long>(_getpid());
}

bool processIsGone(unsigned long)
{
    return false;
}

int createPrivate(const std::string &path)
{
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

FileResult writeAndFlush(int descriptor, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes.size(), 1u << 30));
        const int written = _write(descriptor, bytes.data(), chunk);
        if (written <= 0)
            return systemFailure(FileFailure::CannotWrite, written < 0 ? errno : ENOSPC);
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    if (_commit(descriptor) != 0)
        return systemFailure(FileFailure::CannotWrite);
    return {};
}

void takeOver(int, const std::string &path, const Original &original)
{
    std::error_code ignored;
    if (original.exists)
        fs::permissions(path, static_cast<fs::perms>(original.mode), ignored);
}

bool closeFile(int descriptor)
{
    return _close(descriptor) == 0;
}

FileResult renameOver(const std::string &from, const fs::path &to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        return {FileFailure::CannotReplace, error.message()};
    return {};
}

void removeFile(const std::string &path)
{
    _unlink(path.c_str());
}

void flushFolder(const fs::path &) {}

} // namespace platform

void removeTemporariesOnSignals() {}

EditLock::EditLock(const char *) {}

EditLock::~EditLock() = default;

} // namespace fileio
