#include "commands.h"

ExitCode runConvert(const ConvertOptions &options)
{
    sampledex model;
    if (!loadDescriptor(model, options.in, options.from))
        return exitFailure;
    return saveDescriptor(model, options.out, options.to) ? exitSuccess : exitFailure;
}
