#include "commands.h"

#include "descriptorfiles.h"
#include "descriptortext.h"

ExitCode runInfo(const DescriptorInput &options)
{
    sampledex model;
    if (!loadDescriptor(model, options.file, options.compressed))
        return exitFailure;
    return printOutput(descriptortext::summary(model)) ? exitSuccess : exitFailure;
}
