// The file entry point: the file's type is checked before it is opened, its
// size taken through the C library's stream, and its bytes decoded as
// decompress.cpp decodes bytes in memory.
#include "decoder.h"

#include <filesystem>
#include <memory>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using prs::decoder::minimumStream;
using prs::decoder::systemError;

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};

// The size of an open file, leaving it at its start; a negative code when it
// cannot be positioned or does not fit a 32-bit length.
int64_t sizeOfFile(FILE *file)
{
    errno = 0;
    if (std::fseek(file, 0, SEEK_END) != 0)
        return systemError(EIO);
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return systemError(EIO);
    return static_cast<uint64_t>(size) > UINT32_MAX ? -EFBIG : size;
}

// Why a file of this type has no stream to read whole, or 0: a folder gives
// the error reading one would, and anything else that is not a plain file (a
// named pipe, a device, a socket) has no length to read to.
int fileTypeError(std::filesystem::file_type type)
{
    using std::filesystem::file_type;
    if (type == file_type::directory)
        return EISDIR;
    return type == file_type::regular || type == file_type::not_found || type == file_type::none ? 0 : ESPIPE;
}

// Opens a plain file for reading, with errno set when it fails. The type is
// checked before the open, so that no device is opened and no pipe waited on,
// and, where the system allows, again on what was opened.
FILE *openPlainFile(const char *fn)
{
    std::error_code ignored;
    if ((errno = fileTypeError(std::filesystem::status(fn, ignored).type())) != 0)
        return nullptr;
#ifdef _WIN32
    return std::fopen(fn, "rb");
#else
    const int descriptor = open(fn, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    errno = fstat(descriptor, &status) != 0 ? errno
            : S_ISREG(status.st_mode)       ? 0
            : S_ISDIR(status.st_mode)       ? EISDIR
                                            : ESPIPE;
    if (errno == 0 && fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0)
        if (FILE *file = fdopen(descriptor, "rb"))
            return file;
    const int error = errno;
    close(descriptor);
    errno = error;
    return nullptr;
#endif
}

} // namespace

extern "C" int32_t prs_decompress_file(const char *fn, uint8_t **dst)
{
    if (!fn || !dst)
        return PRS_NULL_POINTER;
    errno = 0;
    std::unique_ptr<FILE, FileCloser> file(openPlainFile(fn));
    if (!file)
        return systemError(ENOENT);
    const int64_t size = sizeOfFile(file.get());
    if (size < 0)
        return static_cast<int32_t>(size);
    if (size < minimumStream)
        return PRS_BAD_STREAM;
    return prs::decoder::decompressFromFile(file.get(), static_cast<uint32_t>(size), dst);
}
