#pragma once

#include "fileio.h"
#include "input.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

// -f/--force: binary data may go to a terminal for the rest of the run.
void forceBinaryOutput();

// Where a command's result goes, settled before the work starts, so that a
// missing folder or a terminal is found at once: standard output for "-"; a
// pipe, a named pipe or a character device at the path (/dev/stdout, >(...),
// /dev/null), written straight through as standard output is, since there is
// nothing to replace; otherwise the file at the path, replaced only once the
// new bytes are completely on disk (the save checks the path again). Binary
// data is not written to a terminal unless forced; `MaybeText` output is let
// through when what is written turns out to be text.
//
// An existing file at the path is an edit from open to replace: the Output
// holds the file's fileio::EditLock for as long as it lives. A command that
// reads the file it replaces (convert, build or prs to its own input, a
// merge into one of its inputs) opens its Output before it reads, so an
// edit by another program (an import) ends before that read or begins after
// the replace, and neither is lost.
class Output {
public:
    enum class Content { Binary, MaybeText };

    // Nothing when the output cannot be used, which it has reported.
    static std::optional<Output> open(const std::string &path, Content content = Content::Binary);

    // The bytes, as they go to the output, without a message.
    FileResult write(std::span<const uint8_t> bytes);
    // "standard output" or the path, for messages.
    std::string name() const;
    const std::string &path() const { return path_; }
    // A terminal, which takes text only unless forced.
    bool textOnly() const { return textOnly_; }

private:
    Output(std::string path, std::FILE *stream);

    std::string path_;
    std::FILE *stream_;                             // null for a file replaced whole
    std::unique_ptr<std::FILE, FileCloser> opened_; // a stream opened at the path
    std::unique_ptr<fileio::EditLock> lock_;        // held on a file replaced whole
    bool textOnly_;
};

// Writes the bytes and says why when they could not be written.
bool writeOutput(Output &output, std::span<const uint8_t> bytes);
