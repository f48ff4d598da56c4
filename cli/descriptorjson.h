#pragma once

#include "sampledex.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <stdexcept>

// A descriptor as a JSON document:
//
//   { "description": "Default Sampledex",
//     "entries": [ { "fileName": "ancient.pac",
//                    "samples": [ { "sampleID": 459, "category": 3, "subID": 0, "loop": 0,
//                                   "startLoop": 0, "endLoop": 0 } ] } ] }
//
// Every field is required and no other is allowed. Texts are the stored bytes,
// which must be UTF-8. A sample's offset is not part of it: a descriptor file
// never gives it back, and a written one holds 0.
namespace descriptorjson {

using Json = nlohmann::ordered_json;

// A document that does not describe a descriptor, or a descriptor that JSON
// cannot hold. The text names the place, as "entries[2].samples[0].loop: ...".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Json toJson(const sampledex &model);

// Fills `model` (whose content it replaces) from the text of a document, which
// is checked whole first: on an error `model` is left as it was.
void fromText(std::span<const uint8_t> text, sampledex &model);

} // namespace descriptorjson
