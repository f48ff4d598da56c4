#pragma once

#include "fileio.h"

#include <cstdint>
#include <span>
#include <string>

// The two forms of a descriptor file, and how the tool tells them apart.
enum class Form { Plain, Compressed };

// The form of a descriptor written to `path` when no option says: a name
// ending in ".prs" in any case means compressed; standard output gets the
// plain form.
Form formByName(const std::string &path);

// A plain descriptor begins with "SDEX"; anything else is taken as
// PRS-compressed.
bool isPlainImage(std::span<const uint8_t> bytes);

// Why bytes, of which `head` are the first, hold no whole PRS stream: a
// descriptor's stream that does not decode to its end was cut short; other
// bytes are no descriptor in either form when the form was left to their
// content, and otherwise what `loaded` says.
std::string noStreamProblem(std::span<const uint8_t> head, bool formGiven, const FileResult &loaded);
