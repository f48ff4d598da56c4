#include "commands.h"

#include "descriptorfiles.h"
#include "descriptortext.h"
#include "fileio.h"

#include <algorithm>
#include <filesystem>

namespace {

// Imports one archive, a new entry going to `position`, which then moves past
// it, and says what became of it. False after a failure, which the model has
// reported.
bool importArchive(sampledex &model, const std::string &path, uint32_t &position)
{
    const std::string name = std::filesystem::path(path).filename().string();
    position = std::min(position, static_cast<uint32_t>(model.getPacCount()));
    const ErrorWatch watch;
    const bool added = model.importSampledex(path.c_str(), name.c_str(), position) == 1;
    if (watch.reported)
        return false;
    const uint32_t entry = added ? position++ : static_cast<uint32_t>(model.findPac(name.c_str()));
    const sampleDescription &stored = model.entries()[entry];
    return printOutput(std::string(stored.fileName) + (added ? ": added at " : ": updated at ") +
                       std::to_string(entry) + ", " + descriptortext::sampleCount(stored.details.size()) +
                       "\n");
}

} // namespace

ExitCode runImportPac(const ImportPacOptions &options)
{
    // Another import into the same descriptor waits from our load to our save,
    // and then loads what we saved, so that neither edit is lost.
    const fileio::EditLock lock(options.descriptor.file.c_str());
    sampledex model;
    if (!loadDescriptor(model, options.descriptor.file, options.descriptor.compressed))
        return exitFailure;
    uint32_t position = options.at;
    for (const std::string &archive : options.archives)
        if (!importArchive(model, archive, position)) {
            printError(options.descriptor.file + ": left as it was");
            return exitFailure;
        }
    return saveDescriptor(model, options.descriptor.file, options.descriptor.compressed) ? exitSuccess
                                                                                         : exitFailure;
}
