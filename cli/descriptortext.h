#pragma once

#include "descriptorfiles.h"
#include "sampledex.h"
#include "textencoding.h"

#include <string>
#include <string_view>

// Plain-text forms of a descriptor, for people and for spreadsheets.
namespace descriptortext {

// "1 sample", "2 samples".
std::string sampleCount(std::size_t count);

// The length of the well-formed UTF-8 character at `at`, or 0 when the byte
// there begins none (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF, or one cut short).
std::size_t utf8CharacterLength(std::string_view text, std::size_t at);

// The bytes as pairs of lower-case hexadecimal digits.
std::string hexOf(std::string_view bytes);

// Whether the text is UTF-8 throughout.
bool isUtf8(std::string_view text);

// A stored text as the encoding reads it, or its bytes as they are when it
// reads none (which printable then shows byte by byte).
std::string shownText(std::string_view stored, const TextEncoding &encoding);

// The text with what could drive a terminal shown instead of sent: control
// characters (C0, DEL and the C1 range written as UTF-8) and bytes that are
// not UTF-8 as \xHH, and the backslash as \\, so every shown text reads back
// one way.
std::string printable(std::string_view text);

// A path or an argument as given, printable as above but with its
// backslashes kept, since a Windows path is full of them.
std::string printablePath(std::string_view path);

// Whether the text is UTF-8 without control characters other than tab,
// newline and carriage return: what a terminal shows as it is.
bool isPlainText(std::string_view text);

// The description, the number of entries, each entry's name and sample count,
// and the highest sample ID ("none" without samples), texts as the encoding
// reads them and printable.
std::string summary(const sampledex &model, const TextEncoding &encoding);

// One row per sample under a header row: entry, fileName, sample, sampleID,
// category, subID, loop, startLoop, endLoop. An entry without samples has one
// row with the sample columns empty. Fields are quoted as RFC 4180 says; a
// name is the text it is in the encoding, or {"bytes": "<hex>"} as in JSON.
void csv(const sampledex &model, TextOutput &out, const TextEncoding &encoding);

} // namespace descriptortext
