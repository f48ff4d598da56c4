#pragma once

#include "descriptordiff.h"
#include "descriptorfiles.h"
#include "textencoding.h"

#include <nlohmann/json.hpp>

// The differences between two descriptors, told to people or to scripts.
namespace diffreport {

// One line per change, naming the entry and row by position in the new
// descriptor (the old one for what was removed; "old -> new" where they
// differ) and the fields with their old and new values:
//
//   description: "Forest" -> "Forest at night"
//   entry 2 "wind.pac": added, 3 samples
//   entry 1 "rain.pac": removed, 0 samples
//   entry 4 -> 1 "river.pac": moved
//   entry 1 "river.pac": row 3: sampleID 5 -> 7, loop 0 -> 1
//   entry 1 "river.pac": row 4 added: sampleID=9 category=0 subID=0 loop=0 startLoop=0 endLoop=0
void writeText(const sampledex &before, const sampledex &after, const descriptordiff::DescriptorDiff &diff,
               TextOutput &out);

// A sample as the JSON form writes it, without its offset.
nlohmann::ordered_json sampleJson(const sampleDetails &sample);

// The same as one JSON document:
//   { "same": false, "description": { "old": ..., "new": ... },
//     "entries": [ { "change": "added" | "removed" | "changed", "fileName": ...,
//                    "old": 1, "new": 2, "moved": false, "samples": [...] | "rows": [
//                      { "change": "changed", "old": 3, "new": 3,
//                        "fields": { "sampleID": { "old": 5, "new": 7 } } },
//                      { "change": "added", "new": 4, "sample": {...} },
//                      { "change": "removed", "old": 7, "sample": {...} } ] } ] }
// "description" is there only when it changed; positions only on the side
// that has the entry or row. Names and the description are the text they are
// in the encoding, or {"bytes": "<hex>"}.
void writeJson(const sampledex &before, const sampledex &after, const descriptordiff::DescriptorDiff &diff,
               TextOutput &out, const TextEncoding &encoding);

} // namespace diffreport
