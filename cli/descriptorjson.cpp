#include "descriptorjson.h"

#include "descriptorimage.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace descriptorjson {
namespace {

using Json = nlohmann::json;

// ---- writing

std::string indexed(std::string_view place, std::size_t index)
{
    return std::string(place) + "[" + std::to_string(index) + "]";
}

// The text as a JSON string, quoted and escaped.
std::string quoted(const std::string &text, const std::string &place)
{
    try {
        return Json(text).dump();
    } catch (const Json::type_error &) {
        throw Error(place + ": not UTF-8 text, which a JSON document cannot hold");
    }
}

void appendMember(std::string &text, std::string_view indent, std::string_view name, uint32_t value)
{
    std::array<char, 10> digits;
    const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    text.append(indent).append("\"").append(name).append("\": ").append(digits.begin(), end);
}

void writeSample(const sampleDetails &sample, TextOutput &out)
{
    constexpr std::string_view indent = "          ";
    std::string text = "        {\n";
    appendMember(text, indent, "sampleID", sample.sampleID);
    appendMember(text.append(",\n"), indent, "category", sample.category);
    appendMember(text.append(",\n"), indent, "subID", sample.subID);
    appendMember(text.append(",\n"), indent, "loop", sample.loop);
    appendMember(text.append(",\n"), indent, "startLoop", sample.startLoop);
    appendMember(text.append(",\n"), indent, "endLoop", sample.endLoop);
    out.write(text.append("\n        }"));
}

void writeEntry(const sampleDescription &entry, const std::string &name, TextOutput &out)
{
    out.write("    {\n      \"fileName\": " + name + ",\n      \"samples\": ");
    if (entry.details.empty()) {
        out.write("[]\n    }");
        return;
    }
    out.write("[\n");
    for (std::size_t i = 0; i < entry.details.size(); ++i) {
        if (i > 0)
            out.write(",\n");
        writeSample(entry.details[i], out);
    }
    out.write("\n      ]\n    }");
}

// ---- reading

// What one place of a document holds: an object with its fields, an array of
// elements of one shape, a text of at most `limit` bytes or an integer from 0
// to `limit`.
enum class Kind { Object, Array, Text, Integer };
struct Field;
struct Shape {
    Kind kind;
    uint64_t limit = 0;
    const Shape *element = nullptr;
    std::span<const Field> fields = {};
};
struct Field {
    std::string_view name;
    const Shape *shape;
    void (*setSample)(sampleDetails &, uint64_t) = nullptr; // for the fields of a sample
};

// The file keeps 31 bytes of a name and 39 of the description: longer texts
// would not come back as they were built.
constexpr Shape nameShape{Kind::Text, descriptorimage::nameField - 1};
constexpr Shape descriptionShape{Kind::Text, descriptorimage::descriptionField - 1};
constexpr Shape u8Shape{Kind::Integer, UINT8_MAX};
constexpr Shape u16Shape{Kind::Integer, UINT16_MAX};
constexpr Shape u32Shape{Kind::Integer, UINT32_MAX};

constexpr Field sampleFields[] = {
    {"sampleID", &u32Shape, [](sampleDetails &s, uint64_t v) { s.sampleID = static_cast<uint32_t>(v); }},
    {"category", &u8Shape, [](sampleDetails &s, uint64_t v) { s.category = static_cast<uint8_t>(v); }},
    {"subID", &u8Shape, [](sampleDetails &s, uint64_t v) { s.subID = static_cast<uint8_t>(v); }},
    {"loop", &u16Shape, [](sampleDetails &s, uint64_t v) { s.loop = static_cast<uint16_t>(v); }},
    {"startLoop", &u32Shape, [](sampleDetails &s, uint64_t v) { s.startLoop = static_cast<uint32_t>(v); }},
    {"endLoop", &u32Shape, [](sampleDetails &s, uint64_t v) { s.endLoop = static_cast<uint32_t>(v); }},
};
constexpr Shape sampleShape{Kind::Object, 0, nullptr, sampleFields};
constexpr Shape samplesShape{Kind::Array, 0, &sampleShape};
constexpr Field entryFields[] = {{"fileName", &nameShape}, {"samples", &samplesShape}};
constexpr Shape entryShape{Kind::Object, 0, nullptr, entryFields};
constexpr Shape entriesShape{Kind::Array, 0, &entryShape};
constexpr Field documentFields[] = {{"description", &descriptionShape}, {"entries", &entriesShape}};
constexpr Shape documentShape{Kind::Object, 0, nullptr, documentFields};

std::string expectation(const Shape &shape)
{
    switch (shape.kind) {
    case Kind::Object:
        return "expected an object";
    case Kind::Array:
        return "expected an array";
    case Kind::Text:
        return "expected a string";
    case Kind::Integer:
        break;
    }
    return "expected an integer from 0 to " + std::to_string(shape.limit);
}

// At most a few dozen bytes of a text from the document, cut between
// characters, so that no message grows with the input.
std::string excerpt(std::string_view text, std::size_t longest = 40)
{
    if (text.size() <= longest)
        return std::string(text);
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "...";
}

// The parser's message without its bracketed name, the text it last read cut
// short: "parse error at line 1, column 9: syntax error ...; last read: '...'".
std::string parserMessage(const std::string &what)
{
    const std::size_t name = what.find("] ");
    std::string message = name == std::string::npos ? what : what.substr(name + 2);
    constexpr std::string_view lastRead = "; last read: '";
    if (const std::size_t at = message.find(lastRead); at != std::string::npos) {
        const std::size_t start = at + lastRead.size();
        const std::string token = message.substr(start, message.size() - start - 1);
        message = message.substr(0, start) + excerpt(token) + "'";
    }
    return excerpt(message, 300);
}

// The bytes of a file as the parser's input, read in blocks. A NUL byte, which
// the parser would take for the end of its input, is an error here.
class FileBlocks {
public:
    explicit FileBlocks(std::FILE *file) : file_(file) {}

