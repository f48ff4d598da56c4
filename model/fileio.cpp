#include "fileio.h"

#include "fileplatform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <type_traits>

#include <sys/stat.h>

namespace fileio {
namespace {

namespace fs = std::filesystem;

std::atomic<uint64_t> bytesRead{0};

// How many symbolic links a path may pass through before it counts as a
// loop, as the system counts them: a path through this many still names
// its file, one through more does not.
constexpr int linkLimit = 40;

// The file `path` finally names, following symbolic links; a link's relative
// target is taken from the link's own folder. What it names need not exist.
FileResult followLinks(fs::path &path)
{
    for (int hop = 0;; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return {};
        if (hop == linkLimit)
            return {FileFailure::CannotCreate, std::strerror(ELOOP)};
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            return {FileFailure::CannotCreate, error.message()};
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
}

const std::string temporaryPrefix = ".sampledex-";
const std::string temporarySuffix = ".tmp";

// The process that made the temporary file of this name, or nothing when the
// name is not one of ours.
std::optional<unsigned long> temporaryProcess(const std::string &name)
{
    if (name.size() <= temporaryPrefix.size() + temporarySuffix.size() ||
        !name.starts_with(temporaryPrefix) || !name.ends_with(temporarySuffix))
        return std::nullopt;
    unsigned long process = 0;
    const char *first = name.data() + temporaryPrefix.size();
    const auto [end, error] = std::from_chars(first, name.data() + name.size(), process);
    if (error != std::errc() || end == first || *end != '-')
        return std::nullopt;
    return process;
}

// The file's name when it is all ASCII, as the names of our temporary files
// are; empty otherwise. Any other name, in whatever form the system keeps it,
// is no temporary of ours.
std::string asciiName(const fs::path &path)
{
    const fs::path file = path.filename();
    std::string name;
    for (const fs::path::value_type c : file.native()) {
        const auto code = static_cast<std::make_unsigned_t<fs::path::value_type>>(c);
        if (code == 0 || code >= 0x80)
            return {};
        name += static_cast<char>(code);
    }
    return name;
}

// A save ended by a signal no program can catch leaves its temporary file;
// the next save into the folder removes those that no save holds any more.
// A process id tells nothing here: the folder may be shared with other PID
// namespaces (containers) or machines (NFS).
void removeStaleTemporaries(const fs::path &folder)
{
    std::error_code error;
    fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const auto process = temporaryProcess(asciiName(entry->path()));
        std::error_code ignored;
        if (process && fs::is_regular_file(entry->symlink_status(ignored)))
            platform::removeIfAbandoned(platform::nameOf(entry->path()), *process);
    }
}

// Appends what is left of the stream: all of a pipe, or what a plain file
// gained while it was read (as a rule nothing, which one small read finds).
// The end once seen is the end: a large read goes to the system whatever the
// stream's end-of-file flag says, and a terminal would wait for a second
// Ctrl+D.
FileResult appendRest(FILE *file, std::vector<uint8_t> &bytes, const ReadLimit &limit)
{
    std::vector<uint8_t> block(1);
    while (!std::feof(file)) {
        const size_t read = countedRead(block.data(), block.size(), file);
        if (read == 0)
            return std::ferror(file) ? systemFailure(FileFailure::CannotRead) : FileResult{};
        if (bytes.size() + read > limit.most)
            return limit.beyond;
        try {
            bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(read));
            block.resize(size_t(1) << 16);
        } catch (const std::bad_alloc &) {
            return {FileFailure::OutOfMemory, ""};
        }
    }
    return std::ferror(file) ? systemFailure(FileFailure::CannotRead) : FileResult{};
}

FileResult allocate(std::vector<uint8_t> &bytes, size_t size)
{
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc &) {
        return {FileFailure::OutOfMemory, ""};
    }
    return {};
}

} // namespace

// fread, counting what it gives; a plain file's bytes are read a few MiB at
// a time, so that the count moves while a large file is read.
size_t countedRead(uint8_t *into, size_t count, FILE *file)
{
    constexpr size_t step = size_t(4) << 20;
    size_t read = 0;
    while (read < count) {
        const size_t asked = std::min(step, count - read);
        const size_t got = std::fread(into + read, 1, asked, file);
        bytesRead += got;
        read += got;
        if (got < asked) // the end or an error: asking again would wait at a terminal
            break;
    }
    return read;
}

FileResult systemFailure(FileFailure failure, int error)
{
    return {failure, error ? std::strerror(error) : ""};
}

FileResult openForReading(const char *path, File &file)
{
    if (!path)
        return {FileFailure::CannotOpen, std::strerror(EFAULT)};
    return platform::openForReading(path, file);
}

long long sizeOf(FILE *file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
#ifdef _WIN32
    const long long size = _ftelli64(file);
#else
    const long long size = ftello(file);
#endif
    return seekTo(file, 0) ? size : -1;
}

bool seekTo(FILE *file, uint64_t position)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(position), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

FileResult readWholeFile(const char *path, std::vector<uint8_t> &bytes, size_t headLength,
                         const HeadCheck &check)
{
    File file;
    if (FileResult opened = openForReading(path, file); !opened)
        return opened;
    return readStream(file.get(), bytes, headLength, check);
}

std::optional<uint64_t> plainBytesLeft(FILE *file)
{
#ifdef _WIN32
    struct _stat64 status {};
    const bool plain = _fstat64(_fileno(file), &status) == 0 && (status.st_mode & _S_IFREG);
    const long long position = _ftelli64(file);
#else
    struct stat status {};
    const bool plain = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    const long long position = ftello(file);
#endif
    if (!plain || position < 0)
        return std::nullopt;
    return position < status.st_size ? uint64_t(status.st_size - position) : 0;
}

