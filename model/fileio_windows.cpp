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

Temporary::~Temporary()
{
    if (descriptor_ >= 0)
        _close(descriptor_);
    if (!path_.empty())
        _unlink(path_.c_str());
    forget();
}

void Temporary::forget()
{
    path_.clear();
}

FileResult Temporary::create(const fs::path &folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = temporaryPath(folder, currentProcess()).string();
        descriptor_ = _open(path_.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (descriptor_ >= 0)
            return {};
        const int error = errno;
        forget();
        if (error != EEXIST)
            return systemFailure(FileFailure::CannotCreate, error);
    }
    return systemFailure(FileFailure::CannotCreate, EEXIST);
}

FileResult Temporary::write(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes.size(), 1u << 30));
        const int written = _write(descriptor_, bytes.data(), chunk);
        if (written <= 0)
            return systemFailure(FileFailure::CannotWrite, written < 0 ? errno : ENOSPC);
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    if (_commit(descriptor_) != 0)
        return systemFailure(FileFailure::CannotWrite);
    return {};
}

void Temporary::takeOver(const Original &original)
{
    if (original.exists) {
        std::error_code ignored;
        fs::permissions(path_, static_cast<fs::perms>(original.mode), ignored);
    }
}

FileResult Temporary::replace(const fs::path &target)
{
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (_close(descriptor) != 0)
        return systemFailure(FileFailure::CannotWrite);
    std::error_code error;
    fs::rename(path_, target, error);
    if (error)
        return {FileFailure::CannotReplace, error.message()};
    forget();
    return {};
}

void flushFolder(const fs::path &) {}

} // namespace platform

void removeTemporariesOnSignals() {}

EditLock::EditLock(const char *) {}

EditLock::~EditLock() = default;

} // namespace fileio
