#pragma once

#include "fileresult.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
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

// The whole file in `bytes`. Fails with what openForReading gives; CannotRead
// when it cannot be sized or read whole; Invalid "File is too large" at 4 GiB
// or more (descriptor lengths are 32-bit); what `check` gives for the first
// `headLength` bytes, read before anything is allocated for the rest; and
// OutOfMemory when the bytes cannot be held.
FileResult readWholeFile(const char *path, std::vector<uint8_t> &bytes, size_t headLength = 0,
                         const HeadCheck &check = {});

// Replaces `path` with `bytes` without ever leaving it half written: the bytes
// go to a new file in the same folder, are flushed to disk, and that file is
// renamed over `path`. On failure `path` is as it was and the new file is gone.
// Fails with CannotCreate when the new file cannot be created or `path` names
// no file (it is empty, or a folder stands there), CannotWrite when writing or
// flushing it fails, CannotReplace when the rename fails.
FileResult writeFileAtomically(const char *path, std::span<const uint8_t> bytes);

} // namespace fileio
