#pragma once

// A fuzz target's promises: a broken one names its file, line and condition
// on stderr and aborts, so that the fuzzer keeps the input and says what broke.

#include <cstdio>
#include <cstdlib>

inline void fuzzCheck(bool holds, const char *condition, const char *file, int line)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, condition);
    std::abort();
}

#define FUZZ_REQUIRE(condition) fuzzCheck((condition), #condition, __FILE__, __LINE__)
