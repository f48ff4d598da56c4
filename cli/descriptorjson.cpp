#include "descriptorjson.h"

#include "descriptorimage.h"
#include "descriptortext.h"
#include "fileio.h"
#include "textencoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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

// Stored bytes as the text they are in the encoding, a JSON string; bytes
// that are no text in it as {"bytes": "<hex>"}, which no string is taken
// for, laid out for a member indented by `indent`.
std::string textValue(std::string_view stored, const TextEncoding &encoding, std::string_view indent)
{
    if (const std::optional<std::string> text = encoding.decode(stored))
        return Json(*text).dump();
    const std::string inner = std::string(indent) + "  ";
    return "{\n" + inner + "\"bytes\": \"" + descriptortext::hexOf(stored) + "\"\n" + std::string(indent) +
           "}";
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
// elements of one shape, a text of at most `limit` bytes stored (which may
// also be given as its `bytesForm`, an object holding the bytes), hex digits
// of at most `limit` bytes, or an integer from 0 to `limit`.
enum class Kind { Object, Array, Text, Hex, Integer };
struct Field;
struct Shape {
    Kind kind;
    uint64_t limit = 0;
    const Shape *element = nullptr;
    std::span<const Field> fields = {};
    const Shape *bytesForm = nullptr;
};
struct Field {
    std::string_view name;
    const Shape *shape;
    void (*setSample)(sampleDetails &, uint64_t) = nullptr; // for the fields of a sample
};

// The file keeps 31 bytes of a name and 39 of the description: longer texts
// would not come back as they were built.
constexpr Shape nameHexShape{Kind::Hex, descriptorimage::nameField - 1};
constexpr Shape descriptionHexShape{Kind::Hex, descriptorimage::descriptionField - 1};
constexpr Field nameBytesFields[] = {{"bytes", &nameHexShape}};
constexpr Field descriptionBytesFields[] = {{"bytes", &descriptionHexShape}};
constexpr Shape nameBytesShape{Kind::Object, 0, nullptr, nameBytesFields};
constexpr Shape descriptionBytesShape{Kind::Object, 0, nullptr, descriptionBytesFields};
constexpr Shape nameShape{Kind::Text, nameHexShape.limit, nullptr, {}, &nameBytesShape};
constexpr Shape descriptionShape{Kind::Text, descriptionHexShape.limit, nullptr, {}, &descriptionBytesShape};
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
    case Kind::Hex:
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

// The parser shows a control character of the token it last read as
// "<U+000A>"; an excerpt of the token ends before such a group rather than
// inside it.
std::string tokenExcerpt(std::string_view token, std::size_t longest = 40)
{
    constexpr std::size_t group = std::string_view("<U+000A>").size();
    if (token.size() > longest) {
        const std::size_t start = token.rfind("<U+", longest);
        if (start != std::string_view::npos && start + group > longest && start + group <= token.size())
            longest = start;
    }
    return descriptortext::printable(excerpt(token, longest));
}

// Where a character stands, counted as the parser counts for its messages:
// the lines before it, and the characters since the last newline.
struct Position {
    int64_t line = 0;
    int64_t column = 0;

    void pass(char c)
    {
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
};

// How far the document has been read, and how much of it the parser was
// handed: whitespace that is skipped (see FileBlocks) shifts the places the
// parser names in its messages, which are moved back to the document's.
struct Places {
    Position read;
    Position handed;

    // `message` with its "at line L, column C" as the document's.
    std::string inDocument(std::string message) const
    {
        const std::string lineWord = "at line ", columnWord = ", column ";
        const std::size_t line = message.find(lineWord);
        const std::size_t column = message.find(columnWord, line);
        if (line == std::string::npos || column == std::string::npos)
            return message;
        const std::size_t lineAt = line + lineWord.size(), columnAt = column + columnWord.size();
        int64_t lineNumber = 0, columnNumber = 0;
        const char *const text = message.data();
        const auto columnEnd = std::from_chars(text + columnAt, text + message.size(), columnNumber).ptr;
        std::from_chars(text + lineAt, text + column, lineNumber);
        lineNumber += read.line - handed.line;
        columnNumber = std::max<int64_t>(0, columnNumber - handed.column + read.column);
        return message.substr(0, lineAt) + std::to_string(lineNumber) + columnWord +
               std::to_string(columnNumber) + message.substr(std::size_t(columnEnd - text));
    }
};

// The parser's message from its parts: its description of the fault without
// the exception's name, at the place in the document, and the token it last
// read, which may be as long as the document, in part.
std::string parserMessage(const nlohmann::detail::exception &error, const std::string &token,
                          const Places &places)
{
    std::string message = places.inDocument(error.what());
    const std::string name = "[json.exception.parse_error." + std::to_string(error.id) + "] ";
    if (message.starts_with(name))
        message.erase(0, name.size());
    const std::string lastRead = "; last read: '";
    const std::string quotedToken = lastRead + token + "'";
    if (const std::size_t at = message.find(quotedToken); at != std::string::npos)
        message.replace(at, quotedToken.size(), lastRead + tokenExcerpt(token) + "'");
    return message;
}

// Where a value stands in its container: a field of an object, or an
// element of an array.
struct Step {
    std::string_view field;
    std::optional<std::size_t> index; // set for an element

    static Step named(std::string_view name) { return {name, std::nullopt}; }
    static Step element(std::size_t index) { return {{}, index}; }
};

// A field's name in a place: as info shows names, so that no key of a
// document drives the terminal, and "" for the empty one.
std::string fieldName(std::string_view name)
{
    return name.empty() ? "\"\"" : descriptortext::printable(name);
}

// The longest texts the reader lets the parser gather. A number token longer
// than a message shows of it is no integer of 10 digits; a field name that
// long is no field's.
constexpr std::size_t longestNumber = 40;
constexpr std::size_t longestKey = 40;

// Takes the parser's events and builds the model, checking each value as it
// comes against the shape of a document. The first fault throws.
class Reader : public nlohmann::json_sax<Json> {
public:
    Reader(sampledex &model, const Places &places, const TextEncoding &encoding)
        : model_(model), places_(places), encoding_(encoding)
    {
    }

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
        frames_.back().field->setSample(entry_.details.back(), value);
        return valueDone();
    }
    bool number_float(number_float_t, const string_t &text) override { return mismatch(excerpt(text)); }
    // Its length was bounded as the parser read it (see TokenWatch).
    bool string(string_t &text) override
    {
        const Slot slot = next();
        if (slot.shape->kind == Kind::Text)
            store(slot, encoded(slot, text), frames_.back());
        else if (slot.shape->kind == Kind::Hex)
            store(slot, bytesOfHex(slot, text), frames_[frames_.size() - 2]);
        else
            fail(slot, "string");
        return valueDone();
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
            fail(place(Step::named(name)), "unknown field");
        if (frame.seen & (1u << i))
            fail(place(Step::named(name)), "given twice");
        frame.seen |= 1u << i;
        frame.field = &fields[i];
        return true;
    }
    bool end_object() override
    {
        const Frame &frame = frames_.back();
        for (std::size_t i = 0; i < frame.shape->fields.size(); ++i)
            if (!(frame.seen & (1u << i)))
                fail(place(Step::named(frame.shape->fields[i].name)), "missing");
        if (frame.shape == &entryShape)
            model_.addSampledex(std::move(entry_), UINT32_MAX);
        return close();
    }
    bool start_array(std::size_t) override { return open(Kind::Array, "array"); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string &token, const nlohmann::detail::exception &error) override
    {
        constexpr int numberOverflow = 406; // 1e400: a number no double holds
        if (error.id == numberOverflow)
            return mismatch(excerpt(token));
        throw Error("not JSON: " + parserMessage(error, token, places_));
    }

    // The longest string that may stand where the parser is reading one.
    std::size_t longestString() const
    {
        if (finished_)
            return 0;
        if (expectingKey())
            return longestKey;
        const Slot slot = peek();
        switch (slot.shape->kind) {
        case Kind::Text:
            return slot.shape->limit * longestTextPerByte();
        case Kind::Hex:
            return slot.shape->limit * 2;
        default:
            return 0;
        }
    }
    // The string being read is longer than longestString.
    [[noreturn]] void stringTooLong()
    {
        refuseAfterTheEnd();
        if (expectingKey())
            fail(place(), "unknown field, a name of more than " + std::to_string(longestKey) + " bytes");
        const Slot slot = next();
        if (slot.shape->kind != Kind::Text && slot.shape->kind != Kind::Hex)
            fail(slot, "string");
        fail(place(slot.step), "longer than the " + std::to_string(slot.shape->limit) + " bytes that fit");
    }
    // The number being read, `text` so far, is longer than longestNumber.
    [[noreturn]] void numberTooLong(std::string_view text)
    {
        refuseAfterTheEnd();
        if (expectingKey())
            fail(place(), "expected a field name, got " + excerpt(text));
        fail(next(), excerpt(text));
    }

private:
    struct Frame {
        const Shape *shape;
        Step step;
        uint32_t seen = 0; // an object's fields given so far, a bit each
        std::size_t count = 0;
        const Field *field = nullptr; // the field whose value comes next
    };
    struct Slot {
        const Shape *shape;
        std::optional<Step> step; // nothing for the document itself
    };

    bool expectingKey() const
    {
        return !frames_.empty() && frames_.back().shape->kind == Kind::Object && !frames_.back().field;
    }

    // Where the next value goes and what it must be.
    Slot peek() const
    {
        if (frames_.empty())
            return {&documentShape, std::nullopt};
        const Frame &frame = frames_.back();
        if (frame.shape->kind == Kind::Array)
            return {frame.shape->element, Step::element(frame.count)};
        return {frame.field->shape, Step::named(frame.field->name)};
    }
    // The same, taken: an array counts the element.
    Slot next()
    {
        const Slot slot = peek();
        if (!frames_.empty() && frames_.back().shape->kind == Kind::Array)
            ++frames_.back().count;
        return slot;
    }
    // After a value, an object waits for its next field's name.
    bool valueDone()
    {
        if (!frames_.empty())
            frames_.back().field = nullptr;
        return true;
    }

    std::string place(std::optional<Step> last = std::nullopt) const
    {
        std::string text;
        const auto add = [&text](const Step &step) {
            if (step.index)
                text.append("[").append(std::to_string(*step.index)).append("]");
            else
                text.append(text.empty() ? "" : ".").append(fieldName(step.field));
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
    bool mismatch(const std::string &got)
    {
        refuseAfterTheEnd();
        fail(next(), got);
    }
    // What follows the document is the parser's to refuse; the reader only
    // keeps it from gathering a long token first.
    void refuseAfterTheEnd() const
    {
        if (finished_)
            throw Error("not JSON: more after the end of the document");
    }

    bool open(Kind kind, const char *got)
    {
        const Slot slot = next();
        const Shape *shape =
            kind == Kind::Object && slot.shape->bytesForm ? slot.shape->bytesForm : slot.shape;
        if (shape->kind != kind)
            fail(slot, got);
        if (shape == &entryShape)
            entry_ = sampleDescription{};
        else if (shape == &sampleShape)
            entry_.details.emplace_back();
        frames_.push_back({shape, slot.step.value_or(Step{})});
        return true;
    }

    bool close()
    {
        frames_.pop_back();
        finished_ = frames_.empty();
        return valueDone();
    }

    // A text of the document gathers at most this many bytes of UTF-8 for
    // each byte it stores: one in UTF-8, and up to four in a code page, which
    // stores every character it holds in at least one byte.
    std::size_t longestTextPerByte() const { return encoding_.isUtf8() ? 1 : 4; }

    std::string encoded(const Slot &slot, const std::string &text) const
    {
        TextEncoding::Encoded stored = encoding_.encode(text);
        if (!stored.notHeld.empty())
            fail(place(slot.step),
                 encoding_.name() + " cannot hold \"" + descriptortext::printable(stored.notHeld) + "\"");
        return std::move(stored.bytes);
    }

    std::string bytesOfHex(const Slot &slot, const std::string &hex) const
    {
        if (hex.size() % 2 != 0)
            fail(place(slot.step), "expected hexadecimal digits in pairs");
        std::string bytes;
        for (const char *pair = hex.data(); pair != hex.data() + hex.size(); pair += 2) {
            unsigned value = 0;
            const auto [end, error] = std::from_chars(pair, pair + 2, value, 16);
            if (error != std::errc() || end != pair + 2)
                fail(place(slot.step), "expected hexadecimal digits in pairs");
            bytes += static_cast<char>(value);
        }
        return bytes;
    }

    // The stored bytes of the description or of the entry's name, as the
    // object `owner` gives them.
    void store(const Slot &slot, const std::string &bytes, const Frame &owner)
    {
        if (bytes.find('\0') != std::string::npos)
            fail(place(slot.step), "holds a NUL character");
        // The watch refused a longer text as it came, counting what escapes
        // stand for; the field is checked again where its bytes go.
        if (bytes.size() > slot.shape->limit)
            fail(place(slot.step), "holds " + std::to_string(bytes.size()) + " bytes, more than the " +
                                       std::to_string(slot.shape->limit) + " that fit");
        if (owner.shape == &documentShape)
            model_.setDescription(bytes.c_str());
        else
            std::memcpy(entry_.fileName, bytes.data(), bytes.size());
    }

    sampledex &model_;
    const Places &places_;
    const TextEncoding &encoding_;
    sampleDescription entry_; // the entry being read, which joins the model once whole
    std::vector<Frame> frames_;
    bool finished_ = false;
};

// Follows the characters as the parser reads them, so that a string or a
// number longer than any that may stand where it does is refused as soon as
// it is: the parser would gather the whole token first (a number's text
// twice), however long the document makes it. A string's length is counted
// in the bytes it stands for, an escape such as \u00e9 as its UTF-8 bytes.
class TokenWatch {
public:
    explicit TokenWatch(Reader &reader) : reader_(reader) {}

    // Whether the characters seen end inside a string.
    bool inString() const { return state_ != State::Between && state_ != State::InNumber; }

    void see(char c)
    {
        switch (state_) {
        case State::Between:
            return begin(c);
        case State::InNumber:
            return number(c);
        case State::InString:
            return string(c);
        case State::AfterBackslash:
            state_ = c == 'u' ? State::InEscape : State::InString;
            hex_ = digits_ = 0;
            if (state_ == State::InString)
                count(1);
            return;
        case State::InEscape:
            return escape(c);
        }
    }

private:
    enum class State { Between, InNumber, InString, AfterBackslash, InEscape };

    static bool inNumber(char c)
    {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    }

    void begin(char c)
    {
        if (c == '"') {
            state_ = State::InString;
            length_ = 0;
            limit_.reset();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            state_ = State::InNumber;
            number_[0] = c;
            numberLength_ = 1;
        }
    }

    void number(char c)
    {
        if (!inNumber(c)) {
            state_ = State::Between;
            return begin(c);
        }
        number_[numberLength_++] = c;
        if (numberLength_ > longestNumber)
            reader_.numberTooLong({number_.data(), numberLength_});
    }

    void string(char c)
    {
        // Asked here, not at the quote: the parser may read a quote as the
        // character after a number, before it hands the number over.
        if (!limit_)
            limit_ = reader_.longestString();
        if (c == '"')
            state_ = State::Between;
        else if (c == '\\')
            state_ = State::AfterBackslash;
        else
            count(1);
    }

    void escape(char c)
    {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : 0;
        hex_ = hex_ * 16 + static_cast<uint32_t>(digit);
        if (++digits_ < 4)
            return;
        state_ = State::InString;
        count(utf8Length(hex_));
    }

    // A surrogate pair stands for 4 bytes, counted at its first half.
    static std::size_t utf8Length(uint32_t code)
    {
        if (code < 0x80)
            return 1;
        if (code < 0x800)
            return 2;
        if (code >= 0xD800 && code < 0xDC00)
            return 4;
        return code >= 0xDC00 && code < 0xE000 ? 0 : 3;
    }

    void count(std::size_t bytes)
    {
        length_ += bytes;
        if (length_ > *limit_)
            reader_.stringTooLong();
    }

    Reader &reader_;
    State state_ = State::Between;
    std::array<char, longestNumber + 1> number_{}; // the number so far
    std::size_t numberLength_ = 0;
    std::size_t length_ = 0;
    std::optional<std::size_t> limit_;
    uint32_t hex_ = 0;
    int digits_ = 0;
};

// The parser keeps what it has read since the last string, number or
// literal (for its messages), whitespace included: a run of whitespace
// between tokens reaches it up to this many bytes, and the rest is skipped as
// it is read, however long the document makes it.
constexpr std::size_t longestWhitespace = 64;

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes of a file as the parser's input, read in blocks, each shown to
// the watch as the parser takes it. A NUL byte, which the parser would take
// for the end of its input, is an error here.
class FileBlocks {
public:
    FileBlocks(std::FILE *file, TokenWatch &watch, Places &places)
        : file_(file), watch_(watch), places_(places)
    {
    }

    bool atEnd()
    {
        for (;;) {
            if (at_ == end_)
                refill();
            if (at_ == end_ || whitespace_ < longestWhitespace || !isWhitespace(block_[at_]))
                return at_ == end_;
            places_.read.pass(block_[at_++]);
        }
    }
    char current() const { return block_[at_]; }
    void advance()
    {
        const char c = block_[at_++];
        whitespace_ = isWhitespace(c) && !watch_.inString() ? whitespace_ + 1 : 0;
        watch_.see(c);
        places_.read.pass(c);
        places_.handed.pass(c);
    }

private:
    void refill()
    {
        before_ += end_;
        at_ = 0;
        // A large read goes to the system even after the end was seen, and a
        // terminal would wait for a second Ctrl+D.
        end_ = std::feof(file_)
                   ? 0
                   : fileio::countedRead(reinterpret_cast<uint8_t *>(block_.data()), block_.size(), file_);
        if (end_ == 0 && std::ferror(file_))
            throw Error(std::string("cannot read: ") + std::strerror(errno));
        if (const void *nul = std::memchr(block_.data(), 0, end_))
            throw Error(
                "not JSON: a NUL byte at byte " +
                std::to_string(before_ + std::size_t(static_cast<const char *>(nul) - block_.data()) + 1));
    }

    std::FILE *file_;
    TokenWatch &watch_;
    Places &places_;
    std::size_t whitespace_ = 0; // the whitespace handed since the last other character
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

} // namespace

void write(const sampledex &model, TextOutput &out, const TextEncoding &encoding)
{
    const std::vector<sampleDescription> &entries = model.entries();
    const std::string description = textValue(model.descriptionText(), encoding, "  ");
    std::vector<std::string> names;
    for (const sampleDescription &entry : entries)
        names.push_back(
            textValue({entry.fileName, strnlen(entry.fileName, sizeof entry.fileName)}, encoding, "      "));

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

void read(std::FILE *file, sampledex &model, const TextEncoding &encoding)
{
    model.clearSampledex();
    Places places;
    Reader reader(model, places, encoding);
    TokenWatch watch(reader);
    FileBlocks blocks(file, watch, places);
    Json::sax_parse(FileIterator(blocks), FileIterator(), &reader);
}

} // namespace descriptorjson
