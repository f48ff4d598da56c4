#pragma once

#include "fileio.h"
#include "sampledex.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The files and streams the commands read and write. A path of "-" names
// standard input or standard output. Anything that can be opened is read to
// its end, so a pipe, a named pipe or a process substitution works as a file
// does. Every function that can fail has told the user on stderr what went
// wrong before it returns, as "sampledex: PATH: what failed: reason".

// Writes "sampledex: " and the text to stderr.
void printError(const std::string &text);
// "sampledex: NAME: problem".
void printFailure(const std::string &name, const std::string &problem);
// The name of an input or an output in messages: "standard input" or
// "standard output" for "-", otherwise the path.
std::string inputName(const std::string &path);
std::string outputName(const std::string &path);

// The two forms of a descriptor file: the plain image, or the image as one
// PRS stream.
enum class Form { Plain, Compressed };

// The form of a descriptor written to `path` when no option says: a name
// ending in ".prs" in any case means compressed; standard output gets the
// plain form.
Form formByName(const std::string &path);

// Closes what it holds unless that is standard input or output.
struct FileCloser {
    void operator()(std::FILE *file) const;
};
using InputFile = std::unique_ptr<std::FILE, FileCloser>;

// The input opened for reading bytes: standard input for "-".
InputFile openInput(const std::string &path);
// Everything the input holds.
std::optional<std::vector<uint8_t>> readInput(const std::string &path);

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

// Reads a descriptor in the form given, or when none is given in the form its
// bytes show: a plain descriptor begins with "SDEX", anything else is taken as
// PRS-compressed. Gives the form read, or nothing after a failure.
std::optional<Form> loadDescriptor(sampledex &model, const std::string &path, std::optional<Form> form);
// Writes the descriptor in the form given, or by the name when none is.
bool saveDescriptor(sampledex &model, Output &output, std::optional<Form> form);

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
