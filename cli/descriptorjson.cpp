#include "descriptorjson.h"

#include "descriptorimage.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

namespace descriptorjson {
namespace {

// The file keeps 31 bytes of a name and 39 of the description: longer texts
// would not come back as they were built.
constexpr std::size_t longestName = descriptorimage::nameField - 1;
constexpr std::size_t longestDescription = descriptorimage::descriptionField - 1;

constexpr std::initializer_list<const char *> documentFields{"description", "entries"};
constexpr std::initializer_list<const char *> entryFields{"fileName", "samples"};
constexpr std::initializer_list<const char *> sampleFields{"sampleID", "category",  "subID",
                                                           "loop",     "startLoop", "endLoop"};

// ---- writing

std::string utf8Text(std::string text, const std::string &place)
{
    try {
        (void)Json(text).dump();
    } catch (const Json::type_error &) {
        throw Error(place + ": not UTF-8 text, which a JSON document cannot hold");
    }
    return text;
}

Json sampleToJson(const sampleDetails &sample)
{
    return {{"sampleID", sample.sampleID}, {"category", sample.category},   {"subID", sample.subID},
            {"loop", sample.loop},         {"startLoop", sample.startLoop}, {"endLoop", sample.endLoop}};
}

Json entryToJson(const sampleDescription &entry, const std::string &place)
{
    Json samples = Json::array();
    for (const sampleDetails &sample : entry.details)
        samples.push_back(sampleToJson(sample));
    const std::string name(entry.fileName, strnlen(entry.fileName, sizeof entry.fileName));
    return {{"fileName", utf8Text(name, place + ".fileName")}, {"samples", std::move(samples)}};
}

// ---- reading

std::string placeOf(const std::string &parent, const std::string &field)
{
    return parent.empty() ? field : parent + "." + field;
}

std::string indexed(const std::string &place, std::size_t index)
{
    return place + "[" + std::to_string(index) + "]";
}

[[noreturn]] void fail(const std::string &place, const std::string &problem)
{
    throw Error((place.empty() ? "the document" : place) + ": " + problem);
}

std::string shown(const Json &value)
{
    return value.is_number() ? value.dump() : value.type_name();
}

// The object at `place`, which has exactly `fields`.
const Json &objectAt(const Json &value, const std::string &place, std::initializer_list<const char *> fields)
{
    if (!value.is_object())
        fail(place, "expected an object, got " + shown(value));
    for (const auto &item : value.items())
        if (std::none_of(fields.begin(), fields.end(),
                         [&](const char *field) { return item.key() == field; }))
            fail(placeOf(place, item.key()), "unknown field");
    for (const char *field : fields)
        if (!value.contains(field))
            fail(placeOf(place, field), "missing");
    return value;
}

const Json::array_t &arrayAt(const Json &object, const char *field, const std::string &place)
{
    const Json &value = object.at(field);
    if (!value.is_array())
        fail(placeOf(place, field), "expected an array, got " + shown(value));
    return value.get_ref<const Json::array_t &>();
}

template <class Unsigned> Unsigned integerAt(const Json &object, const char *field, const std::string &place)
{
    constexpr uint64_t largest = std::numeric_limits<Unsigned>::max();
    const Json &value = object.at(field);
    if (!value.is_number_unsigned() || value.get<uint64_t>() > largest)
        fail(placeOf(place, field),
             "expected an integer from 0 to " + std::to_string(largest) + ", got " + shown(value));
    return static_cast<Unsigned>(value.get<uint64_t>());
}

std::string textAt(const Json &object, const char *field, const std::string &place, std::size_t longest)
{
    const Json &value = object.at(field);
    if (!value.is_string())
        fail(placeOf(place, field), "expected a string, got " + shown(value));
    const auto &text = value.get_ref<const std::string &>();
    if (text.size() > longest)
        fail(placeOf(place, field),
             std::to_string(text.size()) + " bytes long, at most " + std::to_string(longest) + " fit");
    if (text.find('\0') != std::string::npos)
        fail(placeOf(place, field), "holds a NUL character");
    return text;
}

sampleDetails sampleFromJson(const Json &value, const std::string &place)
{
    const Json &sample = objectAt(value, place, sampleFields);
    return {.sampleID = integerAt<uint32_t>(sample, "sampleID", place),
            .category = integerAt<uint8_t>(sample, "category", place),
            .subID = integerAt<uint8_t>(sample, "subID", place),
            .loop = integerAt<uint16_t>(sample, "loop", place),
            .offset = 0,
            .startLoop = integerAt<uint32_t>(sample, "startLoop", place),
            .endLoop = integerAt<uint32_t>(sample, "endLoop", place)};
}

sampleDescription entryFromJson(const Json &value, const std::string &place)
{
    const Json &object = objectAt(value, place, entryFields);
    sampleDescription entry;
    const std::string name = textAt(object, "fileName", place, longestName);
    std::memcpy(entry.fileName, name.data(), name.size());
    const Json::array_t &samples = arrayAt(object, "samples", place);
    entry.details.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        entry.details.push_back(sampleFromJson(samples[i], indexed(placeOf(place, "samples"), i)));
    return entry;
}

Json parse(std::span<const uint8_t> text)
{
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error &error) {
        // "[json.exception.parse_error.101] parse error at line 1, ..." without the bracketed name
        const std::string what = error.what();
        const std::size_t end = what.find("] ");
        throw Error("not JSON: " + (end == std::string::npos ? what : what.substr(end + 2)));
    }
}

} // namespace

Json toJson(const sampledex &model)
{
    Json entries = Json::array();
    for (std::size_t i = 0; i < model.entries().size(); ++i)
        entries.push_back(entryToJson(model.entries()[i], indexed("entries", i)));
    return {{"description", utf8Text(model.descriptionText(), "description")},
            {"entries", std::move(entries)}};
}

void fromText(std::span<const uint8_t> text, sampledex &model)
{
    const Json document = parse(text);
    const Json &object = objectAt(document, "", documentFields);
    const std::string description = textAt(object, "description", "", longestDescription);
    const Json::array_t &values = arrayAt(object, "entries", "");
    std::vector<sampleDescription> entries;
    entries.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        entries.push_back(entryFromJson(values[i], indexed("entries", i)));

    model.clearSampledex();
    model.setDescription(description.c_str());
    for (sampleDescription &entry : entries)
        model.addSampledex(std::move(entry), UINT32_MAX);
}

} // namespace descriptorjson
