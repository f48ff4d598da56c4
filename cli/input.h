#pragma once

#include "fileio.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The files and streams the commands read: standard input for "-". Anything
// that can be opened is read to its end, so a pipe, a named pipe or a
// process substitution works as a file does. What fails has been told on
// stderr (messages.h) before a function returns.

// Closes what it holds unless that is standard input or output.
struct FileCloser {
    void operator()(std::FILE *file) const;
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// The input opened for reading bytes: standard input for "-".
InputFile openInput(const std::string &path);

// Whether the input is a terminal the user types into.
bool readsTerminal(const std::string &path);

// Everything the input holds, as long as it is within `limit` (a
// descriptor's by default).
std::optional<std::vector<uint8_t>> readInput(const std::string &path, const fileio::ReadLimit &limit = {});

// How a failed read is told: memory that runs out while reading is a
// failure to read.
std::string readProblem(const FileResult &read);

// The input's bytes, the first `headLength` shown to `check` before the rest
// is read, at most `limit` of them (see fileio::readStream); nothing after a
// failure, which is reported in the words `problem` gives for it.
std::optional<std::vector<uint8_t>>
readInputChecked(const std::string &path, std::size_t headLength, const fileio::HeadCheck &check,
                 const std::function<std::string(const FileResult &)> &problem,
                 const fileio::ReadLimit &limit = {});
