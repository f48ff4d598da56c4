#pragma once

#include <optional>
#include <string>
#include <string_view>

// The encoding that the stored bytes of names and the description are text
// in. The editor shows them in the system's 8-bit code page; the tool's JSON
// and CSV carry the same text, as UTF-8, so that both programs agree on
// every system.
class TextEncoding {
public:
    static constexpr unsigned utf8CodePage = 65001;

    // The system's: the ANSI code page on Windows, UTF-8 on every other system.
    TextEncoding();

    // "utf-8" (any case, the hyphen optional) or a code page by its number,
    // bare or after "cp" ("1252", "cp932"); nothing for another name or a
    // code page this system cannot convert.
    static std::optional<TextEncoding> named(std::string_view name);

    // "UTF-8" or "code page 1252", as messages name it.
    std::string name() const;
    // As --encoding names it: "utf-8" or the code page's number.
    std::string spelled() const { return isUtf8() ? "utf-8" : std::to_string(codePage_); }
    bool isUtf8() const { return codePage_ == utf8CodePage; }

    // The stored bytes as UTF-8 text, or nothing when they are not text in
    // this encoding that stores back as the same bytes.
    std::optional<std::string> decode(std::string_view stored) const;

    // UTF-8 text as the bytes to store. `notHeld` names the characters this
    // encoding cannot hold, each once in the order they come (and `bytes` is
    // then empty); it is empty when the text can be stored.
    struct Encoded {
        std::string bytes;
        std::string notHeld;
    };
    Encoded encode(std::string_view text) const;

private:
    explicit TextEncoding(unsigned codePage) : codePage_(codePage) {}

    unsigned codePage_;
};

// What each system converts with (textencoding_posix.cpp uses iconv,
// textencoding_windows.cpp the system's own conversions). Both directions
// are strict: nothing when a byte or a character has no counterpart.
namespace codepage {

unsigned systemCodePage();
bool canConvert(unsigned codePage);
std::optional<std::string> toUtf8(unsigned codePage, std::string_view bytes);
std::optional<std::string> fromUtf8(unsigned codePage, std::string_view text);

} // namespace codepage
