/*
 * Builds the list of findings about a descriptor's entries in two independent halves. The names
 * half first groups the names of all entries, since a clash may involve entries far apart, then
 * judges each entry against its groups and, given a folder, its archive. The samples half needs
 * one entry alone: it walks the rows, counts their identifiers, gathers the rows of repeated ones
 * only when there are some, and sorts the result. check runs both halves and merges them by entry.
 * The model is only read.
 */
#include "descriptorcheck.h"

#include "namecase.h"
#include "pacfolder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace descriptorcheck {

namespace {

using std::to_string;

std::string plural(std::size_t count, const char *one, const char *many)
{
    // Any count but 1 takes the plural, 0 too: "0 items", "1 item".
    return to_string(count) + " " + (count == 1 ? one : many);
}

// "3", "3 and 7", "3, 7 and 9", "3, 7, 9 and 12 others": the places of
// `group` other than `self` (one of them) that a message names, a few of
// them when there are many. Only those named are looked at, as every row of
// a large entry may share one identifier.
std::string others(const std::vector<uint32_t> &group, uint32_t self)
{
    // `self` must be in the group, as the count is of its fellows. For {3, 7, 9, 12, 15} and self
    // 3 the count is 4: the loop gives "7, 9, 12" and the rest becomes " and 1 other". With two or
    // three fellows the last one named takes the "and" itself.
    constexpr std::size_t shown = 3;
    const std::size_t count = group.size() - 1;
    std::string text;
    std::size_t named = 0;
    for (auto place = group.begin(); place != group.end() && named < shown; ++place) {
        if (*place == self)
            continue;
        const bool last = named + 1 == count;
        text += (named++ == 0 ? "" : last ? " and " : ", ") + to_string(*place);
    }
    if (count > shown)
        text += " and " + plural(count - shown, "other", "others");
    return text;
}

std::string nameOf(const sampleDescription &entry)
{
    // A name that fills the whole field has no terminator, so the field's size bounds the search
    // for one.
    return {entry.fileName, strnlen(entry.fileName, sizeof entry.fileName)};
}

// How often each identifier other than 0 stands in one entry: an open
// hash table of at least twice as many slots as samples, so that a lookup
// mostly lands at once. Kept between entries, so it is made once per check.
class IdCounts {
public:
    void count(const std::vector<sampleDetails> &samples)
    {
        // 20 samples ask for 40 slots and get 64; 5 samples, or none, get 16. The power of two
        // lets slotOf wrap with a mask, and the minimum keeps the shift below 64 for an empty
        // entry.
        const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, samples.size() * 2));
        slots_.assign(size, Slot{});
        shift_ = 64 - std::countr_zero(size);
        repeated_ = false;
        for (const sampleDetails &sample : samples)
            if (sample.sampleID != 0 && ++slotOf(sample.sampleID).count == 2)
                repeated_ = true;
    }
    bool anyRepeated() const { return repeated_; }
    // To be asked only for identifiers of the samples last counted: slotOf gives an unknown one a
    // slot of its own, which would fill the table.
    uint32_t countOf(uint32_t id) { return slotOf(id).count; }

private:
    struct Slot {
        uint32_t id = 0; // 0: empty, as no identifier counted is 0
        uint32_t count = 0;
    };

    Slot &slotOf(uint32_t id)
    {
        // With 64 slots the shift is 58, which leaves the product's top six bits, 0 to 63, as the
        // first slot to try. The probe ends at the identifier or at an empty slot, and at least
        // half the slots stay empty after a count.
        std::size_t at = std::size_t((uint64_t(id) * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[at].id != id && slots_[at].id != 0)
            at = (at + 1) & (slots_.size() - 1);
        // Claims an empty slot for a new identifier; for a known one it changes nothing.
        slots_[at].id = id;
        return slots_[at];
    }

    std::vector<Slot> slots_;
    int shift_ = 0;
    bool repeated_ = false;
};

std::string startText(const sampleDetails &sample)
{
    return "Start Loop " + to_string(sample.startLoop);
}

std::string endText(const sampleDetails &sample)
{
    return "End Loop " + to_string(sample.endLoop);
}

