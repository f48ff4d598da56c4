#include "descriptormerge.h"

#include "descriptordiff.h"
#include "entrykeys.h"
#include "rowalignment.h"

#include <list>
#include <span>

namespace descriptormerge {
namespace {

using entrykeys::none;
using Rows = std::span<const sampleDetails>;

// ---- rows

// What one side did to each row of BASE's entry, and what it put before each.
struct SideEdits {
    enum class Op { Keep, Change, Remove };
    std::vector<Op> ops;                              // per BASE row
    std::vector<sampleDetails> values;                // Change: the row it became
    std::vector<std::vector<sampleDetails>> inserted; // per BASE row, and one more for the end

    std::optional<sampleDetails> rowAt(Rows base, std::size_t row) const
    {
        if (ops[row] == Op::Remove)
            return std::nullopt;
        return ops[row] == Op::Change ? values[row] : base[row];
    }
};

SideEdits editsOf(Rows base, Rows side)
{
    SideEdits edits{std::vector(base.size(), SideEdits::Op::Keep), std::vector<sampleDetails>(base.size()),
                    std::vector<std::vector<sampleDetails>>(base.size() + 1)};
    for (const descriptordiff::RowChange &change : descriptordiff::rowChanges(base, side)) {
        switch (change.kind) {
        case descriptordiff::RowChange::Kind::Added:
            edits.inserted[change.before].push_back(change.now);
            break;
        case descriptordiff::RowChange::Kind::Removed:
            edits.ops[change.before] = SideEdits::Op::Remove;
            break;
        case descriptordiff::RowChange::Kind::Changed:
            edits.ops[change.before] = SideEdits::Op::Change;
            edits.values[change.before] = change.now;
            break;
        }
    }
    return edits;
}

bool sameEdit(const SideEdits &a, const SideEdits &b, std::size_t row)
{
    return a.ops[row] == b.ops[row] &&
           (a.ops[row] != SideEdits::Op::Change || rowalignment::sameRow(a.values[row], b.values[row]));
}

// Both sides' edits of one entry's rows; `conflict` is the entry's conflict
// record, filled in for each row edited two ways.
std::vector<sampleDetails> mergeRows(Rows base, Rows ours, Rows theirs, const Conflict &conflict,
                                     std::vector<Conflict> &conflicts)
{
    const SideEdits o = editsOf(base, ours), t = editsOf(base, theirs);
    std::vector<sampleDetails> rows;
    for (std::size_t p = 0;; ++p) {
        rows.insert(rows.end(), o.inserted[p].begin(), o.inserted[p].end());
        if (!rowalignment::sameRows(o.inserted[p], t.inserted[p]))
            rows.insert(rows.end(), t.inserted[p].begin(), t.inserted[p].end());
        if (p == base.size())
            return rows;
        const bool bothEdited = o.ops[p] != SideEdits::Op::Keep && t.ops[p] != SideEdits::Op::Keep;
        const std::optional<sampleDetails> row = (o.ops[p] != SideEdits::Op::Keep ? o : t).rowAt(base, p);
        if (bothEdited && !sameEdit(o, t, p)) {
            Conflict &rowConflict = conflicts.emplace_back(conflict);
            rowConflict.baseRow = p;
            rowConflict.row = row ? std::optional(rows.size()) : std::nullopt;
            rowConflict.base = base[p];
            rowConflict.ours = o.rowAt(base, p);
            rowConflict.theirs = t.rowAt(base, p);
        }
        if (row)
            rows.push_back(*row);
    }
}

// The rows two sides share: the base of an entry both added.
std::vector<sampleDetails> sharedRows(Rows ours, Rows theirs)
{
    std::vector<sampleDetails> rows;
    for (const rowalignment::Match &match : rowalignment::commonRows(ours, theirs))
        rows.push_back(ours[match.before]);
    return rows;
}

// ---- entries

Conflict entryConflict(Conflict::Kind kind, std::string_view name, std::optional<std::size_t> position)
{
    Conflict conflict;
    conflict.kind = kind;
    conflict.entry = name;
    conflict.position = position;
    return conflict;
}

// Keys that a side holds out of their BASE order: moved there.
std::vector<bool> movedKeys(const std::vector<std::size_t> &baseKeys,
                            const std::vector<std::size_t> &sidePlace)
{
    std::vector<rowalignment::Match> kept;
    for (std::size_t i = 0; i < baseKeys.size(); ++i)
        if (sidePlace[baseKeys[i]] != none)
            kept.push_back({i, sidePlace[baseKeys[i]]});
    std::vector<bool> moved(sidePlace.size(), false);
    for (const rowalignment::Match &match : kept)
        moved[baseKeys[match.before]] = true;
    for (const rowalignment::Match &match : rowalignment::longestIncreasing(kept))
        moved[baseKeys[match.before]] = false;
    return moved;
}

// One descriptor's entries with their keys and where each key stands.
struct Side {
    const std::vector<sampleDescription> &entries;
    std::vector<std::size_t> keys;
    std::vector<std::size_t> place;

