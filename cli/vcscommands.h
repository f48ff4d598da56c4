#pragma once

#include "commands.h"

#include <optional>
#include <string>

// The commands for keeping descriptors in version control.

// diff and cmp's exit status: 0 the same, 1 different, 2 trouble.
constexpr ExitCode diffSame = exitSuccess;
constexpr ExitCode diffDifferent = exitFailure;
constexpr ExitCode diffTrouble = exitUsage;

struct DiffOptions {
    DescriptorInput before;
    DescriptorInput after;
    std::string format = "text";
    TextEncoding encoding; // of the texts in the JSON form
};

// git's merge driver: the result replaces `ours`, in the form it was read in.
// Exit status 0 merged cleanly, 1 with conflicts, 2 trouble (nothing written).
struct MergeOptions {
    std::string base;
    std::string ours;
    std::string theirs;
    std::string report;       // where the conflicts go as JSON, when not empty
    std::string name;         // what OURS is called in messages, when not empty (git's %P)
    std::optional<Form> from; // the form of the three read, when not by their content
    TextEncoding encoding;    // of the texts in the report
};

ExitCode runDiff(const DiffOptions &options);
ExitCode runMerge(const MergeOptions &options);
