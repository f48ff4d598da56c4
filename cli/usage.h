#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

// The command line's mistakes told in the tool's words, "sampledex: WHERE:
// what failed: reason", and its help without the parser's jargon. The
// parser would take an unknown option for a missing or an unexpected
// argument, and its own texts ("At Most 1 required but received 2") speak
// of itself; so the words are checked before it runs, and what it still
// finds is told from the state it leaves, not from its texts.
namespace usage {

// A mistake found, and the command whose help tells more ("sampledex info").
struct Problem {
    std::string text;
    std::string helpPath;
};

// The first word that names no command or option, a flag given a value, or
// an option without its value; nothing when every word is known.
std::optional<Problem> wordProblem(CLI::App &app, int argc, char **argv);

// What the parser found (a missing or unexpected argument, two options that
// exclude each other, a value refused), and where.
Problem parseProblem(const CLI::App &app, const CLI::ParseError &error);

// A value in a message, quoted, with nothing in it that could drive a
// terminal.
std::string quotedValue(const std::string &value);

// The help's layout: each option with the name of its value, arguments
// under "Arguments", commands as "COMMAND".
std::shared_ptr<CLI::Formatter> helpFormatter();

} // namespace usage
