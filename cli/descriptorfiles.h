#pragma once

#include "errorreport.h"
#include "sampledex.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The files and streams the commands read and write. Every function that can
// fail has told the user on stderr what went wrong before it returns: the
// model's own message where the model gives one, otherwise one of the tool's.

// While it lives, the model's messages go to stderr as they always do, and
// `reported` tells whether one came: a save returns nothing, and a load or an
// import returns 0 both with and without a message.
class ErrorWatch {
public:
    ErrorWatch();
    ~ErrorWatch();
    ErrorWatch(const ErrorWatch &) = delete;
    ErrorWatch &operator=(const ErrorWatch &) = delete;

    bool reported = false;
};

// Writes "sampledex: " and the text to stderr.
void printError(const std::string &text);

// Writes the text to stdout; false when it could not be written.
bool printOutput(std::string_view text);

bool loadDescriptor(sampledex &model, const std::string &path, bool compressed);
bool saveDescriptor(sampledex &model, const std::string &path, bool compressed);

std::optional<std::vector<uint8_t>> readFile(const std::string &path);
// Replaces the file only once the new bytes are completely on disk.
bool writeFile(const std::string &path, std::span<const uint8_t> bytes);
