#pragma once

#include "fileresult.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace fileio {

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Opens a plain file for reading as raw bytes. Anything else fails with
// CannotOpen: a folder ("Is a directory") opens on some systems but has no
// bytes, and a named pipe or a device ("not a plain file") could keep us
// waiting for ever; otherwise the reason is the system's.
FileResult openForReading(const char *path, File &file);

// The file's size in bytes, leaving it positioned at its start; -1 on failure.
long long sizeOf(FILE *file);

// Positions the file at an absolute 64-bit offset; false on failure.
bool seekTo(FILE *file, uint64_t position);

// Decides from a file's first bytes (as many as it asked for, fewer when the
// file is shorter) whether the rest is worth reading.
using HeadCheck = std::function<FileResult(std::span<const uint8_t> head)>;
// The most first bytes a HeadCheck may ask for.
constexpr size_t longestHead = 64;

// The most bytes readStream takes, and what it fails with when the stream
// holds more. By default a descriptor's: its lengths are 32-bit.
struct ReadLimit {
    uint64_t most = UINT32_MAX;
    FileResult beyond = {FileFailure::CannotRead, "4 GiB or more, longer than a descriptor can be"};
};

// Everything left in `file` (a plain file, a pipe, a device), in `bytes`.
// The first `headLength` bytes are read and given to `check` before anything
// is allocated for the rest, so a file that cannot be a descriptor fails
// without being read. A plain file is then read in one go into a buffer of
// its size, and one more small read finds its end (or what it gained
// meanwhile); a stream of unknown length is read in blocks. Fails with
// CannotRead, with the system's reason, when reading fails; with
// `limit.beyond` as soon as more than `limit.most` bytes have come, before a
// plain file is read at all and before a stream's next block is held; with
// OutOfMemory when the bytes cannot be held; with what `check` gives.
FileResult readStream(FILE *file, std::vector<uint8_t> &bytes, size_t headLength = 0,
                      const HeadCheck &check = {}, const ReadLimit &limit = {});

// How many bytes are left to read in a plain file, whose size is known;
// nothing for a stream whose end only reading finds (a pipe, a device).
std::optional<uint64_t> plainBytesLeft(FILE *file);

// Bytes readStream and countedRead have taken in so far in this process,
// counted as they come, so that another thread can show how a long read goes.
uint64_t bytesReadSoFar();

// fread of up to `count` bytes, counted in bytesReadSoFar; stops at the
// first short read (the end, or an error ferror tells).
size_t countedRead(uint8_t *into, size_t count, FILE *file);

// The whole file at `path`, read as readStream reads; fails also with what
// openForReading gives.
FileResult readWholeFile(const char *path, std::vector<uint8_t> &bytes, size_t headLength = 0,
                         const HeadCheck &check = {});

// Replaces the file at `path` with `bytes` without ever leaving it half
// written. Symbolic links are followed to the file they name, which is the
// one replaced (or created, when a link names nothing yet); the links stay.
// The bytes go to a new file beside it that only the user can read, are
// flushed to disk, take the old file's owner, group and mode as far as the
// user may set them, and replace it by a rename; the folder is flushed after.
// The rename gives the path a file of its own: other hard links to the old
// file keep the old bytes. On failure the file is as it was and the new file
// is gone. Temporary files left in that folder by a process that is gone are
// removed first. The replace holds the file's EditLock, so it never falls
// inside another program's edit of the file. A file that is itself a mount point (a single-file bind
// mount), which no rename can replace, is written in place once the new
// file is complete: truncated, written and flushed, the one save that is
// not atomic.
//
// Fails with CannotCreate when `path` names no file (empty, a folder), when
// what stands there is not a plain file (a pipe, a device, a socket) or is
// one the user may not write, or when the new file cannot be created;
// CannotWrite when writing or flushing it fails; CannotReplace when the
// rename fails.
FileResult writeFileAtomically(const char *path, std::span<const uint8_t> bytes);

// An advisory lock on the file at `path` (links followed), held while the
// object lives, for a program that loads a file, changes it and saves it:
// another such program waits for it, then sees the saved file. Every save
// (writeFileAtomically) takes it for its replace, so a save by another
// program waits for the edit to end. It still holds once the save has
// replaced the file: taking it waits until the path names the file that was
// locked. A thread that holds it already (a save inside an edit) takes
// nothing more. A file that cannot be opened is not locked, and then opening
// it to load fails as well.
class EditLock {
public:
    explicit EditLock(const char *path);
    ~EditLock();
    EditLock(const EditLock &) = delete;
    EditLock &operator=(const EditLock &) = delete;

private:
    int descriptor_ = -1;
};

} // namespace fileio
