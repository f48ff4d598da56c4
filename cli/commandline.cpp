#include "commandline.h"

#include "commands.h"
#include "descriptorfiles.h"
#include "descriptortext.h"
#include "progress.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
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

constexpr const char *exitStatus =
    "Exit status: 0 done, 1 failed (the reason on stderr), 2 bad command line.";

template <class Options>
Subcommand addSubcommand(CLI::App &parent, const char *name, const char *help, const char *example,
                         ExitCode (*run)(const Options &), void (*addOptions)(CLI::App &, Options &))
{
    auto options = std::make_shared<Options>();
    CLI::App *app = parent.add_subcommand(name, help)->group("Commands");
    addOptions(*app, *options);
    app->footer(std::string("Example:\n  ") + example + "\n\n" + exitStatus +
                "\n-q, -f and -V work here as before the command.");
    return {app, [options, run] { return run(*options); }};
}

// A value shown in a message, quoted, with nothing in it that could drive a
// terminal.
std::string quotedValue(const std::string &value)
{
    return "'" + descriptortext::printablePath(value) + "'";
}

// Takes one of `choices`, or says which were meant.
CLI::Validator oneOf(const std::vector<std::string> &choices)
{
    return {[choices](std::string &value) {
                if (std::find(choices.begin(), choices.end(), value) != choices.end())
                    return std::string();
                std::string names;
                for (const std::string &choice : choices)
                    names += (names.empty() ? "" : " or ") + choice;
                return "invalid value: " + quotedValue(value) + " (" + names + ")";
            },
            ""};
}

// A position: a whole number that an entry index can hold, digits only.
const CLI::Validator position{
    [](std::string &value) {
        const bool digits = !value.empty() && value.size() <= 10 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stoull(value) <= UINT32_MAX)
            return std::string();
        return "invalid value: " + quotedValue(value) + " (a position from 0 to 4294967295)";
    },
    ""};

// An option taking a value: given twice, the last one counts, as with
// getopt; `shown` stands for the value in the help.
CLI::Option *valueOption(CLI::Option *option, const char *shown)
{
    return option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->option_text(shown);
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
    valueOption(
        command.add_option_function<std::string>(
            name,
            [&form](const std::string &value) { form = value == "prs" ? Form::Compressed : Form::Plain; },
            help),
        "bin|prs")
        ->check(oneOf({"bin", "prs"}));
}

constexpr const char *readFormHelp = "Read the file";

void addDescriptorInput(CLI::App &command, DescriptorInput &input)
{
    command.add_option("FILE", input.file, std::string("Descriptor file") + inputHelp)->required();
    addFormFlags(command, input.form, readFormHelp);
}

void addInfoOptions(CLI::App &command, InfoOptions &options)
{
    command.add_option("FILE", options.files, std::string("Descriptor files") + inputHelp)->required();
    addFormFlags(command, options.form, "Read the files");
}

void addDumpOptions(CLI::App &command, DumpOptions &options)
{
    addDescriptorInput(command, options.input);
    valueOption(command.add_option("--format", options.format, "json (the default) or csv"), "json|csv")
        ->check(oneOf({"json", "csv"}));
}

void addBuildOptions(CLI::App &command, BuildOptions &options)
{
    command.add_option("JSON", options.json, std::string("Document as dump writes it") + inputHelp)
        ->required();
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    addFormFlags(command, options.form, "Write OUT");
}

void addConvertOptions(CLI::App &command, ConvertOptions &options)
{
    command.add_option("IN", options.in, std::string("Descriptor file to read") + inputHelp)->required();
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    addFormOption(command, "--from", options.from, "Form of IN (default: by its content)");
    addFormOption(command, "--to", options.to, "Form of OUT (default: prs for *.prs)");
}

