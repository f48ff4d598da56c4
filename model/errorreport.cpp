#include "errorreport.h"

#include <exception>
#include <iostream>
#include <utility>

namespace {

std::function<void(const std::string &)> &currentReporter()
{
    static std::function<void(const std::string &)> reporter;
    return reporter;
}

std::string textOf(const std::exception &error)
{
    std::string text = error.what();
    return text.empty() ? "Unknown exception" : text;
}

} // namespace

void setErrorReporter(std::function<void(const std::string &text)> reporter)
{
    currentReporter() = std::move(reporter);
}

void reportError(const std::string &text)
{
    if (const auto &reporter = currentReporter())
        reporter(text);
    else
        std::cerr << text << '\n';
}

bool runReportingErrors(const std::string &prefix, const std::function<void()> &operation)
{
    try {
        operation();
        return true;
    } catch (const std::exception &error) {
        reportError(prefix + textOf(error));
    } catch (...) {
        reportError(prefix + "Unknown exception");
    }
    return false;
}
