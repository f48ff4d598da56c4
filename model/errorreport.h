#pragma once

#include <exception>
#include <functional>
#include <string>

// The one way the descriptor shows an error to the user. The reporter is
// process-wide; the default one writes the text and a newline to stderr.
using ErrorReporter = std::function<void(const std::string &text)>;

// Installs `reporter` and returns the one it replaces. Passing an empty
// function restores the default.
ErrorReporter setErrorReporter(ErrorReporter reporter);

// Installs a reporter while it lives, then puts back the one it replaced, so
// that scopes can nest.
class ScopedErrorReporter {
public:
    explicit ScopedErrorReporter(ErrorReporter reporter);
    ~ScopedErrorReporter();
    ScopedErrorReporter(const ScopedErrorReporter &) = delete;
    ScopedErrorReporter &operator=(const ScopedErrorReporter &) = delete;

private:
    ErrorReporter previous_;
};

// Shows one whole message, such as "Error loading file: Invalid file format".
void reportError(const std::string &text);

// The error's text, or "Unknown exception" when it has none.
std::string errorText(const std::exception &error);
