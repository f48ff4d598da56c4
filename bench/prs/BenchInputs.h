#pragma once

// The inputs the codec's benchmarks share, built once per program: the
// built-in descriptor image, descriptors of the shapes real files take, each
// at its size and at 4 MiB, text, random bytes, a run of one byte, and
// periodic data.

#include <cstdint>
#include <vector>

namespace bench {

struct Input {
    const char *name;
    std::vector<uint8_t> bytes;
};

const std::vector<Input> &inputs();

} // namespace bench
