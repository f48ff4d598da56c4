#include "defaultimage.h"

namespace {

// default.bin as the build found it, written out as a list of bytes when the build is configured.
constexpr uint8_t image[] = {
#include "defaultimagebytes.inc"
};

} // namespace

std::span<const uint8_t> defaultSampledexImage()
{
    return image;
}
