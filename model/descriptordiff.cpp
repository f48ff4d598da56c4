/*
 * Compares two descriptors in two layers. diff matches entries through keys shared by both sides,
 * finds which kept ones changed order, and walks the new order to build the result. For each kept
 * entry it calls keptEntry, which runs rowChanges on the samples; that in turn passes the gaps
 * between common rows to addHunk.
 */
#include "descriptordiff.h"

#include "entrykeys.h"
#include "rowalignment.h"

namespace descriptordiff {
namespace {

using entrykeys::none;
using rowalignment::Match;

// The rows between two that stay: old [oldBegin, oldEnd), new [newBegin, newEnd).
void addHunk(std::span<const sampleDetails> before, std::span<const sampleDetails> after, Match begin,
             Match end, std::vector<RowChange> &changes)
{
    // With old rows [2, 5) and new rows [2, 4), two rows pair up and old row 4 becomes Removed,
    // placed before new row 4.
    const std::size_t paired = std::min(end.before - begin.before, end.after - begin.after);
    for (std::size_t k = 0; k < paired; ++k) {
        const sampleDetails &old = before[begin.before + k], &now = after[begin.after + k];
        if (!rowalignment::sameRow(old, now))
            changes.push_back({RowChange::Kind::Changed, begin.before + k, begin.after + k, old, now});
    }
    for (std::size_t i = begin.before + paired; i < end.before; ++i)
        changes.push_back({RowChange::Kind::Removed, i, end.after, before[i], {}});
    for (std::size_t j = begin.after + paired; j < end.after; ++j)
        changes.push_back({RowChange::Kind::Added, end.before, j, {}, after[j]});
}

EntryChange keptEntry(const sampledex &before, const sampledex &after, std::size_t i, std::size_t j,
                      bool moved)
{
    EntryChange change{EntryChange::Kind::Kept, i, j, moved, {}};
    const auto &old = before.entries()[i].details, &now = after.entries()[j].details;
    // Rows stay empty when the samples match, and diff relies on that to drop unmoved entries.
    if (!rowalignment::sameRows(old, now))
        change.rows = rowChanges(old, now);
    return change;
}

} // namespace

std::vector<RowChange> rowChanges(std::span<const sampleDetails> before, std::span<const sampleDetails> after)
{
    std::vector<RowChange> changes;
    Match from{0, 0};
    for (const Match &match : rowalignment::commonRows(before, after)) {
        addHunk(before, after, from, match, changes);
        from = {match.before + 1, match.after + 1};
    }
    // The end of both lists acts as a last match, so rows after the final common one are reported
    // too; without common rows this hunk is everything.
    addHunk(before, after, from, {before.size(), after.size()}, changes);
    return changes;
}

DescriptorDiff diff(const sampledex &before, const sampledex &after)
{
    DescriptorDiff result;
    result.descriptionChanged = before.descriptionText() != after.descriptionText();
    entrykeys::EntryKeys keys;
    const std::vector<std::size_t> oldKeys = keys.keysOf(before.entries());
    const std::vector<std::size_t> newKeys = keys.keysOf(after.entries());
    // Both keysOf calls must come before count(), so that a key held by one side only still has a
    // slot, set to none, in the other's table.
    const std::vector<std::size_t> newPlace = entrykeys::positionsOf(newKeys, keys.count());
    const std::vector<std::size_t> oldPlace = entrykeys::positionsOf(oldKeys, keys.count());
    std::vector<Match> kept;
    for (std::size_t i = 0; i < oldKeys.size(); ++i)
        if (newPlace[oldKeys[i]] != none)
            kept.push_back({i, newPlace[oldKeys[i]]});
    // Old A B C against new C A B keeps A and B in order, so only C counts as moved.
    std::vector<bool> inOrder(newKeys.size(), false);
    for (const Match &match : rowalignment::longestIncreasing(kept))
        inOrder[match.after] = true;

    // Walk the new order; the entries removed between two that kept their
    // order come before what was put between them.
    std::vector<std::size_t> gapEnd(newKeys.size() + 1, oldKeys.size());
    // Filled from the back: each slot takes the old position of the next entry in order. For old A
    // X B and new A N B the values are 0, 2, 2, 3, so X is reported before N.
    for (std::size_t j = newKeys.size(); j-- > 0;)
        gapEnd[j] = inOrder[j] ? oldPlace[newKeys[j]] : gapEnd[j + 1];
    // Shared by all removedUpTo calls and never reset, so no removal is reported twice.
    std::size_t i = 0;
    const auto removedUpTo = [&](std::size_t end) {
        for (; i < end; ++i)
            if (newPlace[oldKeys[i]] == none)
                result.entries.push_back({EntryChange::Kind::Removed, i, none, false, {}});
    };
    for (std::size_t j = 0; j < newKeys.size(); ++j) {
        removedUpTo(gapEnd[j]);
        const std::size_t from = oldPlace[newKeys[j]];
        if (from == none) {
            result.entries.push_back({EntryChange::Kind::Added, none, j, false, {}});
            continue;
        }
        EntryChange change = keptEntry(before, after, from, j, !inOrder[j]);
        if (change.moved || !change.rows.empty())
            result.entries.push_back(std::move(change));
    }
    // Catches removals after the last entry in order, and all of them when the new descriptor is
    // empty.
    removedUpTo(oldKeys.size());
    return result;
}

} // namespace descriptordiff
