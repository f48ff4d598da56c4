/*
 * Renders a descriptor as a summary or as CSV, and supplies the UTF-8 checks and escapes these
 * rest on. Stored bytes first pass through the encoding; the summary then escapes the result for a
 * terminal, while the CSV quotes it for a spreadsheet. utf8CharacterLength is the base of the
 * scanning loops: they advance by its result, and each must handle 0 itself, or it would stand
 * still on a malformed byte.
 */
#include "descriptortext.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace descriptortext {
namespace {

std::string_view nameOf(const sampleDescription &entry)
{
    // The bound lets a name fill the whole array without a terminating zero. The view points into
    // the entry, so it must not outlive it.
    return {entry.fileName, strnlen(entry.fileName, sizeof entry.fileName)};
}

std::optional<uint32_t> highestID(const sampledex &model)
{
    // Stays empty until a sample is seen, which keeps "no samples" apart from a highest ID of 0.
    std::optional<uint32_t> highest;
    for (const sampleDescription &entry : model.entries())
        for (const sampleDetails &sample : entry.details)
            highest = std::max(highest.value_or(0), sample.sampleID);
    return highest;
}

// A stored text as a CSV field: the text it is in the encoding, or
// {"bytes": "<hex>"} when it is none, as the JSON document has it.
std::string csvText(std::string_view stored, const TextEncoding &encoding)
{
    if (const std::optional<std::string> text = encoding.decode(stored))
        return *text;
    // The quotes in this form make csvField quote it in turn: the byte ff ends up in the file as
    // "{""bytes"": ""ff""}".
    return "{\"bytes\": \"" + hexOf(stored) + "\"}";
}

std::string csvField(std::string_view text)
{
    // Only a comma, a quote or a line break forces quoting; other fields go out unchanged. Inside
    // quotes a quote is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
    return quoted + '"';
}

std::string csvSampleColumns(const sampleDetails &sample)
{
    return std::to_string(sample.sampleID) + ',' + std::to_string(sample.category) + ',' +
           std::to_string(sample.subID) + ',' + std::to_string(sample.loop) + ',' +
           std::to_string(sample.startLoop) + ',' + std::to_string(sample.endLoop);
}

std::string hexEscape(unsigned char byte)
{
    // The high half of the byte picks the first digit, the low half the second: 0x1b gives 1 and
    // b, so \x1b.
    constexpr char digits[] = "0123456789abcdef";
    return {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
}

bool isContinuation(std::string_view text, std::size_t at, unsigned char low = 0x80,
                    unsigned char high = 0xBF)
{
    // A position past the end counts as byte 0, which is below each lower bound used here, so a
    // character cut short by the end of the text fails without a read out of range.
    const auto byte = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
    return byte >= low && byte <= high;
}

// C0 controls, DEL, and the C1 range (U+0080 to U+009F, two bytes in UTF-8).
bool isControl(std::string_view character)
{
    // Expects one whole well-formed character, so callers rule out length 0 first. That guarantees
    // a second byte after 0xC2, and one of at least 0x80, which is why only the upper end of C1 is
    // tested.
    const auto lead = static_cast<unsigned char>(character[0]);
    return lead < 0x20 || lead == 0x7F || (lead == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F);
}

// Controls and bytes that are not UTF-8 as \\xHH; the backslash doubled
// unless it is to be kept as it is.
std::string escaped(std::string_view text, bool keepBackslash)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8CharacterLength(text, i);
        // A malformed byte is taken alone, so the loop moves on and tries again at the next byte.
        // The cut-short pair e2 82 thus shows as \xe2\x82.
        const std::string_view character = text.substr(i, std::max<std::size_t>(length, 1));
        if (character == "\\" && !keepBackslash)
            shown += "\\\\";
        else if (length == 0 || isControl(character))
            for (const char byte : character)
                shown += hexEscape(static_cast<unsigned char>(byte));
        else
            shown += character;
        i += character.size();
    }
    return shown;
}

} // namespace

std::size_t utf8CharacterLength(std::string_view text, std::size_t at)
{
    // The caller must pass a position inside the text; only the bytes after it are checked against
    // the end.
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    // Leads 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return isContinuation(text, at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // Two leads narrow the second byte. After E0 it starts at A0, since e0 9f bf would be
        // U+07FF, which fits in two bytes; after ED it ends at 9F, since ed a0 80 would be the
        // surrogate U+D800.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // The same narrowing for four bytes: f0 8f bf bf would be U+FFFF, which fits in three, and
        // f4 90 80 80 would be U+110000, past the last code point.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return isContinuation(text, at + 1, low, high) && isContinuation(text, at + 2) &&
                       isContinuation(text, at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

bool isUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8CharacterLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string hexOf(std::string_view bytes)
{
    std::string hex;
    // hexEscape gives four characters such as \x0a; dropping the first two leaves the digits.
    for (const char byte : bytes)
        hex += hexEscape(static_cast<unsigned char>(byte)).substr(2);
    return hex;
}

std::string shownText(std::string_view stored, const TextEncoding &encoding)
{
    return encoding.decode(stored).value_or(std::string(stored));
}

std::string printable(std::string_view text)
{
    return escaped(text, false);
}

std::string printablePath(std::string_view path)
{
    return escaped(path, true);
}

bool isPlainText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8CharacterLength(text, i);
        // The excepted characters are single bytes, so comparing the first byte is enough; a C1
        // control starts with 0xC2 and is still refused.
        if (length == 0 || (isControl(text.substr(i, length)) &&
                            std::string_view("\t\n\r").find(text[i]) == std::string_view::npos))
            return false;
        i += length;
    }
    return true;
}

std::string sampleCount(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

std::string summary(const sampledex &model, const TextEncoding &encoding)
{
    // Decoding comes before escaping, so control characters that appear only in the decoded text
    // are escaped too.
    const std::string description = printable(shownText(model.descriptionText(), encoding));
    std::string text = "Description:" + (description.empty() ? "" : " " + description) + "\n" +
                       "Entries: " + std::to_string(model.entries().size()) + "\n";
    for (const sampleDescription &entry : model.entries())
        text += "  " + printable(shownText(nameOf(entry), encoding)) + ": " +
                sampleCount(entry.details.size()) + "\n";
    const std::optional<uint32_t> highest = highestID(model);
    return text + "Highest ID: " + (highest ? std::to_string(*highest) : "none") + "\n";
}

void csv(const sampledex &model, TextOutput &out, const TextEncoding &encoding)
{
    out.write("entry,fileName,sample,sampleID,category,subID,loop,startLoop,endLoop\n");
    for (std::size_t e = 0; e < model.entries().size(); ++e) {
        const sampleDescription &entry = model.entries()[e];
        const std::string lead = std::to_string(e) + ',' + csvField(csvText(nameOf(entry), encoding)) + ',';
        // The lead already holds two commas, and these six make eight, so the row has the header's
        // nine columns.
        if (entry.details.empty())
            out.write(lead + ",,,,,,\n");
        for (std::size_t s = 0; s < entry.details.size(); ++s)
            out.write(lead + std::to_string(s) + ',' + csvSampleColumns(entry.details[s]) + '\n');
    }
}

} // namespace descriptortext
