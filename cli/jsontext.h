#pragma once

#include "descriptortext.h"
#include "textencoding.h"

#include <nlohmann/json.hpp>

#include <string_view>

// A stored name or description as a value of a JSON report: the text it is
// in the encoding, or {"bytes": "<hex>"} when it is none, as dump writes it.
inline nlohmann::ordered_json jsonText(std::string_view stored, const TextEncoding &encoding)
{
    if (const std::optional<std::string> text = encoding.decode(stored))
        return *text;
    return {{"bytes", descriptortext::hexOf(stored)}};
}