    bool atEnd()
    {
        if (at_ == end_)
            refill();
        return at_ == end_;
    }
    char current() const { return block_[at_]; }
    void advance() { ++at_; }

private:
    void refill()
    {
        before_ += end_;
        at_ = 0;
        end_ = std::fread(block_.data(), 1, block_.size(), file_);
        if (end_ == 0 && std::ferror(file_))
            throw Error(std::string("cannot read: ") + std::strerror(errno));
        if (const void *nul = std::memchr(block_.data(), 0, end_))
            throw Error(
                "not JSON: a NUL byte at byte " +
                std::to_string(before_ + std::size_t(static_cast<const char *>(nul) - block_.data()) + 1));
    }

    std::FILE *file_;
    std::vector<char> block_ = std::vector<char>(std::size_t(1) << 16);
    std::size_t at_ = 0, end_ = 0;
    uint64_t before_ = 0;
};

class FileIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = char;

    FileIterator() = default; // the end
    explicit FileIterator(FileBlocks &blocks) : blocks_(&blocks) {}

    char operator*() const { return blocks_->current(); }
    FileIterator &operator++()
    {
        blocks_->advance();
        return *this;
    }
    bool operator==(const FileIterator &other) const { return atEnd() == other.atEnd(); }

private:
    bool atEnd() const { return !blocks_ || blocks_->atEnd(); }

    FileBlocks *blocks_ = nullptr;
};

// Where a value stands in its container: a field of an object, or when
// `field` is empty the element `index` of an array.
struct Step {
    std::string_view field;
    std::size_t index = 0;
};

// Takes the parser's events and builds the entries, checking each value as it
// comes against the shape of a document. The first fault throws.
class Reader : public nlohmann::json_sax<Json> {
public:
    std::string description;
    std::vector<sampleDescription> entries;

