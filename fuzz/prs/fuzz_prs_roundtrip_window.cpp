// The round trip (see RoundTrip.h) on inputs that repeat bytes from 8190 to
// 8194 back, where a copy from exactly 8192 back must never take the
// length-byte form (its word would be the end marker's). The fuzzer's bytes
// are a recipe, step by step: fresh bytes taken from the recipe, a run of one
// byte, or a repeat of the bytes 8190 + k back (k from 0 to 4); before the
// input reaches that far, bytes from a generator seeded by the recipe fill it.
#include "RoundTrip.h"

#include <random>

namespace {

constexpr size_t longestInput = 40000;

Bytes plantedAtTheWindow(const uint8_t *data, size_t size)
{
    std::mt19937 filler(data[0]);
    Bytes input;
    for (size_t next = 1; next < size && input.size() < longestInput;) {
        const uint8_t step = data[next++];
        const size_t count = 1 + (step >> 3); // 1 to 32
        const uint32_t kind = step & 7;
        if (kind < 5) {
            const size_t back = 8190 + kind;
            while (input.size() < back)
                input.push_back(static_cast<uint8_t>(filler()));
            for (size_t i = 0; i < 8 * count; ++i)
                input.push_back(input[input.size() - back]);
        } else if (kind == 5) {
            input.resize(input.size() + 8 * count, next < size ? data[next++] : 0);
        } else {
            for (size_t i = 0; i < count && next < size; ++i)
                input.push_back(data[next++]);
        }
    }
    return input;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size != 0) {
        const Bytes input = plantedAtTheWindow(data, size);
        if (!input.empty())
            checkRoundTrip(input);
    }
    return 0;
}
