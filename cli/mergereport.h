#pragma once

#include "descriptormerge.h"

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
// a position or row that OURS does not keep is null. A text that is not
// UTF-8 holds U+FFFD where its bytes were; the conflict lines carry them.
std::string json(const std::vector<descriptormerge::Conflict> &conflicts);

} // namespace mergereport
