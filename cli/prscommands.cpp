#include "commands.h"

#include "progress.h"
#include "prsbuffer.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

// prs::compress and prs::decompress: the codec's buffer and its result.
using Codec = prs::Buffer (*)(std::span<const uint8_t> src);

// `tooLarge` says what PRS_NO_SPACE means for the direction at hand. A
// descriptor's stream that fails is told as a descriptor's load tells it.
std::string problemOf(int32_t code, const std::string &tooLarge, std::span<const uint8_t> input)
{
    switch (code) {
    case PRS_NO_SPACE:
        return tooLarge + ", too large for PRS";
    case PRS_BAD_STREAM:
        return beginsAsDescriptorStream(input) ? "PRS stream cut short"
                                               : "not a PRS stream, or one cut short";
    default:
        return std::strerror(-code);
    }
}

// The stream of nothing: its end marker alone (control bits 0 1, then a zero
// word). The codec refuses empty input, so the tool writes this itself, and
// gives an empty file back for an empty stream file.
constexpr uint8_t emptyStream[] = {0x02, 0x00, 0x00};

// One direction of the codec: "compress" or "decompress", what it makes of an
// empty file, what its limit is, the longest input it takes and what a longer
// one is, and whether its result may be text.
struct Operation {
    Codec codec;
    std::string name;
    std::span<const uint8_t> ofNothing;
    std::string tooLarge;
    uint64_t longestInput;
    std::string inputTooLarge;
    Output::Content result;
};

// The input, refused as soon as the read passes what the codec takes, so
// that an endless one (/dev/zero) is never held whole.
std::optional<std::vector<uint8_t>> readCodecInput(const Operation &operation, const std::string &path)
{
    const fileio::ReadLimit limit{
        operation.longestInput,
        {FileFailure::TooLargeToCompress,
         "cannot " + operation.name + ": " + problemOf(PRS_NO_SPACE, operation.inputTooLarge, {})}};
    const auto problem = [](const FileResult &read) {
        return read.failure == FileFailure::TooLargeToCompress ? read.reason : readProblem(read);
    };
    return readInputChecked(path, 0, {}, problem, limit);
}

ExitCode run(const Operation &operation, const PrsOptions &options)
{
    std::optional<Output> out = Output::open(options.out, operation.result);
    if (!out)
        return exitFailure;
    const auto input = readCodecInput(operation, options.in);
    if (!input)
        return exitFailure;
    if (input->empty())
        return writeOutput(*out, operation.ofNothing) ? exitSuccess : exitFailure;
    std::optional<prs::Buffer> output;
    {
        const Progress progress(operation.name + "ing " + inputName(options.in));
        output.emplace(operation.codec(*input));
    }
    if (output->result() < 0) {
        printFailure(inputName(options.in), "cannot " + operation.name + ": " +
                                                problemOf(output->result(), operation.tooLarge, *input));
        return exitFailure;
    }
    return writeOutput(*out, output->bytes()) ? exitSuccess : exitFailure;
}

} // namespace

ExitCode runPrsCompress(const PrsOptions &options)
{
    const std::string tooLong = "longer than " + std::to_string(PRS_MAX_INPUT) + " bytes";
    return run(
        {prs::compress, "compress", emptyStream, tooLong, PRS_MAX_INPUT, tooLong, Output::Content::Binary},
        options);
}

// The codec's lengths are below 2^31, and no stream it writes is longer.
ExitCode runPrsDecompress(const PrsOptions &options)
{
    return run({prs::decompress,
                "decompress",
                {},
                "decompresses to 2 GiB or more",
                INT32_MAX,
                "2 GiB or more",
                Output::Content::MaybeText},
               options);
}
