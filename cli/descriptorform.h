#pragma once

#include <cstdint>
#include <span>
#include <string>

// The two forms of a descriptor file, and the one a file written takes by its
// name (a file read is told by its first bytes: descriptorfile::isPlain).
enum class Form { Plain, Compressed };

// The form of a descriptor written to `path` when no option says: a name
// ending in ".prs" in any case means compressed; standard output gets the
// plain form.
Form formByName(const std::string &path);

// Whether the bytes begin as a compressed descriptor does: a PRS stream
// whose first decoded bytes are "SDEX".
bool beginsAsDescriptorStream(std::span<const uint8_t> bytes);

// Why a descriptor could not be loaded from bytes, of which `head` are the
// first, that hold no whole PRS stream: a descriptor's stream that does not
// decode to its end was cut short; other bytes are not PRS-compressed data
// when that form was asked for, and no descriptor in either form when it was
// left to their content.
std::string noStreamProblem(std::span<const uint8_t> head, bool formGiven);
