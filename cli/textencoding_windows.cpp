#include "textencoding.h"

#include <windows.h>

namespace {

std::optional<std::wstring> wideOf(unsigned codePage, std::string_view bytes)
{
    if (bytes.empty())
        return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(), size);
    return wide;
}

// The wide text in the code page; nothing when a character has no form of
// its own there (no look-alike stands in for it).
std::optional<std::string> narrowOf(unsigned codePage, const std::wstring &wide)
{
    if (wide.empty())
        return std::string();
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL *defaultUse = utf8 ? nullptr : &usedDefault;
    const int length = static_cast<int>(wide.size());
    const int size =
        WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, defaultUse);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), size, nullptr, defaultUse);
    return bytes;
}

} // namespace

namespace codepage {

unsigned systemCodePage()
{
    return GetACP();
}

// Code pages of one or two bytes a character, as the system's 8-bit code
// page is.
bool canConvert(unsigned codePage)
{
    CPINFO info;
    return IsValidCodePage(codePage) && GetCPInfo(codePage, &info) && info.MaxCharSize <= 2;
}

std::optional<std::string> toUtf8(unsigned codePage, std::string_view bytes)
{
    const std::optional<std::wstring> wide = wideOf(codePage, bytes);
    return wide ? narrowOf(CP_UTF8, *wide) : std::nullopt;
}

std::optional<std::string> fromUtf8(unsigned codePage, std::string_view text)
{
    const std::optional<std::wstring> wide = wideOf(CP_UTF8, text);
    return wide ? narrowOf(codePage, *wide) : std::nullopt;
}

} // namespace codepage
