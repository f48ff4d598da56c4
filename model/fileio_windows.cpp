#include "fileplatform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <io.h>
#include <share.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

namespace fileio {
namespace {

// The C library's error for a system error, so that a failure reads the same
// here as on POSIX ("No such file or directory", "Permission denied"); 0 for
// the errors it has no name for.
int errorNumber(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return 0;
    }
}

// The failure with the system's reason for `error`.
FileResult windowsFailure(FileFailure failure, DWORD error)
{
    if (const int number = errorNumber(error))
        return systemFailure(failure, number);
    char *text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string reason = length ? std::string(text, length) : "system error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return {failure, reason};
}

FileResult lastFailure(FileFailure failure)
{
    return windowsFailure(failure, GetLastError());
}

HANDLE handleOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// A folder's attributes say what it is before anything is opened; what is
// opened must be a file on a disk, not a device such as CON or NUL, whose
// reads could wait for ever.
FileResult checkNoFolder(const std::wstring &path, FileFailure failure)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return systemFailure(failure, EISDIR);
    return {};
}

FileResult checkPlain(HANDLE handle, FileFailure failure)
{
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return {failure, "not a plain file"};
    return {};
}

bool processIsGone(unsigned long process)
{
    const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (!handle)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD status = 0;
    const bool gone = GetExitCodeProcess(handle, &status) && status != STILL_ACTIVE;
    CloseHandle(handle);
    return gone;
}

// Opens `path` when it is a plain file, others being free to read, write,
// rename and delete it meanwhile, as on POSIX.
HANDLE openPlain(const std::wstring &path, DWORD access, FileResult &result, FileFailure failure)
{
    result = checkNoFolder(path, failure);
    if (!result)
        return INVALID_HANDLE_VALUE;
    const HANDLE handle =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        result = lastFailure(failure);
        return handle;
    }
    result = checkPlain(handle, failure);
    if (result)
        return handle;
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

// The C library's descriptor taking over `handle`, or -1 (the handle then
// closed).
int descriptorOf(HANDLE handle, int flags)
{
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0)
        CloseHandle(handle);
    return descriptor;
}

std::wstring wide(const std::string &utf8)
{
    return platform::pathOf(utf8.c_str()).native();
}

} // namespace

namespace platform {

std::filesystem::path pathOf(const char *path)
{
    const int length = static_cast<int>(std::strlen(path));
    UINT codePage = CP_UTF8;
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, path, length, nullptr, 0);
    if (size == 0 && length > 0) {
        codePage = CP_ACP;
        size = MultiByteToWideChar(codePage, 0, path, length, nullptr, 0);
    }
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, path, length, text.data(), size);
    return text;
}

FileResult openForReading(const char *path, File &file)
{
    FileResult result;
    const HANDLE handle = openPlain(pathOf(path).native(), GENERIC_READ, result, FileFailure::CannotOpen);
    if (!result)
        return result;
    const int descriptor = descriptorOf(handle, _O_RDONLY);
    if (descriptor >= 0)
        file.reset(_fdopen(descriptor, "rb"));
    if (file)
        return {};
    result = systemFailure(FileFailure::CannotOpen);
    if (descriptor >= 0)
        _close(descriptor);
    return result;
}

FileResult inspectTarget(const std::filesystem::path &target, Original &original)
{
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? FileResult{}
                   : windowsFailure(FileFailure::CannotCreate, error);
    }
    // A read-only file is one the user asked to keep: it is not replaced.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return systemFailure(FileFailure::CannotCreate, EACCES);
    // Opening it for writing, without changing it, tells whether writing it
    // in place would be allowed.
    FileResult result;
    const HANDLE handle = openPlain(target.native(), GENERIC_WRITE, result, FileFailure::CannotCreate);
    if (!result)
        return result;
    CloseHandle(handle);
    original = {true, attributes, 0, 0};
    return {};
}

unsigned long currentProcess()
{
    return GetCurrentProcessId();
}

std::string nameOf(const std::filesystem::path &path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

int createPrivate(const std::string &path)
{
    // Nobody else writes it while it is ours; the folder's permissions are
    // those of every new file there.
    int descriptor = -1;
    if (_wsopen_s(&descriptor, wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYWR, _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return descriptor;
}

// The temporary is opened without sharing its removal, so nobody removes it
// while it is open; the mark itself holds nothing.
int markInUse(const std::string &, int)
{
    return 0;
}

void unmark(int) {}

// Between the close of a temporary and its rename only its process id tells
// that it is still in use; Windows has no PID namespaces to mislead it.
void removeIfAbandoned(const std::string &path, unsigned long process)
{
    if (processIsGone(process))
        DeleteFileW(wide(path).c_str());
}

FileResult writeAndFlush(int descriptor, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        // Written in pieces a signed int can count.
        const unsigned int piece = static_cast<unsigned int>(std::min<size_t>(bytes.size(), 1u << 30));
        const int written = _write(descriptor, bytes.data(), piece);
        if (written <= 0)
            return systemFailure(FileFailure::CannotWrite, written < 0 ? errno : ENOSPC);
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    if (!FlushFileBuffers(handleOf(descriptor)))
        return lastFailure(FileFailure::CannotWrite);
    return {};
}

// The new file has the permissions the folder gives every new file, as the
// old one most likely had, and the ordinary attributes; a read-only original
// stopped the save before this.
void takeOver(int, const std::string &, const Original &) {}

bool closeFile(int descriptor)
{
    return _close(descriptor) == 0;
}

// A rename within the folder: it happens whole or not at all, so the old file
// stays as it was whenever it fails, and it is on disk when it returns.
FileResult renameOver(const std::string &from, const std::filesystem::path &to)
{
    if (!MoveFileExW(wide(from).c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastFailure(FileFailure::CannotReplace);
    return {};
}

void removeFile(const std::string &path)
{
    DeleteFileW(wide(path).c_str());
}

// No file of Windows is a mount point that a rename could not replace.
std::optional<FileResult> writeOverMountPoint(const std::filesystem::path &, std::span<const uint8_t>,
                                              Temporary &)
{
    return std::nullopt;
}

// The rename was written through to disk already.
void flushFolder(const std::filesystem::path &) {}

} // namespace platform

namespace {

// Windows refuses to rename a file over one that is open, so the lock cannot
// be held on the file itself as on POSIX: it is a mutex named after the
// file's full path (Windows' names ignore case), which every program taking
// the lock for that path shares, and which the system releases when its
// owner ends.
std::wstring lockName(const std::wstring &path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length > full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    }
    full.resize(length);
    CharLowerBuffW(full.data(), length);
    return L"Local\\sampledex-edit-" + std::to_wstring(std::hash<std::wstring>{}(full));
}

} // namespace

EditLock::EditLock(const char *path)
{
    const std::wstring name = platform::pathOf(path).native();
    FileResult opened;
    const HANDLE file = openPlain(name, 0, opened, FileFailure::CannotOpen);
    if (!opened)
        return;
    CloseHandle(file);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, lockName(name).c_str());
    if (!mutex)
        return;
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return;
    }
    // Windows' handles fit in 32 bits, so that 32- and 64-bit programs can
    // share them.
    descriptor_ = static_cast<int>(reinterpret_cast<intptr_t>(mutex));
}

EditLock::~EditLock()
{
    if (descriptor_ == -1)
        return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(static_cast<intptr_t>(descriptor_));
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

} // namespace fileio
