/*
 * Turns a finished diff into text lines or one JSON document. The diff names entries by position,
 * so both writers need the very descriptors it was made from to look up names and samples. Each
 * goes through the entry changes in order and, for a kept entry, through its row changes, which
 * carry their old and new samples themselves. The sample fields come from the table in
 * descriptorlines, which keeps both forms alike.
 */
#include "diffreport.h"

#include "descriptorlines.h"
#include "descriptortext.h"
#include "entrykeys.h"
#include "jsontext.h"

namespace diffreport {
namespace {

using descriptordiff::DescriptorDiff;
using descriptordiff::EntryChange;
using descriptordiff::RowChange;
using Json = nlohmann::ordered_json;

// "3", or "3 -> 4" where the place changed.
std::string places(std::size_t before, std::size_t after)
{
    return before == after ? std::to_string(after) : std::to_string(before) + " -> " + std::to_string(after);
}

// Gives only the fields whose values differ, in table order, joined by commas. A text that is
// still empty marks the first one, which gets no comma before it.
std::string changedFields(const RowChange &row)
{
    std::string text;
    for (const descriptorlines::SampleField &field : descriptorlines::sampleFields)
        if (field.value(row.old) != field.value(row.now))
            text.append(text.empty() ? "" : ", ")
                .append(field.name)
                .append(" ")
                .append(std::to_string(field.value(row.old)))
                .append(" -> ")
                .append(std::to_string(field.value(row.now)));
    return text;
}

std::string rowLine(const RowChange &row)
{
    switch (row.kind) {
    case RowChange::Kind::Added:
        return "row " + std::to_string(row.after) + " added: " + descriptorlines::sampleText(row.now);
    case RowChange::Kind::Removed:
        return "row " + std::to_string(row.before) + " removed: " + descriptorlines::sampleText(row.old);
    case RowChange::Kind::Changed:
        // Leaves the switch for the return below it, where the row has a place and a sample on
        // both sides.
        break;
    }
    return "row " + places(row.before, row.after) + ": " + changedFields(row);
}

std::string entryLines(const sampledex &before, const sampledex &after, const EntryChange &change)
{
    const bool removed = change.kind == EntryChange::Kind::Removed;
    // A removed entry can be looked up only in the old descriptor. Added and kept ones are taken
    // from the new one, so a kept entry is shown under its new name.
    const sampleDescription &entry =
        removed ? before.entries()[change.before] : after.entries()[change.after];
    const std::string name = descriptorlines::quoted(entrykeys::nameOf(entry));
    // An added or removed entry is told in one line with its sample count; its samples are not
    // listed.
    if (change.kind != EntryChange::Kind::Kept)
        return "entry " + std::to_string(removed ? change.before : change.after) + " " + name +
               (removed ? ": removed, " : ": added, ") + descriptortext::sampleCount(entry.details.size()) +
               "\n";
    const std::string head = "entry " + places(change.before, change.after) + " " + name + ": ";
    // A kept entry can yield a "moved" line and row lines together. The head is repeated on each,
    // so a line still names its entry when filtered out alone. With no move and no rows the result
    // is empty.
    std::string lines = change.moved ? head + "moved\n" : "";
    for (const RowChange &row : change.rows)
        lines.append(head).append(rowLine(row)).append("\n");
    return lines;
}

Json rowJson(const RowChange &row)
{
    switch (row.kind) {
    case RowChange::Kind::Added:
        return {{"change", "added"}, {"new", row.after}, {"sample", sampleJson(row.now)}};
    case RowChange::Kind::Removed:
        return {{"change", "removed"}, {"old", row.before}, {"sample", sampleJson(row.old)}};
    case RowChange::Kind::Changed:
        break;
    }
    // Made an object explicitly, because a default Json value is null and would be written so if
    // no field differed.
    Json fields = Json::object();
    for (const descriptorlines::SampleField &field : descriptorlines::sampleFields)
        if (field.value(row.old) != field.value(row.now))
            fields[field.name] = {{"old", field.value(row.old)}, {"new", field.value(row.now)}};
    return {{"change", "changed"}, {"old", row.before}, {"new", row.after}, {"fields", fields}};
}

Json entryJson(const sampledex &before, const sampledex &after, const EntryChange &change,
               const TextEncoding &encoding)
{
    const bool removed = change.kind == EntryChange::Kind::Removed;
    const sampleDescription &entry =
        removed ? before.entries()[change.before] : after.entries()[change.after];
    // The ordered Json type keeps keys as they are inserted, so the order of the assignments below
    // is the order in the document. A kept entry is called "changed", even when it only moved.
    Json json = {{"change", removed                                   ? "removed"
                            : change.kind == EntryChange::Kind::Added ? "added"
                                                                      : "changed"},
                 {"fileName", jsonText(entrykeys::nameOf(entry), encoding)}};
    // Together the two tests give an added entry only "new", a removed one only "old", and a kept
    // one both, even when they are equal.
    if (change.kind != EntryChange::Kind::Added)
        json["old"] = change.before;
    if (!removed)
        json["new"] = change.after;
    // Added and removed entries carry their samples in full and return here, so "moved" and "rows"
    // appear only on kept ones.
    if (change.kind != EntryChange::Kind::Kept) {
        Json samples = Json::array();
        for (const sampleDetails &sample : entry.details)
            samples.push_back(sampleJson(sample));
        json["samples"] = std::move(samples);
        return json;
    }
    json["moved"] = change.moved;
    Json rows = Json::array();
    for (const RowChange &row : change.rows)
        rows.push_back(rowJson(row));
    json["rows"] = std::move(rows);
    return json;
}

} // namespace

Json sampleJson(const sampleDetails &sample)
{
    // Keys follow the field table, so a field added there appears here as well.
    Json json = Json::object();
    for (const descriptorlines::SampleField &field : descriptorlines::sampleFields)
        json[field.name] = field.value(sample);
    return json;
}

void writeText(const sampledex &before, const sampledex &after, const DescriptorDiff &diff, TextOutput &out)
{
    // The text form quotes the stored bytes without decoding them, so a description that is not
    // UTF-8 shows \xHH here where the JSON may show its text.
    if (diff.descriptionChanged)
        out.write("description: " + descriptorlines::quoted(before.descriptionText()) + " -> " +
                  descriptorlines::quoted(after.descriptionText()) + "\n");
    for (const EntryChange &change : diff.entries)
        out.write(entryLines(before, after, change));
}

void writeJson(const sampledex &before, const sampledex &after, const DescriptorDiff &diff, TextOutput &out,
               const TextEncoding &encoding)
{
    Json json = {{"same", diff.same()}};
    if (diff.descriptionChanged)
        json["description"] = {{"old", jsonText(before.descriptionText(), encoding)},
                               {"new", jsonText(after.descriptionText(), encoding)}};
    // An explicit array, so that "entries" is written as [] rather than null when no entry
    // changed.
    Json entries = Json::array();
    for (const EntryChange &change : diff.entries)
        entries.push_back(entryJson(before, after, change, encoding));
    json["entries"] = std::move(entries);
    // By default dump throws on a string that is not UTF-8, so stored names and descriptions must
    // go in through jsonText, not directly. The whole document is built in memory before this one
    // write.
    out.write(json.dump(2) + "\n");
}

} // namespace diffreport
