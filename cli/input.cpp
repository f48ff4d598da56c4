#include "input.h"

#include "messages.h"
#include "progress.h"
#include "system.h"
#include "terminal.h"

#include <cerrno>

void FileCloser::operator()(std::FILE *file) const
{
    if (file != stdin && file != stdout)
        std::fclose(file);
}

InputFile openInput(const std::string &path)
{
    if (namesStandardStream(path))
        return InputFile(stdin);
    InputFile file(openFile(path, "rb"));
    // A folder has no bytes to read.
    if (!file)
        printFailure(inputName(path), (errno == EISDIR ? "cannot read: " : "cannot open: ") + systemReason());
    return file;
}

bool readsTerminal(const std::string &path)
{
    return namesStandardStream(path) && terminal::isTerminal(stdin);
}

std::string readProblem(const FileResult &read)
{
    return read.failure == FileFailure::OutOfMemory ? "cannot read: cannot hold it in memory"
                                                    : read.message();
}

std::optional<std::vector<uint8_t>>
readInputChecked(const std::string &path, std::size_t headLength, const fileio::HeadCheck &check,
                 const std::function<std::string(const FileResult &)> &problem,
                 const fileio::ReadLimit &limit)
{
    const InputFile file = openInput(path);
    if (!file)
        return std::nullopt;
    // A pipe may be slow to give its bytes.
    const Progress progress("reading " + inputName(path), !readsTerminal(path),
                            Progress::CountedRead{fileio::plainBytesLeft(file.get())});
    std::vector<uint8_t> bytes;
    const FileResult read = fileio::readStream(file.get(), bytes, headLength, check, limit);
    if (read)
        return bytes;
    printFailure(inputName(path), problem(read));
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> readInput(const std::string &path, const fileio::ReadLimit &limit)
{
    return readInputChecked(path, 0, {}, readProblem, limit);
}
