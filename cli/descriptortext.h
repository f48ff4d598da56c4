#pragma once

#include "descriptorfiles.h"
#include "sampledex.h"

#include <string>
#include <string_view>

// Plain-text forms of a descriptor, for people and for spreadsheets.
namespace descriptortext {

// "1 sample", "2 samples".
std::string sampleCount(std::size_t count);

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
// and the highest sample ID ("none" without samples), texts printable.
std::string summary(const sampledex &model);

// One row per sample under a header row: entry, fileName, sample, sampleID,
// category, subID, loop, startLoop, endLoop. An entry without samples has one
// row with the sample columns empty. Fields are quoted as RFC 4180 says and
// hold the stored bytes.
void csv(const sampledex &model, TextOutput &out);

} // namespace descriptortext
