#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

// What the tool asks of the system about its standard streams, in one place
// for each system.
namespace terminal {

// Whether the stream is a terminal a person reads (or types into).
bool isTerminal(std::FILE *stream);

// Makes the stream carry bytes as they are, with no newline translation.
void useBinary(std::FILE *stream);

// The size of the file the stream reads when it is a plain file; nothing for
// a pipe, a terminal, a folder or a device, whose size says nothing.
std::optional<uint64_t> plainFileSize(std::FILE *stream);

} // namespace terminal
