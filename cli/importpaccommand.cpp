#include "commands.h"

#include "descriptortext.h"
#include "fileio.h"
#include "pacimport.h"
#include "progress.h"

#include <algorithm>
#include <filesystem>

namespace {

// The archive's file name as its entry stores it, in the encoding; nothing
// when the encoding cannot hold it, which it has reported.
std::optional<std::string> storedName(const std::string &path, const TextEncoding &encoding)
{
    const std::u8string fileName =
        std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
    TextEncoding::Encoded name = encoding.encode(std::string(fileName.begin(), fileName.end()));
    if (!name.notHeld.empty()) {
        printFailure(path, "cannot import: " + encoding.name() + " cannot hold \"" +
                               descriptortext::printable(name.notHeld) + "\" of its name");
        return std::nullopt;
    }
    return std::move(name.bytes);
}

// Imports one archive, a new entry going to `position`, which then moves past
// it. Gives the line that says what became of it, or nothing after a failure,
// which it has reported.
std::optional<std::string> importArchive(sampledex &model, const std::string &path, uint32_t &position,
                                         const TextEncoding &encoding)
{
    const std::optional<std::string> stored = storedName(path, encoding);
    if (!stored)
        return std::nullopt;
    const std::string &name = *stored;
    position = std::min(position, static_cast<uint32_t>(model.getPacCount()));
    bool added = false;
    if (const FileResult imported = pacimport::import(model, path.c_str(), name.c_str(), position, added);
        !imported) {
        // The model says only that it could not load the archive; the system
        // tells why, as for any file the tool cannot open.
        if (imported.failure != FileFailure::CannotOpen || openInput(path))
            printFailure(path, "cannot import: " + imported.reason);
        return std::nullopt;
    }
    const uint32_t entry = added ? position++ : static_cast<uint32_t>(model.findPac(name.c_str()));
    const sampleDescription &imported = model.entries()[entry];
    return descriptortext::printable(descriptortext::shownText(imported.fileName, encoding)) +
           (added ? ": added at " : ": updated at ") + std::to_string(entry) + ", " +
           descriptortext::sampleCount(imported.details.size()) + "\n";
}

} // namespace

// What was added or updated is told only once it is saved.
ExitCode runImportPac(const ImportPacOptions &options)
{
    // Another import into the same descriptor waits from our load to our save,
    // and then loads what we saved, so that neither edit is lost.
    const fileio::EditLock lock(options.descriptor.c_str());
    sampledex model;
    const std::optional<Form> read = loadDescriptor(model, options.descriptor, options.from);
    if (!read)
        return exitFailure;
    uint32_t position = options.at;
    std::string report;
    for (const std::string &archive : options.archives) {
        const std::optional<std::string> line = importArchive(model, archive, position, options.encoding);
        if (!line) {
            printFailure(options.descriptor, "left as it was");
            return exitFailure;
        }
        report += *line;
    }
    std::optional<Output> output = Output::open(options.descriptor);
    if (!output || !saveDescriptor(model, *output, options.to.value_or(*read)))
        return exitFailure;
    TextOutput out;
    if (!Progress::silenced())
        out.write(report);
    return out.finish() ? exitSuccess : exitFailure;
}
