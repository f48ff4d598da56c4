#include "commandline.h"

#include "commands.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <memory>

namespace {

// A subcommand and the work it does once the whole command line is parsed.
struct Subcommand {
    CLI::App *app;
    std::function<ExitCode()> work;
};

template <class Options>
Subcommand addSubcommand(CLI::App &parent, const char *name, const char *help,
                         ExitCode (*run)(const Options &), void (*addOptions)(CLI::App &, Options &))
{
    auto options = std::make_shared<Options>();
    CLI::App *app = parent.add_subcommand(name, help);
    addOptions(*app, *options);
    return {app, [options, run] { return run(*options); }};
}

constexpr const char *prsHelp = "The descriptor file is PRS-compressed";
constexpr const char *formHelp = "bin or prs (default: prs for a name ending in .prs, else bin)";

void addDescriptorInput(CLI::App &command, DescriptorInput &input)
{
    command.add_option("FILE", input.file, "Descriptor file")->required();
    command.add_flag("--prs", input.compressed, prsHelp);
}

void addDumpOptions(CLI::App &command, DumpOptions &options)
{
    addDescriptorInput(command, options.input);
    command.add_option("--format", options.format, "json or csv")
        ->check(CLI::IsMember({"json", "csv"}))
        ->capture_default_str();
}

void addBuildOptions(CLI::App &command, BuildOptions &options)
{
    command.add_option("JSON", options.json, "JSON document in the form dump writes")->required();
    command.add_option("OUT", options.out, "Descriptor file to write")->required();
    command.add_flag("--prs", options.compressed, "Write OUT PRS-compressed");
}

void addConvertOptions(CLI::App &command, ConvertOptions &options)
{
    command.add_option("IN", options.in, "Descriptor file to read")->required();
    command.add_option("OUT", options.out, "Descriptor file to write")->required();
    command.add_option("--from", options.from, formHelp)->check(CLI::IsMember({"bin", "prs"}));
    command.add_option("--to", options.to, formHelp)->check(CLI::IsMember({"bin", "prs"}));
}

void addImportPacOptions(CLI::App &command, ImportPacOptions &options)
{
    command.add_option("DESCRIPTOR", options.descriptor.file, "Descriptor file, saved in place")->required();
    command.add_option("PAC", options.archives, "PAC archives, imported in order")->required();
    command.add_flag("--prs", options.descriptor.compressed, prsHelp);
    command.add_option("--at", options.at, "Position of the first new entry (default: the end)");
}

void addDefaultOptions(CLI::App &command, DefaultOptions &options)
{
    command.add_option("OUT", options.out, "Descriptor file to write")->required();
    command.add_flag("--prs", options.compressed, "Write OUT PRS-compressed");
}

void addPrsOptions(CLI::App &command, PrsOptions &options)
{
    command.add_option("IN", options.in, "File to read")->required();
    command.add_option("OUT", options.out, "File to write")->required();
}

// The raw codec, one level down: "sampledex prs compress IN OUT".
std::vector<Subcommand> addPrsSubcommands(CLI::App &app)
{
    CLI::App *prs = app.add_subcommand("prs", "The PRS codec on any file");
    prs->require_subcommand(1);
    return {addSubcommand(*prs, "compress", "Compress IN into OUT", runPrsCompress, addPrsOptions),
            addSubcommand(*prs, "decompress", "Decompress IN into OUT", runPrsDecompress, addPrsOptions)};
}

std::vector<Subcommand> addSubcommands(CLI::App &app)
{
    std::vector<Subcommand> subcommands{
        addSubcommand(app, "info", "Show the description, the entries and the highest sample ID", runInfo,
                      addDescriptorInput),
        addSubcommand(app, "dump", "Write the whole descriptor to standard output", runDump, addDumpOptions),
        addSubcommand(app, "build", "Write a descriptor from a JSON document", runBuild, addBuildOptions),
        addSubcommand(app, "convert", "Rewrite a descriptor plain or PRS-compressed", runConvert,
                      addConvertOptions),
        addSubcommand(app, "import-pac",
                      "Add an entry for each PAC archive, or bring its entry in line with it", runImportPac,
                      addImportPacOptions),
        addSubcommand(app, "default", "Write the built-in default descriptor", runDefault, addDefaultOptions),
    };
    for (Subcommand &subcommand : addPrsSubcommands(app))
        subcommands.push_back(std::move(subcommand));
    return subcommands;
}

} // namespace

int runCommandLine(int argc, char **argv)
{
    CLI::App app{"Reads, writes and converts sample descriptor files.", "sampledex"};
    app.set_version_flag("--version", SAMPLEDEX_VERSION);
    app.require_subcommand(1);
    const std::vector<Subcommand> subcommands = addSubcommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        return app.exit(error) == 0 ? exitSuccess : exitUsage;
    }
    for (const Subcommand &subcommand : subcommands)
        if (subcommand.app->parsed())
            return subcommand.work();
    return exitUsage;
}
