// The PAC walk over any archive ends, and gives ascending 32-byte aligned item
// starts inside the archive, the first being 0.
#include "FuzzCheck.h"
#include "ImageFields.h"
#include "pacarchive.h"

#include <algorithm>
#include <span>

namespace {

std::vector<uint32_t> walk(std::span<const uint8_t> archive, bool stopAtEmptyItem)
{
    return pacarchive::itemOffsets(archive.size(), stopAtEmptyItem,
                                   [archive](uint64_t position) -> std::optional<uint32_t> {
                                       if (position + pacarchive::headerSize > archive.size())
                                           return std::nullopt;
                                       return u32At(archive, position + pacarchive::lengthField);
                                   });
}

void check(const std::vector<uint32_t> &offsets, size_t size)
{
    FUZZ_REQUIRE(!offsets.empty() && offsets[0] == 0 && offsets.size() <= size / 32 + 1);
    for (size_t i = 1; i < offsets.size(); ++i)
        FUZZ_REQUIRE(offsets[i] > offsets[i - 1] && offsets[i] % 32 == 0 && offsets[i] < size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const uint8_t> archive(data, size);
    const auto all = walk(archive, false);
    const auto untilEmpty = walk(archive, true);
    check(all, size);
    check(untilEmpty, size);
    // Stopping at an empty item can only shorten the walk, never change it.
    FUZZ_REQUIRE(untilEmpty.size() <= all.size() &&
                 std::equal(untilEmpty.begin(), untilEmpty.end(), all.begin()));
    return 0;
}
