#include "vcscommands.h"

#include "descriptormerge.h"
#include "mergereport.h"

#include <filesystem>

namespace {

// git hands the driver an empty file as BASE when the two sides added the
// file each on its own: nothing in common, so the merge starts from a
// descriptor without description or entries.
bool loadBase(sampledex &base, const std::string &path, std::optional<Form> form)
{
    std::error_code error;
    if (path != "-" && std::filesystem::is_regular_file(path, error) &&
        std::filesystem::file_size(path, error) == 0) {
        base.setDescription("");
        return true;
    }
    return loadDescriptor(base, path, form).has_value();
}

bool loadAll(const MergeOptions &options, sampledex &base, sampledex &ours, sampledex &theirs,
             std::optional<Form> &oursForm)
{
    if (options.base == "-" && options.theirs == "-") {
        printError("only one of BASE and THEIRS can be standard input");
        return false;
    }
    return loadBase(base, options.base, options.from) &&
           (oursForm = loadDescriptor(ours, options.ours, options.from)) &&
           loadDescriptor(theirs, options.theirs, options.from);
}

bool writeReport(std::optional<Output> &report, const std::vector<descriptormerge::Conflict> &conflicts,
                 const TextEncoding &encoding)
{
    if (!report)
        return true;
    const std::string text = mergereport::json(conflicts, encoding);
    return writeOutput(*report, {reinterpret_cast<const uint8_t *>(text.data()), text.size()});
}

} // namespace

ExitCode runMerge(const MergeOptions &options)
{
    // OURS's output, opened before anything is read, holds its edit lock to
    // the replace: another command's edit of it ends before our read or
    // begins after our replace, so neither is lost.
    std::optional<Output> output = Output::open(options.ours);
    if (!output)
        return diffTrouble;
    std::optional<Output> report;
    if (!options.report.empty() && !(report = Output::open(options.report, Output::Content::MaybeText)))
        return diffTrouble;
    sampledex base, ours, theirs;
    std::optional<Form> oursForm;
    if (!loadAll(options, base, ours, theirs, oursForm))
        return diffTrouble;
    descriptormerge::Result result = descriptormerge::merge(base, ours, theirs);
    // The report goes first: when it cannot be written, OURS is left as it was.
    if (!writeReport(report, result.conflicts, options.encoding) ||
        !saveDescriptor(result.merged, *output, *oursForm))
        return diffTrouble;
    for (const descriptormerge::Conflict &conflict : result.conflicts)
        printError("conflict: " + mergereport::conflictLine(conflict));
    if (result.conflicts.empty())
        return exitSuccess;
    printFailure(options.name.empty() ? options.ours : options.name,
                 "merged with " + std::to_string(result.conflicts.size()) +
                     (result.conflicts.size() == 1 ? " conflict" : " conflicts") + ", ours kept there");
    return exitFailure;
}
