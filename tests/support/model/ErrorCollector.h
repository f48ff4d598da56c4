#pragma once

#include "errorreport.h"

#include <string>
#include <vector>

// Collects the messages the model reports while it lives, instead of letting
// them reach stderr or a message box.
class ErrorCollector {
public:
    std::vector<std::string> messages;

private:
    ScopedErrorReporter scope_{[this](const std::string &text) { messages.push_back(text); }};
};
