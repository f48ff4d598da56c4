#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Columns a text takes, one per character (UTF-8 continuation bytes take
// none); the progress line only holds printable text.
std::size_t columnsOf(std::string_view text);

// The line for `work` at `status` (see progressStatus), within `width`
// columns less one, so that the terminal never wraps it (a carriage return
// goes back to the start of the last row only). The middle of the work gives
// way first: its start says what is done and its end names the file.
std::string progressLine(const std::string &work, const std::string &status, std::size_t width);

// How far the work has gone, as zstd and xz tell it: the bytes read of the
// whole, with the share of it when its size is known, then the seconds:
// "1.5 MiB of 4.0 MiB, 37 %, 3 s"; only the seconds for work that reads
// nothing it counts.
std::string progressStatus(std::optional<uint64_t> read, std::optional<uint64_t> whole, long long seconds);

// A size as people read it: "512 B", "1.5 KiB", "40.0 MiB", "2.0 GiB".
std::string sizeText(uint64_t bytes);
