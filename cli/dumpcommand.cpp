#include "commands.h"

#include "descriptorfiles.h"
#include "descriptorjson.h"
#include "descriptorlines.h"
#include "descriptortext.h"

ExitCode runDump(const DumpOptions &options)
{
    sampledex model;
    if (!loadDescriptor(model, options.input.file, options.input.form))
        return exitFailure;
    TextOutput out;
    if (options.format == "csv") {
        descriptortext::csv(model, out);
    } else if (options.format == "text") {
        descriptorlines::write(model, out);
    } else {
        try {
            descriptorjson::write(model, out);
        } catch (const descriptorjson::Error &error) {
            printFailure(inputName(options.input.file), error.what());
            return exitFailure;
        }
    }
    return out.finish() ? exitSuccess : exitFailure;
}
