#include "screenerase.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include <windows.h>

namespace {

char erasing[4096];
std::atomic<std::size_t> erasingLength{0};

// Runs on a thread of its own when Ctrl+C or Ctrl+Break comes, before the
// handlers registered earlier, which end the program.
BOOL WINAPI eraseFirst(DWORD)
{
    if (const std::size_t length = erasingLength.load()) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), erasing, DWORD(length), &written, nullptr);
    }
    return FALSE;
}

} // namespace

namespace screenerase {

void install()
{
    SetConsoleCtrlHandler(eraseFirst, TRUE);
}

void set(std::string_view bytes)
{
    erasingLength = 0;
    const std::size_t length = std::min(bytes.size(), sizeof erasing);
    std::copy_n(bytes.begin(), length, erasing);
    erasingLength = length;
}

} // namespace screenerase
