#pragma once

#include "sampledex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PacFolder;

// What the checker finds in a descriptor whose bytes are fine but whose sense
// is not: identifiers one archive cannot tell apart, loops that end before
// they start, names an import or a Windows folder cannot tell apart, and,
// against a folder of PAC archives, entries whose archive is missing or holds
// another number of items.
namespace descriptorcheck {

enum class Severity { error, warning };

// Each kind of finding; its name (codeName) is stable, for scripts and the
// guides.
enum class Code {
    emptyName,
    duplicateName,
    namesDifferInCase,
    emptyEntry,
    pacMissing,
    pacCount,
    unassignedId,
    duplicateId,
    loopRange,
    loopPointsUnused,
};

// The sample field a finding is about; none for one about the entry.
enum class Field { none, sampleID, category, subID, loop, startLoop, endLoop };

struct Finding {
    Code code;
    uint32_t entry;
    std::optional<uint32_t> row; // the sample's position; none for one about the entry
    Field field = Field::none;
    std::string message;

    Severity severity() const;
    bool operator==(const Finding &) const = default;
};

// "duplicate-id", "loop-range", ...
std::string_view codeName(Code code);
// "error" or "warning".
std::string_view severityName(Severity severity);

// Every finding, in the order of the entries and, within one, of its rows
// (what concerns the entry first) and of a row's fields. With a folder, the
// entries' archives are looked up there too.
std::vector<Finding> check(const sampledex &model, PacFolder *folder = nullptr);

// The same in parts, for a caller that keeps findings between edits: what
// concerns the names and archives of all entries (quick, one look at each
// name), and what concerns one entry's samples (the bulk of the work).
std::vector<Finding> checkNames(const sampledex &model, PacFolder *folder = nullptr);
std::vector<Finding> checkSamples(const sampleDescription &entry, uint32_t index);

} // namespace descriptorcheck
