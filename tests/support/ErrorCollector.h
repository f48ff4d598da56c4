#pragma once

#include "errorreport.h"

#include <string>
#include <vector>

// Collects the messages the model reports while it lives, instead of letting
// them reach stderr or a message box.
class ErrorCollector {
public:
    ErrorCollector()
    {
        setErrorReporter([this](const std::string &text) { messages.push_back(text); });
    }
    ~ErrorCollector() { setErrorReporter(nullptr); }
    ErrorCollector(const ErrorCollector &) = delete;
    ErrorCollector &operator=(const ErrorCollector &) = delete;

    std::vector<std::string> messages;
};