void checkLoop(const sampleDetails &sample, uint32_t index, uint32_t row, std::vector<Finding> &findings)
{
    // Equal points count as a fault too, so a ticked loop with both points at 0 is reported here.
    if (sample.loop != 0 && sample.endLoop <= sample.startLoop)
        findings.push_back({Code::loopRange, index, row, Field::endLoop,
                            "Loop is ticked but " + endText(sample) + " is not past " + startText(sample)});
    if (sample.loop == 0 && (sample.startLoop != 0 || sample.endLoop != 0)) {
        // Names only the points that are set: start 0 and end 500 give "End Loop 500 is set but
        // Loop is not ticked".
        const std::string set = sample.startLoop == 0 ? endText(sample) + " is"
                                : sample.endLoop == 0
                                    ? startText(sample) + " is"
                                    : startText(sample) + " and " + endText(sample) + " are";
        findings.push_back(
            {Code::loopPointsUnused, index, row, Field::loop, set + " set but Loop is not ticked"});
    }
}

// One finding at every row whose identifier another row of the entry has too.
void checkRepeatedIds(const std::vector<sampleDetails> &samples, uint32_t index, IdCounts &counts,
                      std::vector<Finding> &findings)
{
    // Two passes, as the message at a row also names rows further down. Only repeated identifiers
    // enter the map, never 0, so the second pass finds no group for an unassigned row.
    std::unordered_map<uint32_t, std::vector<uint32_t>> rowsOf;
    for (uint32_t row = 0; row < samples.size(); ++row)
        if (const uint32_t id = samples[row].sampleID; id != 0 && counts.countOf(id) > 1)
            rowsOf[id].push_back(row);
    for (uint32_t row = 0; row < samples.size(); ++row)
        if (const auto group = rowsOf.find(samples[row].sampleID); group != rowsOf.end()) {
            // If rows 2 and 5 share identifier 40, row 2 gets "Sample ID 40 is also at row 5" and
            // row 5 the reverse. A group of two leaves one other row, hence the singular.
            findings.push_back({Code::duplicateId, index, row, Field::sampleID,
                                "Sample ID " + to_string(group->first) + " is also at " +
                                    (group->second.size() == 2 ? "row " : "rows ") +
                                    others(group->second, row)});
        }
}

std::vector<Finding> checkSamplesWith(const sampleDescription &entry, uint32_t index, IdCounts &counts)
{
    const std::vector<sampleDetails> &samples = entry.details;
    std::vector<Finding> findings;
    if (samples.empty())
        findings.push_back({Code::emptyEntry, index, std::nullopt, Field::none, "the entry has no samples"});
    std::optional<uint32_t> firstUnassigned;
    std::size_t unassigned = 0;
    for (uint32_t row = 0; row < samples.size(); ++row) {
        if (samples[row].sampleID == 0 && unassigned++ == 0)
            firstUnassigned = row;
        checkLoop(samples[row], index, row, findings);
    }
    // One finding stands for all unassigned rows, placed at the first, so a wholly unnumbered
    // entry does not flood the list.
    if (unassigned > 0)
        findings.push_back({Code::unassignedId, index, firstUnassigned, Field::sampleID,
                            plural(unassigned, "row has", "rows have") + " Sample ID 0 (none assigned)" +
                                (unassigned > 1 ? ", this the first" : "")});
    counts.count(samples);
    if (counts.anyRepeated())
        checkRepeatedIds(samples, index, counts, findings);
    // The findings were added kind by kind, so they are put in row order here. An empty optional
    // sorts before any row, and fields follow the order of the Field enumeration.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        return std::tie(a.row, a.field) < std::tie(b.row, b.field);
    });
    return findings;
}

// The entries of each name, and of each name with its letters in one case.
struct NameGroups {
    explicit NameGroups(const std::vector<sampleDescription> &entries)
    {
        // Every entry gets a place in `names`, so that it can be indexed by entry, but an empty
        // name joins no group. The groups hold entry indices in ascending order.
        for (uint32_t i = 0; i < entries.size(); ++i) {
            names.push_back(nameOf(entries[i]));
            if (names.back().empty())
                continue;
            exact[names.back()].push_back(i);
            folded[foldedName(names.back())].push_back(i);
        }
    }

    std::vector<std::string> names;
    std::unordered_map<std::string, std::vector<uint32_t>> exact;
    std::unordered_map<std::string, std::vector<uint32_t>> folded;
};

