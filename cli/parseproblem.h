#pragma once

#include "usage.h"

#include <CLI/CLI.hpp>

namespace usage {

// What the parser found (a missing or unexpected argument, two options that
// exclude each other, a value refused), and where.
Problem parseProblem(const CLI::App &app, const CLI::ParseError &error);

} // namespace usage
