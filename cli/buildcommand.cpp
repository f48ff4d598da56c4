/*
 * Builds a descriptor from JSON: the text is read into an empty model, which is then saved to the
 * output in the chosen form.
 */
#include "commands.h"

#include "descriptorfiles.h"
#include "descriptorjson.h"
#include "fileio.h"
#include "progress.h"

#include <new>

ExitCode runBuild(const BuildOptions &options)
{
    // Opened before the JSON is read, so an output that cannot be opened ends the command before
    // any parsing.
    std::optional<Output> output = Output::open(options.out);
    if (!output)
        return exitFailure;
    sampledex model;
    {
        // Held in its own block, so the input and its progress are gone before the save starts.
        const InputFile file = openInput(options.json);
        if (!file)
            return exitFailure;
        const Progress progress("reading " + inputName(options.json), !readsTerminal(options.json),
                                Progress::CountedRead{fileio::plainBytesLeft(file.get())});
        try {
            descriptorjson::read(file.get(), model, options.encoding);
        } catch (const descriptorjson::Error &error) {
            printFailure(inputName(options.json), error.what());
            return exitFailure;
        } catch (const std::bad_alloc &) {
            printFailure(inputName(options.json), "cannot read: cannot hold it in memory");
            return exitFailure;
        }
    }
    return saveDescriptor(model, *output, options.form) ? exitSuccess : exitFailure;
}
