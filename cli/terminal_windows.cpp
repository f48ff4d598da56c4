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
// terminal even though the C library says so. A console opened by its name
// for writing alone (CON, CONOUT$) tells no mode, which needs read access,
// but takes a write of nothing as a console does.
bool isTerminal(std::FILE *stream)
{
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0, written = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR &&
           (GetConsoleMode(handle, &mode) || WriteConsoleW(handle, L"", 0, &written, nullptr));
}

void useBinary(std::FILE *stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

std::optional<std::size_t> columns(std::FILE *stream)
{
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    if (!GetConsoleScreenBufferInfo(handleOf(stream), &screen))
        return std::nullopt;
    const int width = screen.srWindow.Right - screen.srWindow.Left + 1;
    return width > 0 ? std::optional<std::size_t>(width) : std::nullopt;
}

// A console acts on escape sequences only when told to, and Wine's console
// says it was told and still shows "ESC[K" as "[K"; spaces erase a line on
// every console, so the line is erased with them here.
bool acceptsEscapes(std::FILE *)
{
    return false;
}

} // namespace terminal
