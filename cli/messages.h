#pragma once

#include <string>

// The tool's messages on stderr, all in one form: "sampledex: PATH: what
// failed: reason" (for the command line, the command or option stands in
// place of the path). A path is shown as `info` shows names, its control
// characters and bytes that are not UTF-8 escaped, so that no file name can
// drive the terminal.

// Writes "sampledex: " and the text to stderr, after what is pending on
// stdout.
void printError(const std::string &text);
// "sampledex: NAME: problem", the name escaped.
void printFailure(const std::string &name, const std::string &problem);

// A path of "-" names standard input or standard output.
bool namesStandardStream(const std::string &path);
// The name of an input or an output in messages: "standard input" or
// "standard output" for "-", otherwise the path.
std::string inputName(const std::string &path);
std::string outputName(const std::string &path);

// The system's text for an error number.
std::string reasonOf(int error);
// The system's text for errno.
std::string systemReason();
