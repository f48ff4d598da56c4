#pragma once

#include "sampledex.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A three-way merge of descriptors by sense. The description merges as one
// value; the entries as a sequence of names (entrykeys.h), each side's
// additions, removals and moves taken; each entry's samples as rows aligned
// as diff aligns them (descriptordiff.h). Rows are records, not lines: changes
// to different rows never conflict, adjacent ones included; rows or entries
// that both sides insert at the same place all go in, OURS's first; the same
// change on both sides is taken once. Where the two sides disagree, OURS's
// version stays and the conflict is listed.
namespace descriptormerge {

struct Conflict {
    enum class Kind {
        Description,       // changed two ways
        Row,               // one row changed two ways, or changed on one side and removed on the other
        ChangedAndRemoved, // an entry's samples changed on one side, the entry removed on the other
        MovedTwoWays,      // an entry moved to different places
    };
    Kind kind = Kind::Row;
    std::string entry;                   // the entry's name (all but Description)
    std::optional<std::size_t> position; // where the entry stands in the result, none when not there
    bool removedByOurs = false;          // ChangedAndRemoved: which side removed the entry
    std::size_t baseRow = 0;             // Row: the row in BASE's entry
    std::optional<std::size_t> row;      // Row: where OURS's version stands, none when OURS removed it
    std::optional<sampleDetails> base, ours, theirs; // Row: each side's row, none where removed
    std::string baseText, oursText, theirsText;      // Description
};

struct Result {
    sampledex merged;
    std::vector<Conflict> conflicts; // in the order of the result
};

Result merge(const sampledex &base, const sampledex &ours, const sampledex &theirs);

} // namespace descriptormerge
