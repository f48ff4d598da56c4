#include "output.h"

#include "descriptortext.h"
#include "messages.h"
#include "system.h"
#include "terminal.h"

#include <cerrno>
#include <filesystem>

namespace {

bool binaryForced = false;

constexpr const char *terminalRefusal =
    "is a terminal: binary data is not written there (redirect it, name a file or use -f)";

// A file replaced whole: its folder must be there for the new file, and an
// old file must be the user's to replace.
bool replaceable(const std::string &path, OutputPlace place)
{
    const int error = place == OutputPlace::PlainFile
                          ? replacementErrorOf(path)
                          : creationErrorIn(std::filesystem::path(path).parent_path().string());
    if (error != 0)
        printFailure(path, "cannot create: " + reasonOf(error));
    return error == 0;
}

std::FILE *openedStream(const std::string &path)
{
    std::FILE *stream = openStream(path);
    if (!stream)
        printFailure(path, "cannot open: " + systemReason());
    return stream;
}

// A save into a folder, a socket or a block device cannot be made.
void reportUnusable(const std::string &path, OutputPlace place)
{
    const std::string reason = place == OutputPlace::Folder ? reasonOf(EISDIR)
                               : errno != 0                 ? systemReason()
                                                            : "neither a file, a pipe nor a character device";
    printFailure(path, "cannot create: " + reason);
}

} // namespace

void forceBinaryOutput()
{
    binaryForced = true;
}

Output::Output(std::string path, std::FILE *stream)
    : path_(std::move(path)), stream_(stream), opened_(stream == stdout ? nullptr : stream),
      textOnly_(stream && !binaryForced && terminal::isTerminal(stream))
{
}

std::optional<Output> Output::open(const std::string &path, Content content)
{
    std::FILE *stream = nullptr;
    if (namesStandardStream(path)) {
        stream = stdout;
    } else if (const OutputPlace place = outputPlaceAt(path); place == OutputPlace::Stream) {
        if (!(stream = openedStream(path)))
            return std::nullopt;
    } else if (place != OutputPlace::Nothing && place != OutputPlace::PlainFile) {
        reportUnusable(path, place);
        return std::nullopt;
    } else if (!replaceable(path, place)) {
        return std::nullopt;
    }
    Output output(path, stream);
    if (output.textOnly_ && content == Content::Binary) {
        printFailure(output.name(), terminalRefusal);
        return std::nullopt;
    }
    if (!stream) // a file that is not there yet has nothing to lock
        output.lock_ = std::make_unique<fileio::EditLock>(path.c_str());
    return output;
}

// main has put the standard streams in binary mode already.
FileResult Output::write(std::span<const uint8_t> bytes)
{
    if (!stream_)
        return fileio::writeFileAtomically(path_.c_str(), bytes);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size() && std::fflush(stream_) == 0)
        return {};
    return {FileFailure::CannotWrite, systemReason()};
}

std::string Output::name() const
{
    return outputName(path_);
}

bool writeOutput(Output &output, std::span<const uint8_t> bytes)
{
    if (output.textOnly() &&
        !descriptortext::isPlainText({reinterpret_cast<const char *>(bytes.data()), bytes.size()})) {
        printFailure(output.name(), terminalRefusal);
        return false;
    }
    const FileResult written = output.write(bytes);
    if (!written)
        printFailure(output.name(), written.message());
    return bool(written);
}
