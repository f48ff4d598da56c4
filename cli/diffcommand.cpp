/*
 * Compares two descriptors and answers through both the output and the exit code. Loading,
 * comparing and writing run in that order, and a failure to load or to write ends in diffTrouble,
 * apart from the codes for same and different.
 */
#include "vcscommands.h"

#include "descriptordiff.h"
#include "descriptortext.h"
#include "diffreport.h"
#include "progress.h"

ExitCode runDiff(const DiffOptions &options)
{
    // Standard input can be read to its end only once, so it cannot supply both sides.
    if (options.before.file == "-" && options.after.file == "-") {
        printError("only one of the two descriptors can be standard input");
        return diffTrouble;
    }
    sampledex before, after;
    if (!loadDescriptor(before, options.before.file, options.before.form) ||
        !loadDescriptor(after, options.after.file, options.after.form))
        return diffTrouble;
    const descriptordiff::DescriptorDiff diff = descriptordiff::diff(before, after);
    TextOutput out;
    // As diff -q: a line when they differ, nothing when they are the same.
    if (Progress::silenced()) {
        if (!diff.same())
            out.write("Descriptors " + descriptortext::printablePath(inputName(options.before.file)) +
                      " and " + descriptortext::printablePath(inputName(options.after.file)) + " differ\n");
    } else if (options.format == "json") {
        diffreport::writeJson(before, after, diff, out, options.encoding);
    } else {
        diffreport::writeText(before, after, diff, out);
    }
    // Checked before the verdict, so an incomplete report is not passed off as a finished
    // comparison.
    if (!out.finish())
        return diffTrouble;
    return diff.same() ? diffSame : diffDifferent;
}
