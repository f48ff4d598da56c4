#pragma once

#include "descriptormerge.h"
#include "textencoding.h"

#include <string>

// The conflicts of a merge, told to people and to scripts.
namespace mergereport {

// One line per conflict, naming the entry, the rows and every side's value:
//   entry 1 "river.pac" row 3 (base row 2): ours sampleID=7 ..., theirs removed; ours kept
std::string conflictLine(const descriptormerge::Conflict &conflict);

// { "conflicts": [ { "kind": "row", "fileName": "river.pac", "entry": 1,
//                    "baseRow": 2, "row": 3, "base": {...}, "ours": {...}, "theirs": null }, ... ] }
// with the kinds "description" (base, ours, theirs: the texts), "row",
// "changed and removed" (removedBy: "ours" or "theirs") and "moved two ways";
// a position or row that OURS does not keep is null. Names and texts are the
// text they are in the encoding, or {"bytes": "<hex>"}, as dump writes them.
std::string json(const std::vector<descriptormerge::Conflict> &conflicts, const TextEncoding &encoding);

} // namespace mergereport
