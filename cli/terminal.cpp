/*
 * Asks the C library about an open stream through its file descriptor, with the Windows calls
 * chosen at compile time.
 */
#include "terminal.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace terminal {

bool isTerminal(std::FILE *stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

void useBinary([[maybe_unused]] std::FILE *stream)
{
#ifdef _WIN32
    // In text mode the C library would write each "\n" as "\r\n" and so change binary output.
    _setmode(_fileno(stream), _O_BINARY);
#endif
}

std::optional<uint64_t> plainFileSize(std::FILE *stream)
{
    struct stat status;
    // Pipes and terminals have no size to tell beforehand.
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(status.st_size);
}

} // namespace terminal
