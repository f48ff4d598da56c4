#include "namecase.h"

#include <cstdint>

namespace {

// The small letter of a capital one from U+0080 to U+07FF (what two bytes of
// UTF-8 hold), or the letter itself.
char32_t smallLetter(char32_t letter)
{
    if ((letter >= 0xC0 && letter <= 0xDE && letter != 0xD7) || (letter >= 0x391 && letter <= 0x3AB) ||
        (letter >= 0x410 && letter <= 0x42F))
        return letter + 0x20;
    if (letter >= 0x400 && letter <= 0x40F)
        return letter + 0x50;
    // Latin Extended-A pairs capital and small letters: even and odd up to
    // U+0137 (the Turkish dotted and dotless I aside) and from U+014A to
    // U+0177, odd and even between; Y with diaeresis is Latin-1's.
    if (letter == 0x178)
        return 0xFF;
    if ((letter >= 0x100 && letter <= 0x137 && letter != 0x130 && letter != 0x131) ||
        (letter >= 0x14A && letter <= 0x177))
        return letter | 1;
    if ((letter >= 0x139 && letter <= 0x148) || (letter >= 0x179 && letter <= 0x17E))
        return letter + (letter % 2);
    return letter;
}

void appendUtf8(std::string &text, char32_t letter)
{
    text += char(0xC0 | (letter >> 6));
    text += char(0x80 | (letter & 0x3F));
}

} // namespace

std::string foldedName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = uint8_t(name[i]);
        const bool twoBytes =
            byte >= 0xC2 && byte <= 0xDF && i + 1 < name.size() && (uint8_t(name[i + 1]) & 0xC0) == 0x80;
        if (twoBytes) {
            appendUtf8(folded, smallLetter(char32_t(byte & 0x1F) << 6 | (uint8_t(name[i + 1]) & 0x3F)));
            ++i;
        } else {
            folded += byte >= 'A' && byte <= 'Z' ? char(byte + 0x20) : char(byte);
        }
    }
    return folded;
}
