#include "commands.h"

#include "descriptortext.h"

ExitCode runInfo(const DescriptorInput &options)
{
    sampledex model;
    if (!loadDescriptor(model, options.file, options.form))
        return exitFailure;
    TextOutput out;
    out.write(descriptortext::summary(model));
    return out.finish() ? exitSuccess : exitFailure;
}
