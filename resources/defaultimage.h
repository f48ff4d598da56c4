#pragma once

#include <cstdint>
#include <span>

// The built-in default descriptor: a plain descriptor image (default.bin) carried inside the program, for
// Generate Default. The bytes live as long as the program and are never changed.
std::span<const uint8_t> defaultSampledexImage();
