#include "screenerase.h"

#include <cstddef>

#include <windows.h>

namespace {

// Runs on a thread of its own when Ctrl+C or Ctrl+Break comes, before the
// handlers registered earlier, which end the program.
BOOL WINAPI eraseFirst(DWORD)
{
    if (const std::string_view bytes = screenerase::current(); !bytes.empty()) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
    }
    return FALSE;
}

} // namespace

namespace screenerase {

void install()
{
    SetConsoleCtrlHandler(eraseFirst, TRUE);
}

} // namespace screenerase
