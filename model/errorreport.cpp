/*
 * Keeps the current error callback in one static slot, which installing, scoped restoring and
 * reporting all reach through currentReporter.
 */
#include "errorreport.h"

#include <exception>
#include <iostream>
#include <utility>

namespace {

ErrorReporter &currentReporter()
{
    // Built on first use, so it is ready even during static initialization; empty means stderr.
    static ErrorReporter reporter;
    return reporter;
}

} // namespace

std::string errorText(const std::exception &error)
{
    std::string text = error.what();
    return text.empty() ? "Unknown exception" : text;
}

ErrorReporter setErrorReporter(ErrorReporter reporter)
{
    return std::exchange(currentReporter(), std::move(reporter));
}

ScopedErrorReporter::ScopedErrorReporter(ErrorReporter reporter)
    : previous_(setErrorReporter(std::move(reporter)))
{
}

ScopedErrorReporter::~ScopedErrorReporter()
{
    // Scopes must end in reverse order, or an outdated reporter is reinstated.
    setErrorReporter(std::move(previous_));
}

void reportError(const std::string &text)
{
    if (const auto &reporter = currentReporter())
        reporter(text);
    else
        std::cerr << text << '\n';
}
