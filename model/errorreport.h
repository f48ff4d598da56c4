#pragma once

#include <functional>
#include <string>

// The one way the descriptor shows an error to the user. The reporter is
// process-wide; the default one writes the text and a newline to stderr.
// Passing an empty function restores the default.
void setErrorReporter(std::function<void(const std::string &text)> reporter);

// Shows one whole message, such as "Error loading file: Invalid file format".
void reportError(const std::string &text);

// Runs `operation`; when it throws, reports `prefix` followed by the error's
// text ("Unknown exception" when there is none) and returns false.
bool runReportingErrors(const std::string &prefix, const std::function<void()> &operation);
