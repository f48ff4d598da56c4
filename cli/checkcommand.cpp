/*
 * Checks descriptor files in turn, writes their findings as text lines or one JSON array, and
 * turns the totals into the exit code. One tally, one output and one `first` flag serve the whole
 * run, so counts and commas carry across files. The summary follows once the output has finished.
 */
#include "commands.h"

#include "checkreport.h"
#include "pacfolder.h"
#include "progress.h"

#include <filesystem>
#include <system_error>

namespace {

// Checks one file and writes its findings; false when it cannot be read,
// which has been told.
bool checkFile(const CheckOptions &options, const std::string &file, PacFolder *folder, bool &first,
               checkreport::Tally &tally, TextOutput &out)
{
    sampledex model;
    if (!loadDescriptor(model, file, options.form))
        return false;
    const bool json = options.format == "json";
    for (const descriptorcheck::Finding &finding : descriptorcheck::check(model, folder)) {
        tally.count(finding);
        // The comma leads, so nothing need be known about later findings: two files with one
        // finding each still give one comma.
        if (json)
            out.write((first ? "\n  " : ",\n  ") +
                      checkreport::jsonObject(file, model, finding, options.encoding));
        else
            out.write(checkreport::textLine(inputName(file), model, finding));
        first = false;
    }
    return true;
}

bool isFolder(const std::string &path)
{
    // With an error code passed, a path that cannot be examined gives false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

} // namespace

// Every file is checked, even after one that cannot be read.
ExitCode runCheck(const CheckOptions &options)
{
    std::optional<PacFolder> folder;
    if (options.pacDir) {
        if (!isFolder(*options.pacDir)) {
            printFailure(*options.pacDir, "--pac-dir: not a folder");
            return exitUsage;
        }
        folder.emplace(*options.pacDir);
    }
    checkreport::Tally tally{.files = options.files.size(), .archivesChecked = folder.has_value()};
    TextOutput out;
    const bool json = options.format == "json";
    if (json)
        out.write("[");
    bool first = true;
    for (const std::string &file : options.files) {
        // Earlier findings go out before this file's load can report a failure.
        out.flush();
        tally.read += checkFile(options, file, folder ? &*folder : nullptr, first, tally, out);
    }
    if (json)
        out.write(first ? "]\n" : "\n]\n");
    if (!out.finish())
        return exitUsage;
    if (!Progress::silenced())
        Progress::printLine("sampledex: " + checkreport::summary(tally));
    // Unread files outrank findings: with 2 of 3 read and errors found, the result is exitUsage,
    // not exitFailure.
    if (tally.read < tally.files)
        return exitUsage;
    return tally.errors > 0 ? exitFailure : exitSuccess;
}