uint64_t bytesReadSoFar()
{
    return bytesRead;
}

FileResult readStream(FILE *file, std::vector<uint8_t> &bytes, size_t headLength, const HeadCheck &check,
                      const ReadLimit &limit)
{
    bytes.clear();
    std::array<uint8_t, longestHead> head;
    errno = 0;
    const size_t headRead = countedRead(head.data(), std::min(headLength, head.size()), file);
    if (std::ferror(file))
        return systemFailure(FileFailure::CannotRead);
    if (check)
        if (FileResult checked = check({head.data(), headRead}); !checked)
            return checked;
    const std::optional<uint64_t> rest = plainBytesLeft(file);
    if (headRead > limit.most || (rest && *rest > limit.most - headRead))
        return limit.beyond;
    if (FileResult allocated = allocate(bytes, headRead + static_cast<size_t>(rest.value_or(0))); !allocated)
        return allocated;
    std::copy_n(head.begin(), headRead, bytes.begin());
    const size_t read = countedRead(bytes.data() + headRead, bytes.size() - headRead, file);
    bytes.resize(headRead + read);
    if (std::ferror(file))
        return systemFailure(FileFailure::CannotRead);
    return appendRest(file, bytes, limit);
}

FileResult writeFileAtomically(const char *path, std::span<const uint8_t> bytes)
{
    fs::path target = platform::pathOf(path ? path : "");
    if (FileResult followed = followLinks(target); !followed)
        return followed;
    platform::Original original;
    if (FileResult replaceable = platform::inspectTarget(target, original); !replaceable)
        return replaceable;
    if (!target.has_filename())
        return {FileFailure::CannotCreate, std::strerror(ENOENT)};

    const fs::path folder = target.parent_path();
    removeStaleTemporaries(folder);
    platform::Temporary temporary;
    FileResult result = temporary.create(folder);
    if (result)
        result = temporary.write(bytes);
    if (result) {
        // An edit of this file by another program (an import, from its load
        // to its save) ends before this replace or begins after it, so that
        // neither is lost.
        const EditLock lock(platform::nameOf(target).c_str());
        temporary.takeOver(original);
        result = temporary.replace(target);
        if (result.failure == FileFailure::CannotReplace)
            result = platform::writeOverMountPoint(target, bytes, temporary).value_or(result);
    }
    if (result)
        platform::flushFolder(folder);
    return result;
}

namespace platform {

std::atomic<const char *> temporaryPaths[temporarySlots];

namespace {

int claimSlot(const char *path)
{
    for (int slot = 0; slot < temporarySlots; ++slot) {
        const char *empty = nullptr;
        if (temporaryPaths[slot].compare_exchange_strong(empty, path))
            return slot;
    }
    return -1;
}

} // namespace

Temporary::~Temporary()
{
    if (descriptor_ >= 0)
        closeFile(descriptor_);
    if (!path_.empty())
        removeFile(path_);
    forget();
}

// Unmarked only once it is gone or renamed, so that no sweep meanwhile takes
// it for abandoned.
void Temporary::forget()
{
    if (slot_ >= 0)
        temporaryPaths[slot_].store(nullptr);
    if (mark_ >= 0)
        unmark(mark_);
    slot_ = -1;
    mark_ = -1;
    path_.clear();
}

FileResult Temporary::create(const fs::path &folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = nameOf(temporaryPath(folder, currentProcess()));
        // Known to the signal handler before it exists, so that no moment
        // passes with the file there and nobody to remove it.
        slot_ = claimSlot(path_.c_str());
        descriptor_ = createPrivate(path_);
        if (descriptor_ >= 0 && (mark_ = markInUse(path_, descriptor_)) >= 0)
            return {};
        const int error = descriptor_ >= 0 ? EEXIST : errno;
        if (descriptor_ >= 0)
            closeFile(descriptor_);
        descriptor_ = -1;
        forget();
        if (error != EEXIST)
            return {FileFailure::CannotCreate, std::strerror(error)};
    }
    return {FileFailure::CannotCreate, std::strerror(EEXIST)};
}

FileResult Temporary::replace(const fs::path &target)
{
    const int descriptor = descriptor_;
    descriptor_ = -1;
    errno = 0;
    if (!closeFile(descriptor))
        return systemFailure(FileFailure::CannotWrite);
    FileResult renamed = renameOver(path_, target);
    if (renamed)
        forget();
    return renamed;
}

std::string Temporary::setAside(const fs::path &target)
{
    // Out of the signal handler's reach from here on: a save ended now
    // leaves the target cut short, and this is then the file that is whole.
    if (slot_ >= 0)
        temporaryPaths[slot_].store(nullptr);
    slot_ = -1;
    std::random_device random;
    const std::string aside = nameOf(target) + ".unsaved-" + std::to_string(random());
    if (renameOver(path_, pathOf(aside.c_str())))
        path_ = aside;
    return path_;
}

} // namespace platform

fs::path platform::temporaryPath(const fs::path &folder, unsigned long process)
{
    // The name is short whatever the target's, so a target whose name is as
    // long as the file system allows can still be saved.
    std::random_device random;
    return folder /
           (temporaryPrefix + std::to_string(process) + "-" + std::to_string(random()) + temporarySuffix);
}

} // namespace fileio
