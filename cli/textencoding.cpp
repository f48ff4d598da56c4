/*
 * Turns stored bytes into UTF-8 text and back through the one code page number an object holds.
 * UTF-8 needs no conversion here; another code page goes through codepage::toUtf8 and
 * codepage::fromUtf8. Decoding refuses bytes that would not come back unchanged, while encoding
 * either converts the whole text or lists the characters that stand in the way.
 */
#include "textencoding.h"

#include "descriptortext.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

std::string lowered(std::string_view text)
{
    std::string low(text);
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    return low;
}

std::optional<unsigned> codePageNumber(std::string_view name)
{
    if (lowered(name.substr(0, 2)) == "cp")
        name.remove_prefix(2);
    unsigned number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The digits must reach the end of the name: "cp1252" gives 1252, while "1252x", a bare "cp"
    // and a number too large for unsigned give nothing.
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return number;
}

} // namespace

TextEncoding::TextEncoding() : codePage_(codepage::systemCodePage()) {}

std::optional<TextEncoding> TextEncoding::named(std::string_view name)
{
    const std::string low = lowered(name);
    if (low == "utf-8" || low == "utf8")
        return TextEncoding(utf8CodePage);
    const std::optional<unsigned> number = codePageNumber(name);
    // UTF-8 given as "65001" or "cp65001" is let through by itself, since canConvert on Windows
    // takes only code pages of up to two bytes a character.
    if (!number || !(*number == utf8CodePage || codepage::canConvert(*number)))
        return std::nullopt;
    return TextEncoding(*number);
}

std::string TextEncoding::name() const
{
    return codePage_ == utf8CodePage ? "UTF-8" : "code page " + std::to_string(codePage_);
}

std::optional<std::string> TextEncoding::decode(std::string_view stored) const
{
    if (codePage_ == utf8CodePage)
        return descriptortext::isUtf8(stored) ? std::optional<std::string>(stored) : std::nullopt;
    std::optional<std::string> text = codepage::toUtf8(codePage_, stored);
    // Some code pages give one character for two byte forms; only the form
    // the character stores back as is that character.
    if (!text || codepage::fromUtf8(codePage_, *text) != stored)
        return std::nullopt;
    return text;
}

TextEncoding::Encoded TextEncoding::encode(std::string_view text) const
{
    if (codePage_ == utf8CodePage)
        return {std::string(text), {}};
    if (std::optional<std::string> bytes = codepage::fromUtf8(codePage_, text))
        return {std::move(*bytes), {}};
    Encoded refused;
    for (std::size_t at = 0; at < text.size();) {
        // At least one byte is taken, so that a character length of 0 cannot stall the loop.
        const std::size_t length = std::max<std::size_t>(descriptortext::utf8CharacterLength(text, at), 1);
        const std::string_view character = text.substr(at, length);
        if (!codepage::fromUtf8(codePage_, character) && refused.notHeld.find(character) == std::string::npos)
            refused.notHeld += character;
        at += length;
    }
    return refused;
}
