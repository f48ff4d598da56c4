#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The work of each subcommand, as a function of its parsed options. Each tells
// the user on stderr what went wrong before it returns exitFailure.

enum ExitCode : int { exitSuccess = 0, exitFailure = 1, exitUsage = 2 };

struct DescriptorInput {
    std::string file;
    bool compressed = false;
};

struct DumpOptions {
    DescriptorInput input;
    std::string format = "json";
};

struct BuildOptions {
    std::string json;
    std::string out;
    bool compressed = false;
};

// An empty form means: compressed when the file name ends in ".prs".
struct ConvertOptions {
    std::string in;
    std::string out;
    std::string from;
    std::string to;
};

struct DefaultOptions {
    std::string out;
    bool compressed = false;
};

struct ImportPacOptions {
    DescriptorInput descriptor;
    std::vector<std::string> archives;
    uint32_t at = UINT32_MAX; // past the end: new entries are appended
};

struct PrsOptions {
    std::string in;
    std::string out;
};

ExitCode runInfo(const DescriptorInput &options);
ExitCode runDump(const DumpOptions &options);
ExitCode runBuild(const BuildOptions &options);
ExitCode runConvert(const ConvertOptions &options);
ExitCode runDefault(const DefaultOptions &options);
ExitCode runImportPac(const ImportPacOptions &options);
ExitCode runPrsCompress(const PrsOptions &options);
ExitCode runPrsDecompress(const PrsOptions &options);
