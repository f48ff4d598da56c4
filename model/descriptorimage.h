#pragma once

#include "sampledex.h"

#include <cstdint>
#include <span>
#include <vector>

// The descriptor image: the byte layout of a plain descriptor file.
//
//   0   "SDEX"                    4   N, the number of PAC records
//   8   description, 40 bytes     48  N record offsets
//   then PAC records, each: S, a 32-byte name, S sample entries of 20 bytes.
//
// All numbers are unsigned 32-bit little-endian.

namespace descriptorimage {

constexpr uint32_t headerSize = 48;
constexpr uint32_t descriptionField = 40;
constexpr uint32_t nameField = 32;
constexpr uint32_t recordHeaderSize = 4 + nameField;
constexpr uint32_t sampleEntrySize = 20;
constexpr uint32_t magicSize = 4;

// The most memory the entries read from an image of this size may take:
// twice its size and 1 MiB. Records may be shared by several table slots, as
// the format allows, but a load that would make more than this fails, so a
// small image (or a small PRS stream of a large one) never makes a huge
// model. An image whose records are not shared needs at most 1.4 times its
// size (a record of no samples: 40 bytes of the image, 56 of the model).
constexpr uint64_t modelSizeFactor = 2;
uint64_t largestModel(uint64_t imageSize);

// False when the image's first bytes (all of them when it is shorter than the
// magic) already show it is not a descriptor image.
bool mayBeImage(std::span<const uint8_t> head);

// Appends the image's description and entries to `model` (which the caller has
// cleared). Throws std::runtime_error with "Invalid file format", "Unexpected
// end of file" or, beyond largestModel, "Records shared too often: ..."; entries
// read completely before the failure stay.
// Returns the end of the last record in table order (48 without records).
uint32_t read(std::span<const uint8_t> image, sampledex &model);

// The image of `model`, laid out as the writer always lays it out: records
// back to back from the first multiple of 32 after the offset table, then 4 to
// 16 zero bytes up to a multiple of 16. Throws when it would not fit 32 bits.
std::vector<uint8_t> write(const sampledex &model);

} // namespace descriptorimage
