#include "textencoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

// A code page by the name iconv gives it.
std::string iconvName(unsigned codePage)
{
    return "CP" + std::to_string(codePage);
}

struct IconvCloser {
    void operator()(void *converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};

// The whole of `in` converted, or nothing when iconv cannot convert a part.
std::optional<std::string> convert(const std::string &to, const std::string &from, std::string_view in)
{
    const iconv_t opened = iconv_open(to.c_str(), from.c_str());
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const std::unique_ptr<void, IconvCloser> converter(opened);
    std::string out(in.size() * 4 + 4, '\0');
    char *inAt = const_cast<char *>(in.data());
    std::size_t inLeft = in.size();
    char *outAt = out.data();
    std::size_t outLeft = out.size();
    if (iconv(opened, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(opened, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

namespace codepage {

// Names and the description are UTF-8 on systems other than Windows, as the
// editor's toolkit takes every 8-bit text there.
unsigned systemCodePage()
{
    return TextEncoding::utf8CodePage;
}

bool canConvert(unsigned codePage)
{
    const iconv_t converter = iconv_open("UTF-8", iconvName(codePage).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(converter);
    return true;
}

std::optional<std::string> toUtf8(unsigned codePage, std::string_view bytes)
{
    return convert("UTF-8", iconvName(codePage), bytes);
}

std::optional<std::string> fromUtf8(unsigned codePage, std::string_view text)
{
    return convert(iconvName(codePage), "UTF-8", text);
}

} // namespace codepage
