// Runs a fuzz target without libFuzzer: each file named on the command line,
// and each file in each folder named, once, folders in name order. A broken
// promise aborts (FuzzCheck.h) right after the input's name is printed, so a
// failed run says which input broke what. No input at all is a failure too: a
// corpus folder that went missing must not pass as an empty one.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsNamedBy(const fs::path &argument)
{
    if (!fs::is_directory(argument))
        return {argument};
    std::vector<fs::path> inputs;
    for (const fs::directory_entry &entry : fs::directory_iterator(argument))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<uint8_t> bytesOf(const fs::path &input)
{
    std::ifstream in(input, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv)
{
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i)
        for (const fs::path &input : inputsNamedBy(argv[i])) {
            std::printf("replaying %s\n", input.string().c_str());
            std::fflush(stdout);
            const std::vector<uint8_t> bytes = bytesOf(input);
            // As under libFuzzer, an empty input still comes with a pointer.
            static const uint8_t none = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
            ++replayed;
        }
    std::printf("%zu inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
