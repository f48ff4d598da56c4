#include "descriptorfiles.h"

#include "descriptorimage.h"
#include "descriptortext.h"
#include "fileio.h"
#include "progress.h"
#include "prsbuffer.h"
#include "system.h"
#include "terminal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

constexpr std::string_view standardStream = "-";

bool isStandard(const std::string &path)
{
    return path == standardStream;
}

std::string reasonOf(int error)
{
    return std::strerror(error);
}

std::string systemReason()
{
    return reasonOf(errno);
}

// Text for standard output goes out in blocks of this size.
constexpr std::size_t block = 1 << 16;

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

// A plain descriptor begins with "SDEX".
bool isPlainImage(std::span<const uint8_t> bytes)
{
    return bytes.size() >= descriptorimage::magicSize &&
           descriptorimage::mayBeImage(bytes.first(descriptorimage::magicSize));
}

// A compressed descriptor's stream decodes to "SDEX" first.
bool beginsAsDescriptorStream(std::span<const uint8_t> bytes)
{
    uint8_t head[descriptorimage::magicSize] = {};
    const int32_t decoded = prs_decompress_buf2(bytes.data(), head, prs::codecLength(bytes), sizeof head);
    return (decoded == PRS_NO_SPACE || decoded == int32_t(sizeof head)) && isPlainImage(head);
}

// Why bytes that hold no whole PRS stream could not be read: a descriptor's
// stream that does not decode to its end was cut short; other bytes whose
// form was left to their content are no descriptor in either form.
std::string noStreamProblem(std::span<const uint8_t> bytes, bool formGiven, const FileResult &loaded)
{
    if (beginsAsDescriptorStream(bytes))
        return "PRS stream cut short";
    return formGiven ? loaded.message() : "not a descriptor (neither plain nor PRS-compressed)";
}

// How a failed read is told: memory that runs out while reading is a
// failure to read.
std::string readProblem(const FileResult &read)
{
    return read.failure == FileFailure::OutOfMemory ? "cannot read: cannot hold it in memory"
                                                    : read.message();
}

// The input's bytes, the first `headLength` shown to `check` before the rest
// is read (see fileio::readStream); nothing after a failure, which is
// reported in the words `problem` gives for it.
std::optional<std::vector<uint8_t>>
readInputChecked(const std::string &path, std::size_t headLength, const fileio::HeadCheck &check,
                 const std::function<std::string(const FileResult &)> &problem)
{
    const InputFile file = openInput(path);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    const FileResult read = fileio::readStream(file.get(), bytes, headLength, check);
    if (read)
        return bytes;
    printFailure(inputName(path), problem(read));
    return std::nullopt;
}

} // namespace

void printError(const std::string &text)
{
    std::fflush(stdout);
    Progress::printLine("sampledex: " + text);
}

void printFailure(const std::string &path, const std::string &problem)
{
    printError(path + ": " + problem);
}

std::string inputName(const std::string &path)
{
    return isStandard(path) ? "standard input" : path;
}

std::string outputName(const std::string &path)
{
    return isStandard(path) ? "standard output" : path;
}

Form formByName(const std::string &path)
{
    constexpr std::string_view extension = ".prs";
    const bool named =
        path.size() >= extension.size() &&
        std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return named ? Form::Compressed : Form::Plain;
}

void FileCloser::operator()(std::FILE *file) const
{
    if (file != stdin && file != stdout)
        std::fclose(file);
}

InputFile openInput(const std::string &path)
{
    if (isStandard(path))
        return InputFile(stdin);
    InputFile file(openFile(path, "rb"));
    // A folder has no bytes to read.
    if (!file)
        printFailure(inputName(path), (errno == EISDIR ? "cannot read: " : "cannot open: ") + systemReason());
    return file;
}

std::optional<std::vector<uint8_t>> readInput(const std::string &path)
{
    return readInputChecked(path, 0, {}, readProblem);
}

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
    if (isStandard(path)) {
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

std::optional<Form> loadDescriptor(sampledex &model, const std::string &path, std::optional<Form> form)
{
    const Progress progress("reading " + inputName(path)); // a pipe may be slow to give its bytes
    // The form is decided, and checked, from the first bytes, before the rest
    // is read: a file that cannot be a descriptor is never read whole.
    Form read = Form::Plain;
    std::vector<uint8_t> head;
    const auto checkHead = [&](std::span<const uint8_t> first) {
        head.assign(first.begin(), first.end());
        read = form.value_or(isPlainImage(first) ? Form::Plain : Form::Compressed);
        return sampledex::checkFileHead(first, read == Form::Compressed);
    };
    // Bytes that hold no PRS stream are worded from the first ones.
    const auto worded = [&](const FileResult &failed, const std::string &otherwise) {
        return failed.failure == FileFailure::NotCompressed ? noStreamProblem(head, form.has_value(), failed)
                                                            : otherwise;
    };
    const std::optional<std::vector<uint8_t>> file =
        readInputChecked(path, sampledex::fileHead, checkHead,
                         [&](const FileResult &failed) { return worded(failed, readProblem(failed)); });
    if (!file)
        return std::nullopt;
    const FileResult loaded = model.readImage(*file, read == Form::Compressed);
    if (loaded)
        return read;
    printFailure(inputName(path), worded(loaded, loaded.message()));
    return std::nullopt;
}

bool saveDescriptor(sampledex &model, Output &output, std::optional<Form> form)
{
    const bool compressed = form.value_or(formByName(output.path())) == Form::Compressed;
    const Progress progress((compressed ? "compressing " : "writing ") + output.name());
    const FileResult saved = model.writeImage(
        [&output](std::span<const uint8_t> bytes) { return output.write(bytes); }, compressed);
    if (!saved)
        printFailure(output.name(), saved.message());
    return bool(saved);
}

void TextOutput::write(std::string_view text)
{
    pending_ += text;
    if (pending_.size() >= block)
        flush();
}

bool TextOutput::finish()
{
    flush();
    if (!failed_ && std::fflush(stdout) == 0)
        return true;
    printFailure("standard output", "cannot write: " + systemReason());
    return false;
}

void TextOutput::flush()
{
    if (!failed_ && std::fwrite(pending_.data(), 1, pending_.size(), stdout) != pending_.size())
        failed_ = true;
    pending_.clear();
}
