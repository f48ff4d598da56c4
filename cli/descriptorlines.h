#pragma once

#include "descriptorfiles.h"
#include "sampledex.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A descriptor as lines for line-based tools (git diff, git log -p, git
// blame): the description, then per entry one line for its name and one per
// sample, without positions, so that inserting one sample adds one line:
//
//   description "Default Sampledex"
//   entry "ancient.pac"
//     sampleID=459 category=3 subID=0 loop=0 startLoop=0 endLoop=0
//
// Texts are quoted with \" and \\, and any control character or byte that is
// not UTF-8 as \xHH, so every descriptor the format allows has a text form.
namespace descriptorlines {

// A sample's shown fields, named as the JSON form names them.
struct SampleField {
    const char *name;
    uint32_t (*value)(const sampleDetails &);
};
extern const std::array<SampleField, 6> sampleFields;

// "sampleID=459 category=3 subID=0 loop=0 startLoop=0 endLoop=0".
std::string sampleText(const sampleDetails &sample);

// The text in double quotes, escaped as above.
std::string quoted(std::string_view text);

void write(const sampledex &model, TextOutput &out);

} // namespace descriptorlines
