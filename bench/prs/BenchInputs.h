#pragma once

// The inputs the codec's benchmarks share, built once per program: the
// built-in descriptor image, descriptors of the shapes real files take, each
// at its size and at 4 MiB, text, random bytes, a run of one byte, periodic
// data; and descriptors of shapes the search was not tuned on (among them
// rows left unfilled, near-copies of one entry, tables mostly of empty entries
// and voice sets), and a stream compressed again.

#include <cstdint>
#include <vector>

namespace bench {

struct Input {
    const char *name;
    std::vector<uint8_t> bytes;
};

const std::vector<Input> &inputs();

// The PRS stream of `input`; throws when the compressor fails.
std::vector<uint8_t> prsStream(const std::vector<uint8_t> &input);

} // namespace bench
