#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>

// What the tool asks of the system about its standard streams, in one place
// for each system.
namespace terminal {

// Whether the stream is a terminal a person reads (or types into).
bool isTerminal(std::FILE *stream);

// Makes the stream carry bytes as they are, with no newline translation.
void useBinary(std::FILE *stream);

// How many columns the terminal the stream writes to has now; nothing when
// that cannot be told.
std::optional<std::size_t> columns(std::FILE *stream);

// Whether the terminal the stream writes to acts on "ESC[K" (erase to the
// end of the line); where it does not, a line is erased by writing spaces
// over it.
bool acceptsEscapes(std::FILE *stream);

} // namespace terminal
