#include "commands.h"

#include "defaultimage.h"
#include "descriptorfile.h"

namespace {

bool loadBuiltIn(sampledex &model)
{
    if (descriptorfile::readImage(model, defaultSampledexImage(), false))
        return true;
    printError("the built-in descriptor is missing");
    return false;
}

} // namespace

// Written as the editor's Generate Default and Save write it: through the
// model, so the samples' offsets are 0 like those of every saved descriptor.
ExitCode runDefault(const DefaultOptions &options)
{
    std::optional<Output> output = Output::open(options.out);
    if (!output)
        return exitFailure;
    sampledex model;
    if (!loadBuiltIn(model))
        return exitFailure;
    return saveDescriptor(model, *output, options.form) ? exitSuccess : exitFailure;
}
