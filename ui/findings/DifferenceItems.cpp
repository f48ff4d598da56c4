/*
 * Turns the result of descriptordiff::diff into findings, each a line of text with the place in
 * the open descriptor it leads to. differenceItems puts a changed description first, then lets
 * addEntryItems word each entry change, which passes its row changes on to rowItem and changedRow.
 * Entry and row numbers are positions counted from 0, and -1 or an empty place means there is
 * nothing to point at.
 */
#include "DifferenceItems.h"

#include "SampleGrid.h"
#include "descriptordiff.h"
#include "entrykeys.h"

#include <array>

namespace {

using descriptordiff::EntryChange;
using descriptordiff::RowChange;
using Item = FindingsPanel::Item;

// The getter widens each field to uint32_t, so one loop can compare and print fields whatever
// their own types.
struct ShownField {
    const char *header; // as the grid's column is headed
    int column;
    uint32_t (*value)(const sampleDetails &);
};

// The order here is the order in the text, and it decides which column a row with several changes
// leads to.
constexpr std::array<ShownField, 6> shownFields{{
    {"Sample ID", SampleGrid::SampleID, [](const sampleDetails &s) -> uint32_t { return s.sampleID; }},
    {"Category", SampleGrid::Category, [](const sampleDetails &s) -> uint32_t { return s.category; }},
    {"SubID", SampleGrid::SubID, [](const sampleDetails &s) -> uint32_t { return s.subID; }},
    {"Loop", SampleGrid::Loop, [](const sampleDetails &s) -> uint32_t { return s.loop; }},
    {"Start Loop", SampleGrid::StartLoop, [](const sampleDetails &s) -> uint32_t { return s.startLoop; }},
    {"EndLoop", SampleGrid::EndLoop, [](const sampleDetails &s) -> uint32_t { return s.endLoop; }},
}};

// The length is passed along because a string_view need not end in a null byte.
QString text(std::string_view bytes)
{
    return QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
}

QString samplesText(std::size_t count)
{
    return QString::number(count) + (count == 1 ? " sample" : " samples");
}

QString sampleText(const sampleDetails &sample)
{
    QString shown;
    for (const ShownField &field : shownFields)
        shown += (shown.isEmpty() ? "" : ", ") + QString(field.header) + " " +
                 QString::number(field.value(sample));
    return shown;
}

// The fields that changed, and the grid column of the first.
Item changedRow(const QString &entry, int entryAt, const RowChange &row)
{
    QString shown;
    int column = -1;
    // A row whose Category went from 1 to 2 and Loop from 0 to 1 reads "Category 1 -> 2, Loop 0 ->
    // 1" and leads to the Category column, since a column once set is kept.
    for (const ShownField &field : shownFields)
        if (field.value(row.old) != field.value(row.now)) {
            shown += (shown.isEmpty() ? "" : ", ") + QString(field.header) + " " +
                     QString::number(field.value(row.old)) + " -> " + QString::number(field.value(row.now));
            column = column < 0 ? field.column : column;
        }
    return {FindingsPanel::Kind::note,
            entry + ", row " + QString::number(row.after) + ": " + shown,
            {entryAt, int(row.after), column}};
}

Item rowItem(const QString &entry, int entryAt, std::size_t rows, const RowChange &row,
             const QString &otherName)
{
    switch (row.kind) {
    case RowChange::Kind::Added:
        return {FindingsPanel::Kind::note,
                entry + ", row " + QString::number(row.after) + ": added: " + sampleText(row.now),
                {entryAt, int(row.after), -1}};
    // With 3 rows left, a removal whose after is 1 leads to row 1, and one whose after is 3 to row
    // 2. Zero rows are tested first because rows - 1 is unsigned and would wrap to a huge number.
    case RowChange::Kind::Removed:
        // Where it stood: the row that now follows it, or the last.
        return {FindingsPanel::Kind::note,
                entry + ": row " + QString::number(row.before) + " of " + otherName +
                    " removed: " + sampleText(row.old),
                {entryAt, rows == 0 ? -1 : int(std::min(row.after, rows - 1)), -1}};
    case RowChange::Kind::Changed:
        break;
    }
    return changedRow(entry, entryAt, row);
}

void addEntryItems(const sampledex &other, const sampledex &open, const EntryChange &change,
                   const QString &otherName, std::vector<Item> &items)
{
    // A removed entry is read from the other descriptor by its old position; the open one has no
    // such entry, so the place stays empty and the code below, which indexes by after, must not
    // run.
    if (change.kind == EntryChange::Kind::Removed) {
        const sampleDescription &entry = other.entries()[change.before];
        items.push_back({FindingsPanel::Kind::note,
                         text(entrykeys::nameOf(entry)) + ": removed, " + samplesText(entry.details.size()) +
                             " (entry " + QString::number(change.before) + " in " + otherName + ")",
                         {}});
        return;
    }
    const sampleDescription &entry = open.entries()[change.after];
    const int at = int(change.after);
    const QString name = text(entrykeys::nameOf(entry)) + " (" + QString::number(at) + ")";
    if (change.kind == EntryChange::Kind::Added)
        items.push_back(
            {FindingsPanel::Kind::note, name + ": added, " + samplesText(entry.details.size()), {at}});
    // Not an alternative to the row changes: an entry moved from 4 with two changed rows gives
    // three items.
    if (change.moved)
        items.push_back(
            {FindingsPanel::Kind::note, name + ": moved from " + QString::number(change.before), {at}});
    for (const RowChange &row : change.rows)
        items.push_back(rowItem(name, at, entry.details.size(), row, otherName));
}

} // namespace

std::vector<Item> differenceItems(const sampledex &other, const sampledex &open, const QString &otherName)
{
    // The other file counts as the old side, the open descriptor as the new one; swapped, added
    // and removed would trade places.
    const descriptordiff::DescriptorDiff diff = descriptordiff::diff(other, open);
    std::vector<Item> items;
    if (diff.descriptionChanged)
        items.push_back({FindingsPanel::Kind::note,
                         "Description: \"" + text(other.descriptionText()) + "\" -> \"" +
                             text(open.descriptionText()) + "\"",
                         {}});
    for (const EntryChange &change : diff.entries)
        addEntryItems(other, open, change, otherName, items);
    // Keeps the result from being empty, so the panel says outright that the two agree.
    if (items.empty())
        items.push_back({FindingsPanel::Kind::note, "No differences from " + otherName, {}});
    return items;
}