    Side(const sampledex &model, entrykeys::EntryKeys &allKeys)
        : entries(model.entries()), keys(allKeys.keysOf(entries))
    {
    }
    bool has(std::size_t key) const { return place[key] != none; }
    const sampleDescription &entry(std::size_t key) const { return entries[place[key]]; }
};

// The entries' merge: the result's order starts as OURS's, THEIRS's removals,
// moves and additions are applied to it, and then each entry's rows merge.
class EntriesMerge {
public:
    EntriesMerge(const sampledex &base, const sampledex &ours, const sampledex &theirs)
        : base_(base, keys_), ours_(ours, keys_), theirs_(theirs, keys_), where_(keys_.count()),
          entryConflicts_(keys_.count())
    {
        for (Side *side : {&base_, &ours_, &theirs_})
            side->place = entrykeys::positionsOf(side->keys, keys_.count());
        oursMoved_ = movedKeys(base_.keys, ours_.place);
        theirsMoved_ = movedKeys(base_.keys, theirs_.place);
        for (std::size_t key : ours_.keys)
            where_[key] = order_.insert(order_.end(), key);
    }

    void run(Result &result)
    {
        takeTheirRemovals();
        placeTheirs();
        std::size_t position = 0;
        for (std::size_t key : order_)
            result.merged.addSampledex(mergedEntry(key, position++, result.conflicts), UINT32_MAX);
        // An entry OURS removed stays removed, also where THEIRS changed it.
        for (std::size_t i = 0; i < base_.keys.size(); ++i)
            if (!ours_.has(base_.keys[i]) && changedOn(theirs_, base_.keys[i])) {
                Conflict &conflict = result.conflicts.emplace_back(entryConflict(
                    Conflict::Kind::ChangedAndRemoved, entrykeys::nameOf(base_.entries[i]), std::nullopt));
                conflict.removedByOurs = true;
            }
    }

private:
    bool inResult(std::size_t key) const { return where_[key].has_value(); }
    void removeFromResult(std::size_t key)
    {
        order_.erase(*where_[key]);
        where_[key].reset();
    }
    bool changedOn(const Side &side, std::size_t key) const
    {
        return base_.has(key) && side.has(key) &&
               !rowalignment::sameRows(base_.entry(key).details, side.entry(key).details);
    }
    // Put where it is by OURS: added or moved there.
    bool placedByOurs(std::size_t key) const { return !base_.has(key) || oursMoved_[key]; }

    // An entry THEIRS removed goes, unless OURS changed its samples.
    void takeTheirRemovals()
    {
        for (std::size_t key : ours_.keys) {
            if (!base_.has(key) || theirs_.has(key))
                continue;
            if (changedOn(ours_, key))
                entryConflicts_[key] = Conflict::Kind::ChangedAndRemoved;
            else
                removeFromResult(key);
        }
    }

