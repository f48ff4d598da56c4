#pragma once

#include "descriptorform.h"
#include "input.h"
#include "messages.h"
#include "output.h"
#include "sampledex.h"
#include "textoutput.h"

#include <optional>
#include <string>

// A descriptor loaded from a file or stream and saved to an Output. Each
// tells the user on stderr what went wrong before it returns.

// Reads a descriptor in the form given, or when none is given in the form its
// bytes show (descriptorform.h). Gives the form read, or nothing after a
// failure.
std::optional<Form> loadDescriptor(sampledex &model, const std::string &path, std::optional<Form> form);
// Writes the descriptor in the form given, or by the name when none is.
bool saveDescriptor(sampledex &model, Output &output, std::optional<Form> form);
