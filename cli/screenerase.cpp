#include "screenerase.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace {

// Room for the spaces that erase a line on the widest terminal.
char erasing[4096];
std::atomic<std::size_t> erasingLength{0};

} // namespace

namespace screenerase {

void set(std::string_view bytes)
{
    erasingLength = 0;
    const std::size_t length = std::min(bytes.size(), sizeof erasing);
    std::copy_n(bytes.begin(), length, erasing);
    erasingLength = length;
}

std::string_view current()
{
    return {erasing, erasingLength.load()};
}

} // namespace screenerase
