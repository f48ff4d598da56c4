#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace fileio {

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The file opened for reading as raw bytes, or null when it cannot be opened
// or is not a plain file at all: a folder opens on some systems but has no
// bytes, and opening a named pipe waits, perhaps for ever, for a writer.
File openForReading(const char *path);

// The file's size in bytes, leaving it positioned at its start; -1 on failure.
long long sizeOf(FILE *file);

// Positions the file at an absolute 64-bit offset; false on failure.
bool seekTo(FILE *file, uint64_t position);

// The whole file in one read, or nothing when it cannot be opened or its bytes
// cannot be held in memory. Throws
// std::runtime_error when it opens but cannot be read whole, or is 4 GiB or
// longer (descriptor lengths are 32-bit).
std::optional<std::vector<uint8_t>> readWholeFile(const char *path);

// Replaces `path` with `bytes` without ever leaving it half written: the bytes
// go to a new file in the same folder, are flushed to disk, and that file is
// renamed over `path`. On failure `path` is as it was and the new file is gone.
// Throws std::runtime_error: "Error creating file" when the new file cannot be
// created or `path` names no file (it is empty, or a folder stands there),
// another clear text for a failed write, flush or rename.
void writeFileAtomically(const char *path, std::span<const uint8_t> bytes);

} // namespace fileio
