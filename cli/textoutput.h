#pragma once

#include <string>
#include <string_view>

// Text for standard output, written in pieces as it is made; `finish` tells
// whether all of it could be written, and says so when it could not.
class TextOutput {
public:
    TextOutput() = default;
    TextOutput(const TextOutput &) = delete;
    TextOutput &operator=(const TextOutput &) = delete;

    void write(std::string_view text);
    // Hands what is pending to standard output, so that it stands before a
    // message that follows.
    void flush();
    bool finish();

private:
    std::string pending_;
    bool failed_ = false;
};