void addImportPacOptions(CLI::App &command, ImportPacOptions &options)
{
    command.add_option("DESCRIPTOR", options.descriptor, "Descriptor file, saved in place")
        ->required()
        ->check(CLI::Validator(
            [](std::string &path) {
                return path == "-" ? std::string("invalid value: '-' (it is saved in place, so it cannot be "
                                                 "standard input)")
                                   : std::string();
            },
            ""));
    command.add_option("PAC", options.archives, "PAC archives, in order (a listed name is updated)")
        ->required();
    addFormFlags(
        command, [&options](Form named) { options.from = options.to = named; }, "Read and save it");
    addFormOption(command, "--from", options.from, "Form read (default: by the content)");
    addFormOption(command, "--to", options.to, "Form saved (default: the form read)");
    valueOption(command.add_option("--at", options.at, "Position of the first new entry (default: the end)"),
                "N")
        ->check(position);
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
    CLI::App *prs = app.add_subcommand("prs", "The PRS codec on any file")->group("Commands");
    prs->require_subcommand(1);
    prs->footer(std::string("Example:\n  sampledex prs decompress blob.prs - | xxd | less\n\n") + exitStatus);
    return {addSubcommand(*prs, "compress", "Compress IN into OUT",
                          "sampledex prs compress blob.raw blob.prs", runPrsCompress, addPrsOptions),
            addSubcommand(*prs, "decompress", "Decompress IN into OUT",
                          "sampledex prs decompress blob.prs blob.raw", runPrsDecompress, addPrsOptions)};
}

