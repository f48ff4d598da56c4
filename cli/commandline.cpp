#include "commandline.h"

#include "commands.h"
#include "progress.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>

namespace {

// A subcommand and the work it does once the whole command line is parsed.
struct Subcommand {
    CLI::App *app;
    std::function<ExitCode()> work;
};

template <class Options>
Subcommand addSubcommand(CLI::App &parent, const char *name, const char *help, const char *example,
                         ExitCode (*run)(const Options &), void (*addOptions)(CLI::App &, Options &))
{
    auto options = std::make_shared<Options>();
    CLI::App *app = parent.add_subcommand(name, help);
    addOptions(*app, *options);
    app->footer(std::string("Example:\n  ") + example +
                "\n\nExit status: 0 done, 1 failed (the reason on stderr), 2 bad command line.\n"
                "-q/--quiet and --version work here as before the command.");
    return {app, [options, run] { return run(*options); }};
}

// "-" is standard input or output; "--" ends the options before a file
// whose name begins with "-".
constexpr const char *inputHelp = " (- for standard input)";
constexpr const char *outputHelp = " (- for standard output)";

// --prs and --plain, of which one at most: `set` takes the form named.
void addFormFlags(CLI::App &command, const std::function<void(Form)> &set, const char *what)
{
    CLI::Option *prs = command.add_flag_callback(
        "--prs", [set] { set(Form::Compressed); }, std::string(what) + " PRS-compressed");
    CLI::Option *plain = command.add_flag_callback(
        "--plain", [set] { set(Form::Plain); }, std::string(what) + " plain");
    prs->excludes(plain);
}

void addFormFlags(CLI::App &command, std::optional<Form> &form, const char *what)
{
    addFormFlags(
        command, [&form](Form named) { form = named; }, what);
}

void addFormOption(CLI::App &command, const char *name, std::optional<Form> &form, const char *help)
{
    command
        .add_option_function<std::string>(
            name,
            [&form](const std::string &value) { form = value == "prs" ? Form::Compressed : Form::Plain; },
            help)
        ->check(CLI::IsMember({"bin", "prs"}));
}

constexpr const char *readFormHelp = "Read the file";

void addDescriptorInput(CLI::App &command, DescriptorInput &input)
{
    command.add_option("FILE", input.file, std::string("Descriptor file") + inputHelp)->required();
    addFormFlags(command, input.form, readFormHelp);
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
    command.add_option("JSON", options.json, std::string("Document in the form dump writes") + inputHelp)
        ->required();
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    addFormFlags(command, options.form, "Write OUT");
}

void addConvertOptions(CLI::App &command, ConvertOptions &options)
{
    command.add_option("IN", options.in, std::string("Descriptor file to read") + inputHelp)->required();
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    addFormOption(command, "--from", options.from, "bin or prs (default: by the content)");
    addFormOption(command, "--to", options.to, "bin or prs (default: prs for a name ending in .prs)");
}

void addImportPacOptions(CLI::App &command, ImportPacOptions &options)
{
    command.add_option("DESCRIPTOR", options.descriptor, "Descriptor file, saved in place")
        ->required()
        ->check([](const std::string &path) {
            return path == "-" ? std::string("edited in place, so it cannot be standard input")
                               : std::string();
        });
    command.add_option("PAC", options.archives, "PAC archives, imported in order")->required();
    addFormFlags(
        command, [&options](Form named) { options.from = options.to = named; }, "Read and save it");
    addFormOption(command, "--from", options.from, "bin or prs (default: by the content)");
    addFormOption(command, "--to", options.to, "bin or prs (default: the form read)");
    command.add_option("--at", options.at, "Position of the first new entry (default: the end)");
}

void addDefaultOptions(CLI::App &command, DefaultOptions &options)
{
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    addFormFlags(command, options.form, "Write OUT");
}

void addPrsOptions(CLI::App &command, PrsOptions &options)
{
    command.add_option("IN", options.in, std::string("File to read") + inputHelp)->required();
    command.add_option("OUT", options.out, std::string("File to write") + outputHelp)->required();
}

// The raw codec, one level down: "sampledex prs compress IN OUT".
std::vector<Subcommand> addPrsSubcommands(CLI::App &app)
{
    CLI::App *prs = app.add_subcommand("prs", "The PRS codec on any file");
    prs->require_subcommand(1);
    prs->footer("Example:\n  sampledex prs decompress blob.prs - | xxd | less");
    return {addSubcommand(*prs, "compress", "Compress IN into OUT",
                          "sampledex prs compress blob.raw blob.prs", runPrsCompress, addPrsOptions),
            addSubcommand(*prs, "decompress", "Decompress IN into OUT",
                          "sampledex prs decompress blob.prs blob.raw", runPrsDecompress, addPrsOptions)};
}

std::vector<Subcommand> addSubcommands(CLI::App &app)
{
    std::vector<Subcommand> subcommands{
        addSubcommand(app, "info", "Show the description, the entries and the highest sample ID",
                      "sampledex info game/sound.prs", runInfo, addDescriptorInput),
        addSubcommand(app, "dump", "Write the whole descriptor to standard output",
                      "sampledex dump sound.bin | jq '.entries[].fileName'", runDump, addDumpOptions),
        addSubcommand(
            app, "build", "Write a descriptor from a JSON document",
            "sampledex dump sound.prs | jq '.description = \"Forest\"' | sampledex build - sound.prs",
            runBuild, addBuildOptions),
        addSubcommand(app, "convert", "Rewrite a descriptor plain or PRS-compressed",
                      "sampledex convert sound.bin sound.prs", runConvert, addConvertOptions),
        addSubcommand(app, "import-pac",
                      "Add an entry for each PAC archive, or bring its entry in line with it",
                      "sampledex import-pac sound.bin pacs/forest.pac pacs/cave.pac --at 0", runImportPac,
                      addImportPacOptions),
        addSubcommand(app, "default", "Write the built-in default descriptor", "sampledex default start.prs",
                      runDefault, addDefaultOptions),
    };
    for (Subcommand &subcommand : addPrsSubcommands(app))
        subcommands.push_back(std::move(subcommand));
    return subcommands;
}

// Edits needed to turn one word into the other (Levenshtein distance).
std::size_t distance(const std::string &a, const std::string &b)
{
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The command most like `word`, when one is close enough to be what was meant.
std::optional<std::string> nearest(const std::string &word, const std::vector<CLI::App *> &commands)
{
    std::optional<std::string> best;
    std::size_t bestDistance = std::max<std::size_t>(2, word.size() / 3) + 1;
    for (const CLI::App *command : commands) {
        const std::string &name = command->get_name();
        const std::size_t d = name.rfind(word, 0) == 0 && word.size() >= 2 ? 1 : distance(word, name);
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

// Checks that each word standing where a command must stand names one, and
// says so when it does not: "'infoo' is not a command; did you mean 'info'?".
bool commandsKnown(CLI::App &app, int argc, char **argv)
{
    CLI::App *level = &app;
    std::string path = "sampledex";
    for (int i = 1; i < argc && !level->get_subcommands({}).empty(); ++i) {
        const std::string word = argv[i];
        if (word.empty() || word[0] == '-')
            continue;
        const std::vector<CLI::App *> commands = level->get_subcommands({});
        const auto found = std::find_if(commands.begin(), commands.end(),
                                        [&](const CLI::App *command) { return command->get_name() == word; });
        if (found != commands.end()) {
            level = *found;
            path += " " + word;
            continue;
        }
        const std::optional<std::string> guess = nearest(word, commands);
        std::fprintf(stderr, "sampledex: '%s' is not a%s command; %s\n", word.c_str(),
                     level == &app ? "" : (" " + level->get_name()).c_str(),
                     guess ? ("did you mean '" + *guess + "'?").c_str()
                           : ("see '" + path + " --help'").c_str());
        return false;
    }
    return true;
}

// The parser's complaint under the tool's name, and where to find the usage.
std::string failureMessage(const CLI::App *app, const CLI::Error &error)
{
    std::string path = app->get_name();
    for (const CLI::App *level = app; !level->get_subcommands().empty();) {
        level = level->get_subcommands().front();
        path += " " + level->get_name();
    }
    return "sampledex: " + std::string(error.what()) + "\nTry '" + path + " --help' for more information.\n";
}

} // namespace

int runCommandLine(int argc, char **argv)
{
    CLI::App app{"Reads, writes and converts sample descriptor files, plain or PRS-compressed.", "sampledex"};
    app.set_version_flag("--version", std::string("sampledex ") + SAMPLEDEX_VERSION);
    app.add_flag_callback(
        "-q,--quiet", [] { Progress::silence(); }, "Print nothing but errors");
    app.require_subcommand(1);
    app.failure_message(failureMessage);
    app.fallthrough(); // the options above are taken after a command too
    app.footer("A file read may be plain or PRS-compressed: its content tells. A file written is\n"
               "compressed when its name ends in .prs, unless --prs or --plain says otherwise.\n\n"
               "Examples:\n"
               "  sampledex info game/sound.prs\n"
               "  sampledex dump game/sound.prs > sound.json\n"
               "  sampledex build sound.json game/sound.prs\n\n"
               "Exit status: 0 done, 1 failed (the reason on stderr), 2 bad command line.\n"
               "See sampledex(1) for the whole manual.");
    const std::vector<Subcommand> subcommands = addSubcommands(app);
    if (!commandsKnown(app, argc, argv))
        return exitUsage;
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
