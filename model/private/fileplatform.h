#pragma once

// The operating system's side of fileio: what opening, inspecting, creating
// and replacing files takes on this platform. fileio.cpp holds the logic that
// is the same everywhere; fileio_posix.cpp (or a sibling for another system)
// holds these.

#include "fileio.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace fileio {

// The failure with the system's reason for `error`, the last error by
// default; without a reason when the system gave none (0, as after a read
// that stopped at the end of the file).
FileResult systemFailure(FileFailure failure, int error = errno);

} // namespace fileio

namespace fileio::platform {

// The file a path of the model's callers names: the system's bytes on POSIX;
// UTF-8 on Windows, where it becomes the system's wide form (a path that is
// not valid UTF-8 is taken in the system's code page, as Windows itself
// would). nameOf gives a path back in the callers' form.
std::filesystem::path pathOf(const char *path);
std::string nameOf(const std::filesystem::path &path);

// Opens `path` for reading when it is a plain file, without ever waiting on a
// named pipe or touching a device; see fileio::openForReading.
FileResult openForReading(const char *path, File &file);

// What a new file takes over from the one it replaces.
struct Original {
    bool exists = false;
    uint32_t mode = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
};

// Whether a save may replace what stands at `target` (whose links have been
// followed): nothing at all, or a plain file the user may write, as writing
// it in place would show. Fails with CannotCreate otherwise: "Is a directory",
// "not a plain file" (a pipe, a device or a socket), or the system's reason.
FileResult inspectTarget(const std::filesystem::path &target, Original &original);

// The name of a temporary file in `folder`, made by process `process`.
std::filesystem::path temporaryPath(const std::filesystem::path &folder, unsigned long process);

// The process id this program runs as, which the names of its temporary
// files carry.
unsigned long currentProcess();

// Creates `path` exclusively (never through a link), readable by the user
// alone from the start: the file's descriptor, or -1 with errno set (EEXIST
// when something stands there).
int createPrivate(const std::string &path);
// Marks the temporary file just created at `path`, open as `descriptor`, as
// in use for as long as the mark is held, whichever process (in whichever
// PID namespace, on whichever machine sharing the folder) sweeps the folder.
// The mark, or -1 with errno set when `path` no longer names that file (a
// sweep took it before it was marked).
int markInUse(const std::string &path, int descriptor);
void unmark(int mark);
// Removes the temporary file at `path`, made by process `process`, when it is
// provably abandoned: nobody holds its mark (on Windows, where an open file
// cannot be removed, nobody has it open and its process is gone).
void removeIfAbandoned(const std::string &path, unsigned long process);
// Writes all the bytes and flushes them to disk; CannotWrite on failure.
FileResult writeAndFlush(int descriptor, std::span<const uint8_t> bytes);
// Gives the new file the original's owner, group and mode as far as the user
// may set them; a new target gets the mode any new file of the user gets.
void takeOver(int descriptor, const std::string &path, const Original &original);
// Closes the file; false, with errno set, when the close reports an error.
bool closeFile(int descriptor);
// Renames `from` over `to`; CannotReplace with the system's reason.
FileResult renameOver(const std::string &from, const std::filesystem::path &to);
void removeFile(const std::string &path);

// The paths of the temporary files of saves in progress, one per slot (null
// when free), for a signal handler to remove: saves on several threads at
// once take several slots. Each path is in place before its file exists.
constexpr int temporarySlots = 8;
extern std::atomic<const char *> temporaryPaths[temporarySlots];

// A new file that only its owner can read, made beside its target and
// removed again unless it replaces it, also when a signal the program catches
// ends it first (see endingsignals.h).
class Temporary {
public:
    Temporary() = default;
    ~Temporary();
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    // CannotCreate with the system's reason when no new file can be made.
    FileResult create(const std::filesystem::path &folder);
    // Writes all the bytes and flushes them to disk; CannotWrite on failure.
    FileResult write(std::span<const uint8_t> bytes) { return writeAndFlush(descriptor_, bytes); }
    void takeOver(const Original &original) { platform::takeOver(descriptor_, path_, original); }
    // Closes the file and renames it to `target`; CannotWrite when the
    // closing fails, CannotReplace when the rename does.
    FileResult replace(const std::filesystem::path &target);
    // Once closed, renames the file beside `target` under a name of the
    // target's that no sweep and no signal removes ("NAME.unsaved-N"), and
    // gives its path: the one whole copy while the target is written in
    // place. Where it cannot be renamed it keeps its own name, which it gives.
    std::string setAside(const std::filesystem::path &target);
    // Leaves the file where it is when this ends, instead of removing it.
    void keep() { path_.clear(); }

private:
    void forget();

    int descriptor_ = -1;
    std::string path_;
    int slot_ = -1;
    int mark_ = -1;
};

// A file that is itself a mount point (a single-file bind mount, as
// containers use) cannot be renamed over. When `target` is one, writes the
// bytes into it in place, the one save that is not atomic: first the room
// for them is reserved (where it cannot be, CannotWrite, the file as it
// was); then `temporary`, complete, is set aside; the file is written, cut
// to their length and flushed, and only then `temporary` goes. When writing
// fails, CannotWrite names the set-aside file, which stays. Nothing when
// `target` is no mount point.
std::optional<FileResult> writeOverMountPoint(const std::filesystem::path &target,
                                              std::span<const uint8_t> bytes, Temporary &temporary);

// Flushes the folder itself, so that a rename in it outlives a power cut.
void flushFolder(const std::filesystem::path &folder);

} // namespace fileio::platform