    bool null() override { return mismatch("null"); }
    bool boolean(bool) override { return mismatch("boolean"); }
    // Only numbers written with a minus sign come here, "-0" among them.
    bool number_integer(number_integer_t value) override
    {
        return mismatch(value == 0 ? "-0" : std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        const Slot slot = next();
        if (slot.shape->kind != Kind::Integer || value > slot.shape->limit)
            fail(slot, std::to_string(value));
        setSample(value);
        return true;
    }
    bool number_float(number_float_t, const string_t &text) override { return mismatch(excerpt(text)); }
    bool string(string_t &text) override
    {
        const Slot slot = next();
        if (slot.shape->kind != Kind::Text)
            fail(slot, "string");
        if (text.size() > slot.shape->limit)
            fail(place(slot.step), std::to_string(text.size()) + " bytes long, at most " +
                                       std::to_string(slot.shape->limit) + " fit");
        if (text.find('\0') != std::string::npos)
            fail(place(slot.step), "holds a NUL character");
        setText(text);
        return true;
    }
    bool binary(binary_t &) override { return mismatch("binary"); }
    bool start_object(std::size_t) override { return open(Kind::Object, "object"); }
    bool key(string_t &name) override
    {
        Frame &frame = frames_.back();
        const std::span<const Field> fields = frame.shape->fields;
        std::size_t i = 0;
        while (i < fields.size() && fields[i].name != name)
            ++i;
        if (i == fields.size())
            fail(place(Step{name}), "unknown field");
        if (frame.seen & (1u << i))
            fail(place(Step{name}), "given twice");
        frame.seen |= 1u << i;
        frame.pending = &fields[i];
        return true;
    }
    bool end_object() override
    {
        const Frame &frame = frames_.back();
        for (std::size_t i = 0; i < frame.shape->fields.size(); ++i)
            if (!(frame.seen & (1u << i)))
                fail(place(Step{frame.shape->fields[i].name}), "missing");
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return open(Kind::Array, "array"); }
    bool end_array() override
    {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string &token, const nlohmann::detail::exception &error) override
    {
        constexpr int numberOverflow = 406; // 1e400: a number no double holds
        if (error.id == numberOverflow)
            return mismatch(excerpt(token));
        throw Error("not JSON: " + parserMessage(error.what()));
    }

private:
    struct Frame {
        const Shape *shape;
        Step step;
        uint32_t seen = 0; // an object's fields given so far, a bit each
        std::size_t count = 0;
        const Field *pending = nullptr; // the field whose value comes next
    };
    struct Slot {
        const Shape *shape;
        std::optional<Step> step; // nothing for the document itself
    };

    // Where the next value goes and what it must be.
    Slot next()
    {
        if (frames_.empty())
            return {&documentShape, std::nullopt};
        Frame &frame = frames_.back();
        if (frame.shape->kind == Kind::Array)
            return {frame.shape->element, Step{{}, frame.count++}};
        return {frame.pending->shape, Step{frame.pending->name}};
    }

    std::string place(std::optional<Step> last = std::nullopt) const
    {
        std::string text;
        const auto add = [&text](const Step &step) {
            if (step.field.empty())
                text.append("[").append(std::to_string(step.index)).append("]");
            else
                text.append(text.empty() ? "" : ".").append(step.field);
        };
        for (std::size_t i = 1; i < frames_.size(); ++i)
            add(frames_[i].step);
        if (last)
            add(*last);
        return text;
    }

    [[noreturn]] static void fail(const std::string &where, const std::string &problem)
    {
        throw Error((where.empty() ? "the document" : where) + ": " + problem);
    }
    [[noreturn]] void fail(const Slot &slot, const std::string &got) const
    {
        fail(place(slot.step), expectation(*slot.shape) + ", got " + got);
    }
    bool mismatch(const std::string &got) { fail(next(), got); }

    bool open(Kind kind, const char *got)
    {
        const Slot slot = next();
        if (slot.shape->kind != kind)
            fail(slot, got);
        if (slot.shape == &entryShape)
            entries.emplace_back();
        else if (slot.shape == &sampleShape)
            entries.back().details.emplace_back();
        frames_.push_back({slot.shape, slot.step.value_or(Step{})});
        return true;
    }

    void setText(const std::string &text)
    {
        if (frames_.back().shape == &documentShape) {
            description = text;
            return;
        }
        std::memcpy(entries.back().fileName, text.data(), text.size());
    }

    void setSample(uint64_t value)
    {
        frames_.back().pending->setSample(entries.back().details.back(), value);
    }

    std::vector<Frame> frames_;
};

} // namespace

void write(const sampledex &model, TextOutput &out)
{
    const std::vector<sampleDescription> &entries = model.entries();
    const std::string description = quoted(model.descriptionText(), "description");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name(entries[i].fileName, strnlen(entries[i].fileName, sizeof entries[i].fileName));
        names.push_back(quoted(name, indexed("entries", i) + ".fileName"));
    }

    out.write("{\n  \"description\": " + description + ",\n  \"entries\": ");
    if (entries.empty()) {
        out.write("[]\n}\n");
        return;
    }
    out.write("[\n");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out.write(",\n");
        writeEntry(entries[i], names[i], out);
    }
    out.write("\n  ]\n}\n");
}

void read(std::FILE *file, sampledex &model)
{
    FileBlocks blocks(file);
    Reader reader;
    Json::sax_parse(FileIterator(blocks), FileIterator(), &reader);
    model.clearSampledex();
    model.setDescription(reader.description.c_str());
    for (sampleDescription &entry : reader.entries)
        model.addSampledex(std::move(entry), UINT32_MAX);
}

} // namespace descriptorjson
