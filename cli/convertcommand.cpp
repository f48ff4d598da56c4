/*
 * Converts a descriptor between forms by loading it into a model and saving that.
 */
#include "commands.h"

ExitCode runConvert(const ConvertOptions &options)
{
    std::optional<Output> output = Output::open(options.out);
    if (!output)
        return exitFailure;
    sampledex model;
    // The input is read whole before the save, so both paths may name one plain file.
    if (!loadDescriptor(model, options.in, options.from))
        return exitFailure;
    return saveDescriptor(model, *output, options.to) ? exitSuccess : exitFailure;
}
