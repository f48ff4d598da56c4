#include "fileplatform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {
namespace {

// Why a file of this type is no plain file, or nothing.
FileResult checkPlain(const struct stat &status, FileFailure failure)
{
    if (S_ISDIR(status.st_mode))
        return systemFailure(failure, EISDIR);
    if (!S_ISREG(status.st_mode))
        return {failure, "not a plain file"};
    return {};
}

// Opens `path` for reading when it is a plain file; CannotOpen otherwise.
// The type is checked before the open, so that no device is ever opened, and
// again on what was opened, which cannot wait on a pipe that took the file's
// place in between.
int openPlain(const char *path, FileResult &result)
{
    constexpr FileFailure failure = FileFailure::CannotOpen;
    struct stat status {};
    if (stat(path, &status) != 0)
        result = systemFailure(failure);
    else
        result = checkPlain(status, failure);
    if (!result)
        return -1;
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        result = systemFailure(failure);
    else if (fstat(descriptor, &status) != 0)
        result = systemFailure(failure);
    else
        result = checkPlain(status, failure);
    if (!result && descriptor >= 0)
        close(descriptor);
    return result ? descriptor : -1;
}

FileResult writeAll(int descriptor, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return systemFailure(FileFailure::CannotWrite, written < 0 ? errno : ENOSPC);
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return {};
}

// The mask of the mode new files get. The system tells it where it can
// without changing it: setting it to read it back would, for a moment, give
// files that other threads create a mode with nothing masked.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

namespace platform {

std::filesystem::path pathOf(const char *path)
{
    return path;
}

std::string nameOf(const std::filesystem::path &path)
{
    return path.string();
}

FileResult openForReading(const char *path, File &file)
{
    FileResult result;
    const int descriptor = openPlain(path, result);
    if (!result)
        return result;
    if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0)
        file.reset(fdopen(descriptor, "rb"));
    if (file)
        return {};
    result = systemFailure(FileFailure::CannotOpen);
    close(descriptor);
    return result;
}

FileResult inspectTarget(const std::filesystem::path &target, Original &original)
{
    struct stat status {};
    if (stat(target.c_str(), &status) != 0)
        return errno == ENOENT ? FileResult{} : systemFailure(FileFailure::CannotCreate);
    if (FileResult unfit = checkPlain(status, FileFailure::CannotCreate); !unfit)
        return unfit;
    // Whether writing it in place would be allowed, asked of the system with
    // the same rights an open for writing would use, without the open (which
    // those who watch the file would see as a write).
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return systemFailure(FileFailure::CannotCreate);
    original = {true, status.st_mode & 07777, status.st_uid, status.st_gid};
    return {};
}

unsigned long currentProcess()
{
    return static_cast<unsigned long>(getpid());
}

int createPrivate(const std::string &path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The mark is an advisory lock (flock) of the file, which the system drops
// when the process ends however it ends, and which NFS shares between
// machines. It is held through a second descriptor of the same open file, so
// that the file can be closed (and its close checked) before its rename
// without dropping the mark. Where the file system has no such locks, no
// sweep can take one either, and the file stays.
int markInUse(const std::string &path, int descriptor)
{
    const int mark = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (mark < 0)
        return -1;
    struct stat created {
    }, named{};
    const bool held = flock(mark, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (held && fstat(descriptor, &created) == 0 && lstat(path.c_str(), &named) == 0 &&
        created.st_dev == named.st_dev && created.st_ino == named.st_ino)
        return mark;
    close(mark);
    errno = EEXIST;
    return -1;
}

void unmark(int mark)
{
    close(mark);
}

void removeIfAbandoned(const std::string &path, unsigned long)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat locked {
    }, named{};
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &locked) == 0 &&
        lstat(path.c_str(), &named) == 0 && S_ISREG(locked.st_mode) && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino)
        unlink(path.c_str());
    close(descriptor);
}

FileResult writeAndFlush(int descriptor, std::span<const uint8_t> bytes)
{
    if (FileResult written = writeAll(descriptor, bytes); !written)
        return written;
    if (fsync(descriptor) != 0)
        return systemFailure(FileFailure::CannotWrite);
    return {};
}

void takeOver(int descriptor, const std::string &, const Original &original)
{
    // Only a user who may give files away (root) can keep another owner; the
    // group alone may still be kept by its member. The mode comes last, as a
    // change of owner clears the set-id bits.
    if (original.exists && fchown(descriptor, original.owner, original.group) != 0 &&
        fchown(descriptor, static_cast<uid_t>(-1), original.group) != 0) {
        // Neither: the new file is the user's own, in the user's group.
    }
    fchmod(descriptor, original.exists ? original.mode : 0666 & ~currentUmask());
}