    // THEIRS's additions and moves, in THEIRS's order, each after the entry
    // that comes before it there and after what OURS put at that place. An
    // entry OURS moved marks no place: what THEIRS put after it follows the
    // entry before it instead. An entry both moved, each after another
    // entry neither moved, is moved two ways and stays where OURS put it.
    void placeTheirs()
    {
        const std::vector<std::optional<std::size_t>> oursPlace = placesIn(ours_),
                                                      theirsPlace = placesIn(theirs_);
        std::optional<std::size_t> anchor;
        for (std::size_t key : theirs_.keys) {
            const bool placed = !base_.has(key) || theirsMoved_[key];
            if (placed && !base_.has(key) && !ours_.has(key))
                insertAfter(anchor, key);
            else if (placed && base_.has(key) && inResult(key) && !oursMoved_[key])
                removeFromResult(key), insertAfter(anchor, key);
            else if (placed && inResult(key) && oursMoved_[key] && oursPlace[key] != theirsPlace[key])
                entryConflicts_[key] = Conflict::Kind::MovedTwoWays;
            if (inResult(key) && !oursMoved_[key])
                anchor = key;
        }
    }

    void insertAfter(std::optional<std::size_t> anchor, std::size_t key)
    {
        auto at = anchor ? std::next(*where_[*anchor]) : order_.begin();
        while (at != order_.end() && placedByOurs(*at))
            ++at;
        where_[key] = order_.insert(at, key);
    }

    // For each key of `side`, the nearest entry before it there that neither
    // side moved, or none: where the side put it.
    std::vector<std::optional<std::size_t>> placesIn(const Side &side) const
    {
        std::vector<std::optional<std::size_t>> after(keys_.count());
        std::optional<std::size_t> unmoved;
        for (std::size_t key : side.keys) {
            after[key] = unmoved;
            if (base_.has(key) && ours_.has(key) && theirs_.has(key) && !oursMoved_[key] &&
                !theirsMoved_[key])
                unmoved = key;
        }
        return after;
    }

    sampleDescription mergedEntry(std::size_t key, std::size_t position,
                                  std::vector<Conflict> &conflicts) const
    {
        const Side &named = ours_.has(key) ? ours_ : theirs_;
        sampleDescription entry = named.entry(key);
        const Conflict record = entryConflict(Conflict::Kind::Row, entrykeys::nameOf(entry), position);
        if (entryConflicts_[key])
            conflicts.push_back(entryConflict(*entryConflicts_[key], record.entry, position));
        if (!ours_.has(key) || !theirs_.has(key))
            return entry;
        const std::vector<sampleDetails> &o = ours_.entry(key).details, &t = theirs_.entry(key).details;
        // An entry both added merges on the rows they share, so that what
        // both hold is taken once.
        if (!base_.has(key) && !rowalignment::sameRows(o, t))
            entry.details = mergeRows(sharedRows(o, t), o, t, record, conflicts);
        else if (changedOn(theirs_, key))
            entry.details =
                changedOn(ours_, key) ? mergeRows(base_.entry(key).details, o, t, record, conflicts) : t;
        return entry;
    }

    using Where = std::list<std::size_t>::iterator;
    entrykeys::EntryKeys keys_;
    Side base_, ours_, theirs_;
    std::vector<bool> oursMoved_, theirsMoved_;
    std::list<std::size_t> order_;
    std::vector<std::optional<Where>> where_; // a key's place in order_, none when not there
    std::vector<std::optional<Conflict::Kind>> entryConflicts_;
};

void mergeDescription(const sampledex &base, const sampledex &ours, const sampledex &theirs, Result &result)
{
    const std::string &b = base.descriptionText(), &o = ours.descriptionText(), &t = theirs.descriptionText();
    result.merged.setDescription((o == b ? t : o).c_str());
    if (o != b && t != b && o != t) {
        Conflict &conflict = result.conflicts.emplace_back();
        conflict.kind = Conflict::Kind::Description;
        conflict.baseText = b, conflict.oursText = o, conflict.theirsText = t;
    }
}

} // namespace

Result merge(const sampledex &base, const sampledex &ours, const sampledex &theirs)
{
    Result result;
    mergeDescription(base, ours, theirs, result);
    EntriesMerge(base, ours, theirs).run(result);
    return result;
}

} // namespace descriptormerge
