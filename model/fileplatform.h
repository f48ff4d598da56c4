#pragma once

// The operating system's side of fileio: what opening, inspecting, creating
// and replacing files takes on this platform. fileio.cpp holds the logic that
// is the same everywhere; fileio_posix.cpp (or a sibling for another system)
// holds these.

#include "fileio.h"

namespace fileio::platform {

// Opens `path` for reading when it is a plain file, without ever waiting on a
// named pipe or touching a device; see fileio::openForReading.
FileResult openForReading(const char *path, File &file);

} // namespace fileio::platform