bool closeFile(int descriptor)
{
    return close(descriptor) == 0;
}

FileResult renameOver(const std::string &from, const std::filesystem::path &to)
{
    if (rename(from.c_str(), to.c_str()) != 0)
        return systemFailure(FileFailure::CannotReplace);
    return {};
}

void removeFile(const std::string &path)
{
    unlink(path.c_str());
}

namespace {

bool isMountPoint(const std::filesystem::path &target)
{
    struct statx status {};
    return statx(AT_FDCWD, target.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &status) == 0 &&
           (status.stx_attributes_mask & status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Room for `size` bytes in the open file, taken before its first byte is
// overwritten, so that the write cannot run out of space half way. The
// content and the size stay as they were; what a reservation that failed
// half way took beyond the end is given back. A file system that reserves
// nothing still takes as many bytes as the file holds already.
FileResult reserve(int descriptor, uint64_t size)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return systemFailure(FileFailure::CannotWrite);
    if (size == 0 || fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
        return {};
    const int error = errno;
    if (error == EOPNOTSUPP && size <= uint64_t(status.st_size))
        return {};
    if (ftruncate(descriptor, status.st_size) != 0) {
        // The content is untouched either way.
    }
    return {FileFailure::CannotWrite, std::strerror(error) + (": " + std::to_string(size)) +
                                          " bytes cannot be reserved to write the mounted file in place, so "
                                          "it is left as it was"};
}

FileResult overwrite(int descriptor, std::span<const uint8_t> bytes)
{
    FileResult written = writeAll(descriptor, bytes);
    if (written && ftruncate(descriptor, static_cast<off_t>(bytes.size())) != 0)
        written = systemFailure(FileFailure::CannotWrite);
    if (written && fsync(descriptor) != 0)
        written = systemFailure(FileFailure::CannotWrite);
    if (!closeFile(descriptor) && written)
        written = systemFailure(FileFailure::CannotWrite);
    return written;
}

} // namespace

std::optional<FileResult> writeOverMountPoint(const std::filesystem::path &target,
                                              std::span<const uint8_t> bytes, Temporary &temporary)
{
    if (!isMountPoint(target))
        return std::nullopt;
    const int descriptor = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return systemFailure(FileFailure::CannotWrite);
    if (FileResult reserved = reserve(descriptor, bytes.size()); !reserved) {
        closeFile(descriptor);
        return reserved;
    }
    const std::string aside = temporary.setAside(target);
    FileResult written = overwrite(descriptor, bytes);
    if (!written) {
        temporary.keep();
        written.reason += "; the new file is kept whole as " + aside;
    }
    return written;
}

void flushFolder(const std::filesystem::path &folder)
{
    // Once renamed, the file is saved whatever comes of this: a file system
    // that cannot flush a folder keeps the rename as well as it can.
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

} // namespace platform

namespace {

using FileKey = std::pair<dev_t, ino_t>;

FileKey keyOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}

// The files this thread holds the lock of. Taking it again, as a save does
// inside an edit, holds nothing more: a second lock of the thread's own on
// the same file would wait for the first for ever. Another thread waits, as
// another program does.
thread_local std::vector<FileKey> locksHeld;

bool heldByThisThread(const FileKey &file)
{
    return std::find(locksHeld.begin(), locksHeld.end(), file) != locksHeld.end();
}

} // namespace

EditLock::EditLock(const char *path)
{
    // A save replaces the file by another: the lock of the file the path no
    // longer names guards nothing, so the one that waited for it tries again.
    for (;;) {
        FileResult opened;
        descriptor_ = openPlain(path, opened);
        if (descriptor_ < 0)
            return;
        struct stat locked {
        }, named{};
        if (fstat(descriptor_, &locked) == 0 && heldByThisThread(keyOf(locked))) {
            close(descriptor_);
            descriptor_ = -1;
            return;
        }
        while (flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (fstat(descriptor_, &locked) == 0 && stat(path, &named) == 0 && keyOf(locked) == keyOf(named)) {
            locksHeld.push_back(keyOf(locked));
            return;
        }
        close(descriptor_);
    }
}

EditLock::~EditLock()
{
    if (descriptor_ < 0)
        return;
    struct stat locked {};
    if (fstat(descriptor_, &locked) == 0)
        std::erase(locksHeld, keyOf(locked));
    close(descriptor_);
}

} // namespace fileio
