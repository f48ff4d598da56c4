#pragma once

#include <CLI/CLI.hpp>

#include <memory>

namespace usage {

// The help's layout: each option with the name of its value, arguments
// under "Arguments", commands as "COMMAND".
std::shared_ptr<CLI::Formatter> helpFormatter();

} // namespace usage
