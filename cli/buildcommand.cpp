#include "commands.h"

#include "descriptorfiles.h"
#include "descriptorjson.h"

ExitCode runBuild(const BuildOptions &options)
{
    const auto text = readFile(options.json);
    if (!text)
        return exitFailure;
    sampledex model;
    try {
        descriptorjson::fromText(*text, model);
    } catch (const descriptorjson::Error &error) {
        printError(options.json + ": " + error.what());
        return exitFailure;
    }
    return saveDescriptor(model, options.out, options.compressed) ? exitSuccess : exitFailure;
}
