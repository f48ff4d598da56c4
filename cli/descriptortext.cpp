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

} // namespace

std::string sampleCount(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

std::string summary(const sampledex &model)
{
    std::string text = "Description: " + model.descriptionText() + "\n" +
                       "Entries: " + std::to_string(model.entries().size()) + "\n";
    for (const sampleDescription &entry : model.entries())
        text += "  " + std::string(nameOf(entry)) + ": " + sampleCount(entry.details.size()) + "\n";
    const std::optional<uint32_t> highest = highestID(model);
    return text + "Highest ID: " + (highest ? std::to_string(*highest) : "none") + "\n";
}

std::string csv(const sampledex &model)
{
    std::string text = "entry,fileName,sample,sampleID,category,subID,loop,startLoop,endLoop\n";
    for (std::size_t e = 0; e < model.entries().size(); ++e) {
        const sampleDescription &entry = model.entries()[e];
        const std::string lead = std::to_string(e) + ',' + csvField(nameOf(entry)) + ',';
        if (entry.details.empty())
            text += lead + ",,,,,,\n";
        for (std::size_t s = 0; s < entry.details.size(); ++s)
            text += lead + std::to_string(s) + ',' + csvSampleColumns(entry.details[s]) + '\n';
    }
    return text;
}

} // namespace descriptortext
