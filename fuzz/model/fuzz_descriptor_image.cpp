// Any bytes given to the memory reader either load or are reported, and what
// they load (also after a failure) takes no more memory than 64 times the
// bytes and 1 MiB, however its records are shared; what loads saves to an
// image that loads back to the same descriptor.
#include "FuzzCheck.h"
#include "descriptorimage.h"
#include "errorreport.h"
#include "sampledex.h"

namespace {

bool sameDescriptor(const sampledex &a, const sampledex &b)
{
    return a.descriptionText() == b.descriptionText() && a.entries() == b.entries();
}

// The entries as the model holds them, each with its samples.
bool withinTheBound(const sampledex &model, size_t size)
{
    uint64_t bytes = 0;
    for (const auto &entry : model.entries())
        bytes += sizeof(sampleDescription) + uint64_t(entry.details.size()) * sizeof(sampleDetails);
    return bytes <= 64 * uint64_t(size) + (1 << 20);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ScopedErrorReporter quiet([](const std::string &) {});

    sampledex loaded;
    const bool read = loaded.loadSampledex(data, static_cast<uint32_t>(size)) != 0;
    FUZZ_REQUIRE(withinTheBound(loaded, size));
    if (!read)
        return 0;

    const std::vector<uint8_t> image = descriptorimage::write(loaded);
    sampledex reloaded;
    FUZZ_REQUIRE(reloaded.loadSampledex(image.data(), static_cast<uint32_t>(image.size())) != 0);
    FUZZ_REQUIRE(sameDescriptor(loaded, reloaded));
    FUZZ_REQUIRE(descriptorimage::write(reloaded) == image);
    return 0;
}
