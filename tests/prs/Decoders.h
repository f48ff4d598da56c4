#pragma once

// The decoder harness with a failed promise recorded as a test failure.

#include "DecoderHarness.h"

#include <gtest/gtest.h>

inline void expectHolds(bool holds, const char *condition, const char *file, int line)
{
    if (!holds)
        ADD_FAILURE_AT(file, line) << condition;
}

// Every entry point gives `expected` (for a failure: its code, no bytes).
inline void expectEveryDecoderGives(const Bytes &stream, const Decoded &expected)
{
    EXPECT_EQ(decodeEverywhere(stream, expectHolds), expected);
}
