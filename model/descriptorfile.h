#pragma once

// The descriptor's file operations that say what failed and why, for callers
// that tell the user themselves: loads and saves of a file or of bytes in
// memory, and the form a file's first bytes show. The pinned load and save
// (sampledex.h) are made of these, and report what they return in their own
// words. A failed load leaves the descriptor as the pinned one leaves it.

#include "fileresult.h"
#include "sampledex.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace descriptorfile {

// How many first bytes of a file checkHead looks at.
constexpr size_t headLength = 64;

// Whether a file whose first bytes are `head` is a plain descriptor: it
// begins with "SDEX". Every other file is taken as PRS-compressed; both
// programs tell the forms apart by this alone.
bool isPlain(std::span<const uint8_t> head);

// Whether a file whose first bytes are `head` may hold a descriptor in that
// form, decided before the rest is read: Invalid "Invalid file format" for a
// plain one that does not begin as an image, NotCompressed for a compressed
// one whose first tokens are no PRS stream.
FileResult checkHead(std::span<const uint8_t> head, bool compressed);

// Replaces the descriptor with the file's.
FileResult read(sampledex &model, const char *filename, bool compressed);
// The same, also giving the file's length once its image is in memory and
// parsing begins, so that the caller can tell a failure of the image from
// one of the file before it.
FileResult read(sampledex &model, const char *filename, bool compressed,
                std::optional<uint32_t> &parsedLength);
// The same in the form the file's first bytes show (isPlain); `compressed`
// tells which form that was (compressed for a file that could not be read).
FileResult readEitherForm(sampledex &model, const char *filename, bool &compressed,
                          std::optional<uint32_t> &parsedLength);
// The message the pinned load shows for a failed read, or nothing where it
// stays silent (a file that cannot be opened, held or decoded).
std::optional<std::string> loadFailureMessage(const FileResult &failed,
                                              const std::optional<uint32_t> &parsedLength);
// The message the pinned save shows for a failed write.
std::string saveFailureMessage(const FileResult &failed);

// Writes the descriptor to the file, replacing an existing one only once the
// new content is completely on disk.
FileResult write(const sampledex &model, const char *filename, bool compressed);

// Loads an image (or its PRS stream) already in memory, such as one read
// from a pipe.
FileResult readImage(sampledex &model, std::span<const uint8_t> bytes, bool compressed);
// Hands the bytes a save would write to `sink`, such as one writing to a
// pipe, and gives what it gives.
FileResult writeImage(const sampledex &model, const std::function<FileResult(std::span<const uint8_t>)> &sink,
                      bool compressed);

} // namespace descriptorfile
