#pragma once

#include <string>

// The command line's mistakes told in the tool's words, "sampledex: WHERE:
// what failed: reason", and its help without the parser's jargon. The
// parser would take an unknown option for a missing or an unexpected
// argument, and its own texts ("At Most 1 required but received 2") speak
// of itself; so the words are checked before it runs (commandwords.h), and
// what it still finds is told from the state it leaves, not from its texts
// (parseproblem.h). helpformat.h lays out the help.
namespace usage {

// A mistake found, and the command whose help tells more ("sampledex info").
struct Problem {
    std::string text;
    std::string helpPath;
};

// A value in a message, quoted, with nothing in it that could drive a
// terminal.
std::string quotedValue(const std::string &value);

} // namespace usage
