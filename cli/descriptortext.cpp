#include "descriptortext.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace descriptortext {
namespace {

std::string_view nameOf(const sampleDescription &entry)
{
    return {entry.fileName, strnlen(entry.fileName, sizeof entry.fileName)};
}

std::optional<uint32_t> highestID(const sampledex &model)
{
    std::optional<uint32_t> highest;
    for (const sampleDescription &entry : model.entries())
        for (const sampleDetails &sample : entry.details)
            highest = std::max(highest.value_or(0), sample.sampleID);
    return highest;
}

std::string csvField(std::string_view text)
{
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
    constexpr char digits[] = "0123456789abcdef";
    return {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
}

} // namespace

std::string printable(std::string_view text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto following = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += hexEscape(byte);
        } else if (byte == 0xC2 && following >= 0x80 && following <= 0x9F) {
            shown += hexEscape(byte) + hexEscape(following); // U+0080 to U+009F
            ++i;
        } else {
            shown += text[i];
        }
    }
    return shown;
}

std::string sampleCount(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

std::string summary(const sampledex &model)
{
    std::string text = "Description: " + printable(model.descriptionText()) + "\n" +
                       "Entries: " + std::to_string(model.entries().size()) + "\n";
    for (const sampleDescription &entry : model.entries())
        text += "  " + printable(nameOf(entry)) + ": " + sampleCount(entry.details.size()) + "\n";
    const std::optional<uint32_t> highest = highestID(model);
    return text + "Highest ID: " + (highest ? std::to_string(*highest) : "none") + "\n";
}

void csv(const sampledex &model, TextOutput &out)
{
    out.write("entry,fileName,sample,sampleID,category,subID,loop,startLoop,endLoop\n");
    for (std::size_t e = 0; e < model.entries().size(); ++e) {
        const sampleDescription &entry = model.entries()[e];
        const std::string lead = std::to_string(e) + ',' + csvField(nameOf(entry)) + ',';
        if (entry.details.empty())
            out.write(lead + ",,,,,,\n");
        for (std::size_t s = 0; s < entry.details.size(); ++s)
            out.write(lead + std::to_string(s) + ',' + csvSampleColumns(entry.details[s]) + '\n');
    }
}

} // namespace descriptortext