void checkName(const NameGroups &groups, uint32_t index, std::vector<Finding> &findings)
{
    const std::string &name = groups.names[index];
    if (name.empty()) {
        findings.push_back({Code::emptyName, index, std::nullopt, Field::none, "the entry has no name"});
        return;
    }
    // at() would throw for an empty name, which is in no group; the return above keeps it away.
    const std::vector<uint32_t> &same = groups.exact.at(name);
    if (same.size() > 1) {
        // With entries 1 and 4 named alike, entry 4 gets "entry 1 has this name too; an import
        // reaches only entry 1". The front of the group is its lowest index.
        findings.push_back({Code::duplicateName, index, std::nullopt, Field::none,
                            (same.size() == 2 ? "entry " : "entries ") + others(same, index) +
                                (same.size() == 2 ? " has" : " have") +
                                " this name too; an import reaches only entry " + to_string(same.front())});
    }
    // Entries spelled exactly the same are passed over, as the finding above covers them. The
    // first other spelling is enough: one finding per entry, however many spellings there are.
    for (uint32_t other : groups.folded.at(foldedName(name)))
        if (groups.names[other] != name) {
            findings.push_back({Code::namesDifferInCase, index, std::nullopt, Field::none,
                                "the name differs from entry " + to_string(other) + "'s, " +
                                    groups.names[other] +
                                    ", only in letter case (one Windows folder cannot hold both archives)"});
            return;
        }
}

void checkArchive(const sampleDescription &entry, uint32_t index, PacFolder &folder,
                  std::vector<Finding> &findings)
{
    using State = PacFolder::Archive::State;
    const PacFolder::Archive &archive = folder.find(nameOf(entry));
    // Four states share the code pacMissing and differ only in the text, so a script cannot tell
    // them apart by code.
    const auto missing = [&](const std::string &text) {
        findings.push_back({Code::pacMissing, index, std::nullopt, Field::none, text});
    };
    switch (archive.state) {
    case State::found:
        if (archive.items != entry.details.size())
            findings.push_back({Code::pacCount, index, std::nullopt, Field::none,
                                "the archive holds " + plural(archive.items, "item", "items") +
                                    ", the entry " + plural(entry.details.size(), "sample", "samples")});
        break;
    case State::missing:
        missing("no such archive in the PAC folder");
        break;
    case State::caseDiffers:
        missing("no such archive in the PAC folder; " + archive.other + " there differs only in letter case");
        break;
    case State::notAName:
        missing("the name holds a folder separator, so it names no archive in the PAC folder");
        break;
    case State::unreadable:
        missing("the archive in the PAC folder cannot be read");
        break;
    }
}

} // namespace

Severity Finding::severity() const
{
    switch (code) {
    case Code::emptyName:
    case Code::duplicateName:
    case Code::pacMissing:
    case Code::duplicateId:
    case Code::loopRange:
        return Severity::error;
    // A code not listed above is a warning, so a new kind of error has to be added there.
    default:
        return Severity::warning;
    }
}

std::string_view codeName(Code code)
{
    switch (code) {
    case Code::emptyName:
        return "empty-name";
    case Code::duplicateName:
        return "duplicate-name";
    case Code::namesDifferInCase:
        return "names-differ-in-case";
    case Code::emptyEntry:
        return "empty-entry";
    case Code::pacMissing:
        return "pac-missing";
    case Code::pacCount:
        return "pac-count";
    case Code::unassignedId:
        return "unassigned-id";
    case Code::duplicateId:
        return "duplicate-id";
    case Code::loopRange:
        return "loop-range";
    case Code::loopPointsUnused:
        return "loop-points-unused";
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return "";
}

std::string_view severityName(Severity severity)
{
    return severity == Severity::error ? "error" : "warning";
}

std::vector<Finding> checkNames(const sampledex &model, PacFolder *folder)
{
    const std::vector<sampleDescription> &entries = model.entries();
    const NameGroups groups(entries);
    std::vector<Finding> findings;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        checkName(groups, i, findings);
        // An entry without a name has nothing to look up, and its empty name is already reported.
        if (folder && !groups.names[i].empty())
            checkArchive(entries[i], i, *folder, findings);
    }
    return findings;
}

std::vector<Finding> checkSamples(const sampleDescription &entry, uint32_t index)
{
    IdCounts counts;
    return checkSamplesWith(entry, index, counts);
}

std::vector<Finding> check(const sampledex &model, PacFolder *folder)
{
    const std::vector<Finding> names = checkNames(model, folder);
    std::vector<Finding> findings;
    findings.reserve(names.size());
    // checkNames reports in entry order, so one cursor moving forward is enough to merge. Each
    // entry's name and archive findings go in before those of its samples.
    auto name = names.begin();
    IdCounts counts;
    for (uint32_t i = 0; i < model.entries().size(); ++i) {
        for (; name != names.end() && name->entry == i; ++name)
            findings.push_back(*name);
        for (Finding &found : checkSamplesWith(model.entries()[i], i, counts))
            findings.push_back(std::move(found));
    }
    return findings;
}

} // namespace descriptorcheck
