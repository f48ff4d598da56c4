#pragma once

#include "descriptorfiles.h"
#include "sampledex.h"
#include "textencoding.h"

#include <cstdio>
#include <stdexcept>

// A descriptor as a JSON document:
//
//   { "description": "Default Sampledex",
//     "entries": [ { "fileName": "ancient.pac",
//                    "samples": [ { "sampleID": 459, "category": 3, "subID": 0, "loop": 0,
//                                   "startLoop": 0, "endLoop": 0 } ] } ] }
//
// Every field is required, once, and no other is allowed. A name and the
// description are the text their stored bytes are in the encoding given;
// bytes that are no text in it stand as {"bytes": "<hex>"} in place of the
// string, which reads back as those bytes. A sample's offset is not part of
// it: a descriptor file never gives it back, and a written one holds 0.
namespace descriptorjson {

// A document that does not describe a descriptor, or a descriptor that JSON
// cannot hold. The text names the place, as "entries[2].samples[0].loop: ...".
// Its length is bounded whatever the document holds.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the document, indented by two spaces, as it is made.
void write(const sampledex &model, TextOutput &out, const TextEncoding &encoding);

// Fills `model` (whose content it replaces) from the document read from
// `file` to its end, entry by entry as the document gives them, without
// holding the document's text, a tree of it or a token longer than any that
// fits. On an error `model` holds what was read before it, for the caller to
// drop. A text holding characters the encoding cannot hold is refused, the
// message naming them.
void read(std::FILE *file, sampledex &model, const TextEncoding &encoding);

} // namespace descriptorjson
