/*
 * Loads one descriptor and writes it out in the chosen format; a failed load or an unfinished
 * output gives exitFailure.
 */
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
    // Any format other than "csv" and "text" falls through to JSON.
    if (options.format == "csv")
        descriptortext::csv(model, out, options.encoding);
    else if (options.format == "text")
        descriptorlines::write(model, out);
    else
        descriptorjson::write(model, out, options.encoding);
    return out.finish() ? exitSuccess : exitFailure;
}
