#include "commands.h"

#include "compressedimage.h"
#include "progress.h"
#include "prs.h"

#include <cstring>

namespace {

// prs_compress and prs_decompress_buf: a new buffer for the caller to free,
// and its length, or a negative code.
using Codec = int32_t (*)(const uint8_t *src, uint8_t **dst, uint32_t src_len);

std::string problemOf(int32_t code)
{
    switch (code) {
    case -28:
        return "2 GiB or more, too large for PRS";
    case -104:
        return "not a PRS stream, or one cut short";
    default:
        return std::strerror(-code);
    }
}

// The stream of nothing: its end marker alone (control bits 0 1, then a zero
// word). The codec refuses empty input, so the tool writes this itself, and
// gives an empty file back for an empty stream file.
constexpr uint8_t emptyStream[] = {0x02, 0x00, 0x00};

// One direction of the codec: "compress" or "decompress", and what it makes
// of an empty file.
struct Operation {
    Codec codec;
    std::string name;
    std::span<const uint8_t> ofNothing;
};

ExitCode run(const Operation &operation, const PrsOptions &options)
{
    const auto input = readInput(options.in);
    if (!input)
        return exitFailure;
    if (input->empty())
        return writeOutput(options.out, operation.ofNothing) ? exitSuccess : exitFailure;
    uint8_t *output = nullptr;
    int32_t length = 0;
    {
        const Progress progress(operation.name + "ing " + inputName(options.in));
        length = operation.codec(input->data(), &output, static_cast<uint32_t>(input->size()));
    }
    const compressedimage::CodecBuffer owned(output, length > 0 ? static_cast<uint32_t>(length) : 0);
    if (length < 0) {
        printFailure(inputName(options.in), "cannot " + operation.name + ": " + problemOf(length));
        return exitFailure;
    }
    return writeOutput(options.out, owned.bytes()) ? exitSuccess : exitFailure;
}

} // namespace

ExitCode runPrsCompress(const PrsOptions &options)
{
    return run({prs_compress, "compress", emptyStream}, options);
}

ExitCode runPrsDecompress(const PrsOptions &options)
{
    return run({prs_decompress_buf, "decompress", {}}, options);
}
