/*
 * Answers the same questions through the wide Windows calls, since names travel through the tool
 * as UTF-8: wide() converts a path just before a call and utf8() converts the arguments on their
 * way in. Where a Win32 call fails, errorNumberOf turns its error code into an errno number, so
 * callers see one kind of error on both systems. The path checks read attributes or file types and
 * leave the files unchanged.
 */
#include "system.h"

#include <cerrno>
#include <memory>
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

namespace {

std::string utf8(const wchar_t *text)
{
    // The length -1 makes the count include the terminating NUL: "é" gives 3, and dropping the
    // last byte leaves its 2. A failed conversion gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    bytes.pop_back(); // the terminating NUL
    return bytes;
}

std::wstring wide(const std::string &utf8)
{
    // UTF-16 never needs more units than UTF-8 has bytes, so this buffer is large enough for one
    // pass: "é.prs" has 6 bytes and shrinks to 5 units. Empty text or a failed conversion returns
    // 0 and leaves an empty string.
    std::wstring text(utf8.size(), L'\0');
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), static_cast<int>(text.size()))));
    return text;
}

// CommandLineToArgvW returns the pointers and their strings as one block, which a single LocalFree
// releases.
struct LocalFreer {
    void operator()(wchar_t **arguments) const { LocalFree(arguments); }
};

} // namespace

// The narrow arguments hold the system's code page, which cannot hold every
// file name; the wide command line can.
std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    int count = 0;
    const std::unique_ptr<wchar_t *, LocalFreer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!wide)
        return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8(wide.get()[i]));
    return arguments;
}

std::FILE *openFile(const std::string &path, const char *mode)
{
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so it must be ruled out
    // first; a missing file then goes on to _wfopen.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return nullptr;
    }
    return _wfopen(name.c_str(), wide(mode).c_str());
}

namespace {

// unique_ptr skips its deleter only for null, and INVALID_HANDLE_VALUE is not null, so a handle
// must be tested before it is wrapped.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// Codes without a case of their own become EIO, so a failure never turns into 0, which callers
// read as success.
int errorNumberOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    default:
        return EIO;
    }
}

} // namespace

// What a handle opened for nothing but its attributes says: disks hold
// files and folders; consoles, the null device and pipes are streams.
OutputPlace outputPlaceAt(const std::string &path)
{
    // Asking for no access and sharing everything lets this open files that others hold open. A
    // folder can be opened only with FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE opened =
        CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = errorNumberOf(error);
        // A missing parent folder is ERROR_PATH_NOT_FOUND, which makes the path Unusable with
        // errno ENOENT.
        return error == ERROR_FILE_NOT_FOUND ? OutputPlace::Nothing : OutputPlace::Unusable;
    }
    const std::unique_ptr<void, HandleCloser> handle(opened);
    switch (GetFileType(handle.get())) {
    case FILE_TYPE_CHAR:
    case FILE_TYPE_PIPE:
        return OutputPlace::Stream;
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION information{};
        // Something on a disk whose details cannot be read counts as a plain file.
        if (!GetFileInformationByHandle(handle.get(), &information))
            return OutputPlace::PlainFile;
        return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? OutputPlace::Folder
                                                                         : OutputPlace::PlainFile;
    }
    default:
        // No call failed here, so errno must not keep an older error.
        errno = 0;
        return OutputPlace::Unusable;
    }
}

std::FILE *openStream(const std::string &path)
{
    return _wfopen(wide(path).c_str(), L"wb");
}

// Folders have access lists, which the save itself meets; here only whether
// the folder is there.
int creationErrorIn(const std::string &folder)
{
    if (folder.empty())
        return 0;
    const DWORD attributes = GetFileAttributesW(wide(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return errorNumberOf(GetLastError());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ENOTDIR;
}

// A file marked read-only is not replaced.
int replacementErrorOf(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return errorNumberOf(GetLastError());
    return (attributes & FILE_ATTRIBUTE_READONLY) ? EACCES : 0;
}
