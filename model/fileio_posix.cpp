#include "fileplatform.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio::platform {
namespace {

FileResult systemFailure(FileFailure failure, int error = errno)
{
    return {failure, std::strerror(error)};
}

// Why a file of this type is no file to read bytes from, or nothing.
FileResult checkReadable(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return systemFailure(FileFailure::CannotOpen, EISDIR);
    if (!S_ISREG(status.st_mode))
        return {FileFailure::CannotOpen, "not a plain file"};
    return {};
}

} // namespace

FileResult openForReading(const char *path, File &file)
{
    // The type is checked before the open, so that no device is opened, and
    // again on what was opened, which cannot wait on a pipe put there since.
    struct stat status {};
    if (stat(path, &status) != 0)
        return systemFailure(FileFailure::CannotOpen);
    if (FileResult unfit = checkReadable(status); !unfit)
        return unfit;
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return systemFailure(FileFailure::CannotOpen);
    FileResult result;
    if (fstat(descriptor, &status) != 0)
        result = systemFailure(FileFailure::CannotOpen);
    else
        result = checkReadable(status);
    if (result && fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0)
        file.reset(fdopen(descriptor, "rb"));
    if (result && !file)
        result = systemFailure(FileFailure::CannotOpen);
    if (!file)
        close(descriptor);
    return result;
}

} // namespace fileio::platform
