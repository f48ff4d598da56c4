#include "commands.h"

#include "descriptorfiles.h"
#include "descriptorjson.h"
#include "descriptortext.h"

ExitCode runDump(const DumpOptions &options)
{
    sampledex model;
    if (!loadDescriptor(model, options.input.file, options.input.compressed))
        return exitFailure;
    if (options.format == "csv")
        return printOutput(descriptortext::csv(model)) ? exitSuccess : exitFailure;
    try {
        return printOutput(descriptorjson::toJson(model).dump(2) + '\n') ? exitSuccess : exitFailure;
    } catch (const descriptorjson::Error &error) {
        printError(options.input.file + ": " + error.what());
        return exitFailure;
    }
}
