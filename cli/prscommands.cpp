#include "commands.h"

#include "compressedimage.h"
#include "descriptorfiles.h"
#include "prs.h"

#include <cstring>

namespace {

// prs_compress and prs_decompress_buf: a new buffer for the caller to free,
// and its length, or a negative code.
using Codec = int32_t (*)(const uint8_t *src, uint8_t **dst, uint32_t src_len);

std::string problemOf(int32_t code)
{
    switch (code) {
    case -22:
        return "empty file";
    case -28:
        return "2 GiB or more, too large for PRS";
    case -104:
        return "not a PRS stream, or one cut short";
    default:
        return std::strerror(-code);
    }
}

ExitCode runCodec(Codec codec, const PrsOptions &options)
{
    const auto input = readFile(options.in);
    if (!input)
        return exitFailure;
    // An empty file has no data pointer; the codec reports its length instead.
    static const uint8_t none = 0;
    uint8_t *output = nullptr;
    const int32_t length =
        codec(input->empty() ? &none : input->data(), &output, static_cast<uint32_t>(input->size()));
    const compressedimage::CodecBuffer owned(output, length > 0 ? static_cast<uint32_t>(length) : 0);
    if (length < 0) {
        printError(options.in + ": " + problemOf(length));
        return exitFailure;
    }
    return writeFile(options.out, owned.bytes()) ? exitSuccess : exitFailure;
}

} // namespace

ExitCode runPrsCompress(const PrsOptions &options)
{
    return runCodec(prs_compress, options);
}

ExitCode runPrsDecompress(const PrsOptions &options)
{
    return runCodec(prs_decompress_buf, options);
}
