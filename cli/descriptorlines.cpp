/*
 * Writes a descriptor as text lines, an entry's name line followed by one indented line per
 * sample. The field table drives sampleText, so its order is the order on the line.
 */
#include "descriptorlines.h"

#include "descriptortext.h"
#include "entrykeys.h"

namespace descriptorlines {

// The diff report walks this table too, for its text and its JSON, so renaming or reordering a row
// changes those outputs as well.
const std::array<SampleField, 6> sampleFields{{
    {"sampleID", [](const sampleDetails &s) -> uint32_t { return s.sampleID; }},
    {"category", [](const sampleDetails &s) -> uint32_t { return s.category; }},
    {"subID", [](const sampleDetails &s) -> uint32_t { return s.subID; }},
    {"loop", [](const sampleDetails &s) -> uint32_t { return s.loop; }},
    {"startLoop", [](const sampleDetails &s) -> uint32_t { return s.startLoop; }},
    {"endLoop", [](const sampleDetails &s) -> uint32_t { return s.endLoop; }},
}};

std::string sampleText(const sampleDetails &sample)
{
    std::string text;
    for (const SampleField &field : sampleFields)
        text.append(text.empty() ? "" : " ")
            .append(field.name)
            .append("=")
            .append(std::to_string(field.value(sample)));
    return text;
}

// printable() already escapes the backslash and every byte a terminal could
// act on; the quote is the one character the quoting itself adds.
std::string quoted(std::string_view text)
{
    std::string result = "\"";
    // The one-character view points at the loop's own c, which is still alive while the append
    // copies it.
    for (char c : descriptortext::printable(text))
        result += c == '"' ? std::string_view("\\\"") : std::string_view(&c, 1);
    return result + '"';
}

void write(const sampledex &model, TextOutput &out)
{
    out.write("description " + quoted(model.descriptionText()) + "\n");
    for (const sampleDescription &entry : model.entries()) {
        std::string lines = "entry " + quoted(entrykeys::nameOf(entry)) + "\n";
        // The two-space indent sets a sample's line apart from "entry" and "description", which
        // start at the margin.
        for (const sampleDetails &sample : entry.details)
            lines.append("  ").append(sampleText(sample)).append("\n");
        out.write(lines);
    }
}

} // namespace descriptorlines
