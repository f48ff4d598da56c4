/*
 * Chooses a descriptor's form from its file name, and words a load failure by trial-decoding only
 * the first few bytes.
 */
#include "descriptorform.h"

#include "descriptorfile.h"
#include "descriptorimage.h"
#include "prsbuffer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

Form formByName(const std::string &path)
{
    constexpr std::string_view extension = ".prs";
    // The size test must come first, or the subtraction would step before the path's start;
    // "A.PRS" matches because only the path's side is lowered.
    const bool named =
        path.size() >= extension.size() &&
        std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return named ? Form::Compressed : Form::Plain;
}

bool beginsAsDescriptorStream(std::span<const uint8_t> bytes)
{
    uint8_t head[descriptorimage::magicSize] = {};
    const int32_t decoded = prs_decompress_buf2(bytes.data(), head, prs::codecLength(bytes), sizeof head);
    // Running out of room is expected here, as the buffer holds just the magic; any other result
    // than that or an exact fit fails.
    return (decoded == PRS_NO_SPACE || decoded == int32_t(sizeof head)) && descriptorfile::isPlain(head);
}

std::string noStreamProblem(std::span<const uint8_t> head, bool formGiven)
{
    if (beginsAsDescriptorStream(head))
        return "PRS stream cut short";
    return formGiven ? "not PRS-compressed data" : "neither a plain nor a PRS-compressed descriptor";
}
