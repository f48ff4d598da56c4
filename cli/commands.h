#pragma once

#include "descriptorfiles.h"
#include "textencoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The work of each subcommand, as a function of its parsed options. Each tells
// the user on stderr what went wrong before it returns exitFailure. A form
// left empty is found as descriptorfiles.h says: by the content for a file
// read, by the name for a file written.

enum ExitCode : int { exitSuccess = 0, exitFailure = 1, exitUsage = 2 };

struct DescriptorInput {
    std::string file;
    std::optional<Form> form;
};

// The forms of several files read: all of them, or each by its content.
// `encoding` is that of the stored names and description, which the text
// forms carry as UTF-8.
struct InfoOptions {
    std::vector<std::string> files;
    std::optional<Form> form;
    TextEncoding encoding;
};

struct DumpOptions {
    DescriptorInput input;
    std::string format = "json";
    TextEncoding encoding;
};

struct BuildOptions {
    std::string json;
    std::string out;
    std::optional<Form> form;
    TextEncoding encoding;
};

struct ConvertOptions {
    std::string in;
    std::string out;
    std::optional<Form> from;
    std::optional<Form> to;
};

struct DefaultOptions {
    std::string out;
    std::optional<Form> form;
};

// Without `to`, the descriptor is saved in the form it was read in.
struct ImportPacOptions {
    std::string descriptor;
    std::optional<Form> from;
    std::optional<Form> to;
    std::vector<std::string> archives;
    uint32_t at = UINT32_MAX; // past the end: new entries are appended
    TextEncoding encoding;    // that of the names stored
};

// Without `pacDir`, the entries' archives are not looked up.
struct CheckOptions {
    std::vector<std::string> files;
    std::optional<Form> form;
    std::optional<std::string> pacDir;
    std::string format = "text";
    TextEncoding encoding;
};

struct PrsOptions {
    std::string in;
    std::string out;
};

ExitCode runInfo(const InfoOptions &options);
ExitCode runDump(const DumpOptions &options);
ExitCode runBuild(const BuildOptions &options);
ExitCode runConvert(const ConvertOptions &options);
ExitCode runDefault(const DefaultOptions &options);
ExitCode runImportPac(const ImportPacOptions &options);
// Exit 0 when no error was found (warnings alone are no error), 1 when one
// was, 2 when a file could not be read or the findings not written.
ExitCode runCheck(const CheckOptions &options);
ExitCode runPrsCompress(const PrsOptions &options);
ExitCode runPrsDecompress(const PrsOptions &options);
