#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Columns a text takes, one per character (UTF-8 continuation bytes take
// none); the progress line only holds printable text.
std::size_t columnsOf(std::string_view text);

// The line for `work` after `seconds`, within `width` columns less one, so
// that the terminal never wraps it (a carriage return goes back to the start
// of the last row only). The middle of the work gives way first: its start
// says what is done and its end names the file.
std::string progressLine(const std::string &work, long long seconds, std::size_t width);
