#pragma once

#include "usage.h"

#include <CLI/CLI.hpp>

#include <optional>

namespace usage {

// Walks the words as the parser will: the first word that names no command
// or option, a flag given a value, or an option without its value; nothing
// when every word is known.
std::optional<Problem> wordProblem(CLI::App &app, int argc, char **argv);

} // namespace usage
