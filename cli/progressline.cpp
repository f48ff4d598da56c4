// The progress line's text: what fits of it in a terminal's width, counted
// in characters as the terminal shows them.
#include "progressline.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

std::size_t columnsOf(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

namespace {

// The first `count` characters of the text.
std::string_view firstColumns(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == count)
            break;
    return text.substr(0, at);
}

// The last `count` characters of the text.
std::string_view lastColumns(std::string_view text, std::size_t count)
{
    std::size_t at = text.size();
    for (std::size_t seen = 0; at > 0 && seen < count; --at)
        if ((static_cast<unsigned char>(text[at - 1]) & 0xC0) != 0x80)
            ++seen;
    return text.substr(at);
}

constexpr std::string_view lead = "sampledex: ", cut = "...";

} // namespace

std::string progressLine(const std::string &work, const std::string &status, std::size_t width)
{
    const std::string tail = "... " + status;
    const std::size_t room = std::max<std::size_t>(width, 2) - 1;
    const std::size_t fixed = lead.size() + tail.size();
    std::string line = std::string(lead) + work + tail;
    if (columnsOf(line) <= room)
        return line;
    if (room < fixed + cut.size() + 2)
        return std::string(firstColumns(line, room));
    const std::size_t kept = room - fixed - cut.size();
    return std::string(lead) + std::string(firstColumns(work, kept - kept / 2)) + std::string(cut) +
           std::string(lastColumns(work, kept / 2)) + tail;
}

std::string sizeText(uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    const char *units[] = {"KiB", "MiB", "GiB", "TiB"};
    double size = double(bytes) / 1024;
    std::size_t unit = 0;
    for (; size >= 1024 && unit + 1 < std::size(units); ++unit)
        size /= 1024;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", size, units[unit]);
    return text;
}

std::string progressStatus(std::optional<uint64_t> read, std::optional<uint64_t> whole, long long seconds)
{
    std::string status;
    if (read) {
        status = sizeText(*read);
        if (whole && *whole > 0)
            status += " of " + sizeText(*whole) + ", " +
                      std::to_string(std::min<uint64_t>(*read, *whole) * 100 / *whole) + " %";
        status += ", ";
    }
    return status + std::to_string(seconds) + " s";
}
