#include "terminal.h"

#include <sys/stat.h>
#include <unistd.h>

namespace terminal {

bool isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) != 0;
}

// Streams carry bytes as they are here already.
void useBinary(std::FILE *) {}

std::optional<uint64_t> plainFileSize(std::FILE *stream)
{
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<uint64_t>(status.st_size);
}

} // namespace terminal
