#include "terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace terminal {
namespace {

HANDLE handleOf(std::FILE *stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

} // namespace

// A console, which has a mode; other character devices, such as NUL, are no
// terminal even though the C library says so.
bool isTerminal(std::FILE *stream)
{
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

void useBinary(std::FILE *stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

std::optional<uint64_t> plainFileSize(std::FILE *stream)
{
    const HANDLE handle = handleOf(stream);
    LARGE_INTEGER size{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size))
        return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

} // namespace terminal
