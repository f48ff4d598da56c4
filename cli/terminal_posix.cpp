#include "terminal.h"

#include <cstdlib>
#include <string_view>

#include <sys/ioctl.h>
#include <unistd.h>

namespace terminal {

bool isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) != 0;
}

// Streams carry bytes as they are here already.
void useBinary(std::FILE *) {}

std::optional<std::size_t> columns(std::FILE *stream)
{
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return std::nullopt;
    return size.ws_col;
}

// Every terminal of these systems does but one that says it is dumb (as
// Emacs's shell buffers do), or that names no type at all.
bool acceptsEscapes(std::FILE *)
{
    const char *type = std::getenv("TERM");
    return type && *type && std::string_view(type) != "dumb";
}

} // namespace terminal
