#include "commands.h"

#include "descriptortext.h"

namespace {

// One file's summary; with several, each under a line naming it and its
// place among them, as xz --list shows several files.
bool showSummary(const InfoOptions &options, std::size_t index, TextOutput &out)
{
    const std::string &file = options.files[index];
    sampledex model;
    if (!loadDescriptor(model, file, options.form))
        return false;
    if (options.files.size() > 1) {
        if (index > 0)
            out.write("\n");
        out.write(descriptortext::printablePath(inputName(file)));
        out.write(" (" + std::to_string(index + 1) + "/" + std::to_string(options.files.size()) + ")\n");
    }
    out.write(descriptortext::summary(model, options.encoding));
    return true;
}

} // namespace

// A file that cannot be read is reported and the others are still shown.
ExitCode runInfo(const InfoOptions &options)
{
    bool allShown = true;
    TextOutput out;
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        out.flush();
        allShown = showSummary(options, i, out) && allShown;
    }
    return out.finish() && allShown ? exitSuccess : exitFailure;
}