std::vector<Subcommand> addSubcommands(CLI::App &app)
{
    std::vector<Subcommand> subcommands{
        addSubcommand(app, "info", "Show what descriptors hold", "sampledex info game/sound.prs", runInfo,
                      addInfoOptions),
        addSubcommand(app, "dump", "Write a descriptor as JSON or CSV",
                      "sampledex dump sound.bin | jq '.entries[].fileName'", runDump, addDumpOptions),
        addSubcommand(
            app, "build", "Write a descriptor from a JSON document",
            "sampledex dump sound.prs | jq '.description = \"Forest\"' |\n    sampledex build - sound.prs",
            runBuild, addBuildOptions),
        addSubcommand(app, "convert", "Rewrite a descriptor plain or compressed",
                      "sampledex convert sound.bin sound.prs", runConvert, addConvertOptions),
        addSubcommand(app, "import-pac", "Add or update entries from PAC archives",
                      "sampledex import-pac sound.bin pacs/river.pac pacs/wind.pac --at 0", runImportPac,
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

// The name most like `word`, when one is close enough to be what was meant.
std::optional<std::string> nearest(const std::string &word, const std::vector<std::string> &names)
{
    std::optional<std::string> best;
    std::size_t bestDistance = std::max<std::size_t>(2, word.size() / 3) + 1;
    for (const std::string &name : names) {
        const std::size_t d = name.rfind(word, 0) == 0 && word.size() >= 2 ? 1 : distance(word, name);
        if (d < bestDistance) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

// A usage error found before the parser runs, already in the tool's words.
struct UsageError {
    std::string text;
    std::string helpPath; // "sampledex info", for the "Try ... --help" line
};

// The command levels a command line has entered ("sampledex", "info"), each
// knowing its own options and those of the levels above it, which are taken
// after a command too.
class Levels {
public:
    explicit Levels(CLI::App &app) : path_{&app} {}

    CLI::App &current() const { return *path_.back(); }
    void enter(CLI::App *command) { path_.push_back(command); }

    std::string helpPath() const
    {
        std::string text;
        for (const CLI::App *level : path_)
            text += (text.empty() ? "" : " ") + level->get_name();
        return text;
    }

    const CLI::Option *option(const std::string &name) const
    {
        for (const CLI::App *level : path_)
            for (const CLI::Option *option : level->get_options())
                if (!option->get_positional() && option->check_name(name))
                    return option;
        return nullptr;
    }

    std::vector<std::string> longNames() const
    {
        std::vector<std::string> names;
        for (const CLI::App *level : path_)
            for (const CLI::Option *option : level->get_options())
                for (const std::string &name : option->get_lnames())
                    names.push_back("--" + name);
        return names;
    }

private:
    std::vector<CLI::App *> path_;
};

std::string unknownOption(const std::string &word, const Levels &levels)
{
    const std::optional<std::string> guess =
        word.rfind("--", 0) == 0 ? nearest(word, levels.longNames()) : std::nullopt;
    return "unknown option " + quotedValue(word) + (guess ? "; did you mean '" + *guess + "'?" : "");
}

bool takesValue(const CLI::Option *option)
{
    return option->get_expected_min() > 0;
}

// A value stands after its option unless what follows is another option (a
// negative number is a value, which --at then refuses).
bool isValue(const char *word)
{
    return word != nullptr && (word[0] != '-' || std::isdigit(static_cast<unsigned char>(word[1])));
}

// Checks one word that begins with "-": a known option, given a value
// exactly when it takes one. `next` moves past a value given apart.
std::optional<std::string> optionProblem(const std::string &word, const char *following, const Levels &levels,
                                         int &next)
{
    const bool isLong = word.rfind("--", 0) == 0;
    const std::size_t equals = isLong ? word.find('=') : std::string::npos;
    const std::string name = word.substr(0, equals);
    const CLI::Option *option = levels.option(name);
    if (!option && !isLong && word.size() > 2) { // short flags run together: "-qf"
        for (const char letter : word.substr(1)) {
            const CLI::Option *flag = levels.option(std::string{'-', letter});
            if (!flag || takesValue(flag))
                return unknownOption(word, levels);
        }
        return std::nullopt;
    }
    if (!option)
        return unknownOption(name, levels);
    if (!takesValue(option) && equals != std::string::npos)
        return name + ": invalid value: " + quotedValue(word.substr(equals + 1)) + " (it takes none)";
    if (takesValue(option) && equals == std::string::npos) {
        if (!isValue(following))
            return name + ": missing value";
        ++next;
    }
    return std::nullopt;
}

// The word where a command must stand names one, or says so:
// "'infoo' is not a command; did you mean 'info'?".
std::optional<std::string> commandProblem(const std::string &word, Levels &levels)
{
    CLI::App &level = levels.current();
    std::vector<std::string> names;
    for (const CLI::App *command : level.get_subcommands({}))
        names.push_back(command->get_name());
    if (std::find(names.begin(), names.end(), word) != names.end()) {
        levels.enter(level.get_subcommand(word));
        return std::nullopt;
    }
    const std::optional<std::string> guess = nearest(word, names);
    return quotedValue(word) + " is not a" + (level.get_parent() ? " " + level.get_name() : "") +
           " command; " +
           (guess ? "did you mean '" + *guess + "'?" : "see '" + levels.helpPath() + " --help'");
}

// Walks the words as the parser will and finds the first that names no
// command or option, a flag given a value, or an option without its value,
// so that each is told as it is (the parser would take an unknown word for a
// missing or an unexpected argument).
std::optional<UsageError> wordProblem(CLI::App &app, int argc, char **argv)
{
    Levels levels(app);
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--")
            break;
        std::optional<std::string> problem;
        if (word.size() > 1 && word[0] == '-')
            problem = optionProblem(word, i + 1 < argc ? argv[i + 1] : nullptr, levels, i);
        else if (!levels.current().get_subcommands({}).empty())
            problem = commandProblem(word, levels);
        if (problem)
            return UsageError{*problem, levels.helpPath()};
    }
    return std::nullopt;
}

// The command the parser stopped in: the last one entered.
const CLI::App *deepestCommand(const CLI::App &app)
{
    const CLI::App *level = &app;
    while (!level->get_subcommands().empty())
        level = level->get_subcommands().front();
    return level;
}

std::string pathOf(const CLI::App *command)
{
    return command->get_parent() ? pathOf(command->get_parent()) + " " + command->get_name()
                                 : command->get_name();
}

// What is missing in `command`: its next command, or its first argument not
// given.
std::string missingPart(const CLI::App *command)
{
    if (!command->get_subcommands({}).empty()) {
        std::string names;
        for (const CLI::App *sub : command->get_subcommands({}))
            names += (names.empty() ? "" : ", ") + sub->get_name();
        return "missing command: give one of " + names;
    }
    for (const CLI::Option *option : command->get_options())
        if (option->get_positional() && option->get_required() && option->count() == 0)
            return "missing argument: " + option->get_name();
    return "missing argument";
}

std::string unexpectedPart(const CLI::App &app)
{
    const std::vector<std::string> extras = app.remaining(true);
    return "unexpected argument: " + (extras.empty() ? std::string() : quotedValue(extras.front()));
}

// The two options given together of which only one may be.
std::string conflictPart(const CLI::App *command)
{
    for (const CLI::Option *option : command->get_options())
        for (const CLI::Option *other : option->get_excludes())
            if (option->count() > 0 && other->count() > 0)
                return option->get_name() + ", " + other->get_name() +
                       ": conflicting options: give one at most";
    return "conflicting options";
}

// The parser's complaint in the tool's words; the parser's own texts are
// kept only where they are built from ours (the validators' messages).
std::string parseProblem(const CLI::App &app, const CLI::ParseError &error)
{
    const CLI::App *command = deepestCommand(app);
    const std::string where = command == &app ? "" : pathOf(command).substr(app.get_name().size() + 1) + ": ";
    if (dynamic_cast<const CLI::RequiredError *>(&error))
        return where + missingPart(command);
    if (dynamic_cast<const CLI::ExtrasError *>(&error))
        return where + unexpectedPart(app);
    if (dynamic_cast<const CLI::ExcludesError *>(&error))
        return conflictPart(command);
    return error.what();
}

void printUsageError(const std::string &text, const std::string &helpPath)
{
    printError(text);
    Progress::printLine("Try '" + helpPath + " --help' for more information.");
}

// Help without the parser's words for types and relations: each option with
// its value's name, arguments under "Arguments", commands as "COMMAND".
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter()
    {
        column_width(26);
        label("SUBCOMMAND", "COMMAND");
    }

    std::string make_option_opts(const CLI::Option *option) const override
    {
        return option->get_option_text().empty() ? "" : " " + option->get_option_text();
    }

    std::string make_positionals(const CLI::App *app) const override
    {
        const std::vector<const CLI::Option *> arguments =
            app->get_options([](const CLI::Option *option) { return option->get_positional(); });
        return arguments.empty() ? std::string() : make_group("Arguments", true, arguments);
    }
};

} // namespace

int runCommandLine(int argc, char **argv)
{
    CLI::App app{"Reads, writes and converts sample descriptor files, plain or PRS-compressed.", "sampledex"};
    app.formatter(std::make_shared<HelpFormatter>());
    // "/path" is a file on every system, not an option as the parser's
    // Windows default would have it.
    app.allow_windows_style_options(false);
    app.set_version_flag("-V,--version", std::string("sampledex ") + SAMPLEDEX_VERSION, "Show the version");
    app.set_help_flag("-h,--help", "Show this help");
    app.add_flag_callback(
        "-q,--quiet", [] { Progress::silence(); }, "No progress lines, no import report");
    app.add_flag_callback(
        "-f,--force", [] { forceBinaryOutput(); }, "Write binary data to a terminal too");
    app.require_subcommand(1);
    app.fallthrough(); // the options above are taken after a command too
    app.footer("A file read may be plain or PRS-compressed: its content tells. A file written is\n"
               "compressed when its name ends in .prs, unless --prs or --plain says otherwise.\n\n"
               "Examples:\n"
               "  sampledex info game/sound.prs\n"
               "  sampledex dump game/sound.prs > sound.json\n"
               "  sampledex build sound.json game/sound.prs\n\n" +
               std::string(exitStatus) + "\nSee sampledex(1) for the whole manual.");
    const std::vector<Subcommand> subcommands = addSubcommands(app);
    if (const std::optional<UsageError> problem = wordProblem(app, argc, argv)) {
        printUsageError(problem->text, problem->helpPath);
        return exitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        if (error.get_exit_code() == 0)
            return app.exit(error) == 0 ? exitSuccess : exitUsage;
        printUsageError(parseProblem(app, error), pathOf(deepestCommand(app)));
        return exitUsage;
    }
    for (const Subcommand &subcommand : subcommands)
        if (subcommand.app->parsed())
            return subcommand.work();
    return exitUsage;
}
