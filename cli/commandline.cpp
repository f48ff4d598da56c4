/*
 * Builds the tree of commands with CLI11, checks the words against it, parses them and runs the
 * work of the chosen command. Each command pairs its parser node with a closure, and both reach
 * the same options object: parsing fills it, and the closure hands it to the run function.
 * runCommandLine keeps the order: the tree is complete before wordProblem walks it, and parsing
 * starts only when that walk found nothing. Mistakes found by either stage are printed by
 * printUsageError and end in exitUsage.
 */
#include "commandline.h"

#include "commands.h"
#include "commandwords.h"
#include "descriptorfiles.h"
#include "helpformat.h"
#include "parseproblem.h"
#include "progress.h"
#include "usage.h"
#include "vcscommands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A subcommand and the work it does once the whole command line is parsed.
struct Subcommand {
    // Owned by the parser tree, so it is valid only as long as the root App in runCommandLine.
    CLI::App *app;
    // To be called after parsing; earlier it would see only the defaults of the options.
    std::function<ExitCode()> work;
};

// The numbers in these texts repeat the values of ExitCode in commands.h by hand, so the two must
// change together.
constexpr const char *exitStatus =
    "Exit status: 0 done, 1 failed (the reason on stderr), 2 bad command line.";
// For diff and merge, status 1 is a result and not a failure, so they pass their own text in place
// of exitStatus.
constexpr const char *diffStatus = "Exit status: 0 the same, 1 different, 2 trouble.\n"
                                   "With -q only a line saying that they differ.";
constexpr const char *mergeStatus =
    "Exit status: 0 merged, 1 merged with conflicts (OURS's version kept there,\n"
    "each said on stderr), 2 trouble (OURS left as it was).";

// Every command's help ends with this line.
constexpr const char *globalOptions = "-q, -f and -V work here as before the command.";

// Options is deduced from both run and addOptions, so a command whose two functions disagree on
// the type does not compile. The example and status go into the footer, which replaces the one a
// subcommand inherits from its parent.
template <class Options>
Subcommand addSubcommand(CLI::App &parent, const char *name, const char *help, const char *example,
                         ExitCode (*run)(const Options &), void (*addOptions)(CLI::App &, Options &),
                         const char *status = exitStatus)
{
    // The parser keeps references to the fields of this object, so it needs an address that
    // outlives this function. The closure returned below holds the shared pointer; if each copy of
    // it were dropped before parsing, the parser would write into freed memory.
    auto options = std::make_shared<Options>();
    CLI::App *app = parent.add_subcommand(name, help)->group("Commands");
    addOptions(*app, *options);
    app->footer(std::string("Example:\n  ") + example + "\n\n" + status + "\n" + globalOptions);
    return {app, [options, run] { return run(*options); }};
}

// Takes one of `choices`, or says which were meant.
CLI::Validator oneOf(const std::vector<std::string> &choices)
{
    // CLI11 takes an empty string as acceptance and other text as the error message. The choices
    // are captured by value because callers pass a temporary list that is gone by the time parsing
    // runs the check.
    return {[choices](std::string &value) {
                if (std::find(choices.begin(), choices.end(), value) != choices.end())
                    return std::string();
                // For json, csv and text this builds "json or csv or text".
                std::string names;
                for (const std::string &choice : choices)
                    names += (names.empty() ? "" : " or ") + choice;
                return "invalid value: " + usage::quotedValue(value) + " (" + names + ")";
            },
            ""};
}

// A position: a whole number that an entry index can hold, digits only.
const CLI::Validator position{
    [](std::string &value) {
        // Ten digits is the length of 4294967295. The limit also keeps stoull from throwing on a
        // number too large for it, and the digit test keeps out signs and spaces, which stoull
        // would accept. Leading zeros count towards the length, so eleven zeros are refused.
        const bool digits = !value.empty() && value.size() <= 10 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        // The length alone is not enough: 4294967296 has ten digits too and is refused here, while
        // 4294967295 passes.
        if (digits && std::stoull(value) <= UINT32_MAX)
            return std::string();
        return "invalid value: " + usage::quotedValue(value) + " (a position from 0 to 4294967295)";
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
std::vector<CLI::Option *> addFormFlags(CLI::App &command, const std::function<void(Form)> &set,
                                        const char *what)
{
    // Each callback copies `set`, since it runs during parsing, when the reference passed in may
    // no longer be valid.
    CLI::Option *prs = command.add_flag_callback(
        "--prs", [set] { set(Form::Compressed); }, std::string(what) + " PRS-compressed");
    CLI::Option *plain = command.add_flag_callback(
        "--plain", [set] { set(Form::Plain); }, std::string(what) + " plain");
    // CLI11 records an exclusion on both options, so stating it once covers either order on the
    // command line.
    prs->excludes(plain);
    return {prs, plain};
}

// The value is checked before the callback runs, so only bin and prs arrive there and anything
// other than prs can be taken as plain. A new form needs a change in both the list of choices and
// this conversion.
CLI::Option *addFormOption(CLI::App &command, const char *name, const std::function<void(Form)> &set,
                           const char *help)
{
    return valueOption(
               command.add_option_function<std::string>(
                   name,
                   [set](const std::string &value) { set(value == "prs" ? Form::Compressed : Form::Plain); },
                   help),
               "bin|prs")
        ->check(oneOf({"bin", "prs"}));
}

// Stores into `form` by reference, so the optional must live until parsing is over; the shared
// options object sees to that. Without the option it stays empty, which leaves the form to be
// found by content or name.
CLI::Option *addFormOption(CLI::App &command, const char *name, std::optional<Form> &form, const char *help)
{
    return addFormOption(
        command, name, [&form](Form chosen) { form = chosen; }, help);
}

// A file replaced by the command's result.
const CLI::Validator savedInPlace{
    [](std::string &path) {
        // Only the exact word "-" is refused; a file of that name can still be given as "./-".
        return path == "-" ? std::string("invalid value: '-' (it is saved in place, so it cannot be "
                                         "standard input)")
                           : std::string();
    },
    ""};

// One form named two ways: --prs or --plain, or `name` (--from for a file
// read, --to for one written) with bin or prs; one of them at most. `set`
// takes the form named.
void addForm(CLI::App &command, const std::function<void(Form)> &set, const char *name, const char *what,
             const char *help)
{
    // Together with the exclusion between the two flags in addFormFlags, this makes all three
    // mutually exclusive, so `set` never has to settle between two forms named in different ways.
    CLI::Option *named = addFormOption(command, name, set, help);
    for (CLI::Option *flag : addFormFlags(command, set, what))
        flag->excludes(named);
}

void addForm(CLI::App &command, std::optional<Form> &form, const char *name, const char *what,
             const char *help)
{
    addForm(
        command, [&form](Form chosen) { form = chosen; }, name, what, help);
}

constexpr const char *readFormHelp = "Form of the file read (default: by its content)";
constexpr const char *writtenFormHelp = "Form of OUT (default: prs for *.prs)";

// --encoding: the text that names and the description are stored in.
void addEncodingOption(CLI::App &command, TextEncoding &encoding)
{
    // The callback dereferences the result of named without a test. That holds because the check
    // below runs first and refuses a name for which named gives nothing; removing the check would
    // make the dereference undefined.
    valueOption(command.add_option_function<std::string>(
                    "--encoding",
                    [&encoding](const std::string &name) { encoding = *TextEncoding::named(name); },
                    "Texts' encoding: utf-8 or a code page (default: " + TextEncoding().spelled() + ")"),
                "ENC")
        ->check(CLI::Validator(
            [](std::string &name) {
                return TextEncoding::named(name)
                           ? std::string()
                           : "invalid value: " + usage::quotedValue(name) +
                                 " (utf-8 or a code page this system has, such as 1252)";
            },
            ""));
}

void addDescriptorInput(CLI::App &command, DescriptorInput &input)
{
    command.add_option("FILE", input.file, std::string("Descriptor file") + inputHelp)->required();
    addForm(command, input.form, "--from", "Read the file", readFormHelp);
}

void addInfoOptions(CLI::App &command, InfoOptions &options)
{
    // The target is a vector, so one option takes one or more files; required rules out an empty
    // list.
    command.add_option("FILE", options.files, std::string("Descriptor files") + inputHelp)->required();
    addForm(command, options.form, "--from", "Read the files",
            "Form of the files (default: by each one's content)");
    addEncodingOption(command, options.encoding);
}

void addDumpOptions(CLI::App &command, DumpOptions &options)
{
    addDescriptorInput(command, options.input);
    valueOption(
        command.add_option("--format", options.format, "json (the default), csv, or text: a line per sample"),
        "json|csv|text")
        ->check(oneOf({"json", "csv", "text"}));
    addEncodingOption(command, options.encoding);
}

void addDiffOptions(CLI::App &command, DiffOptions &options)
{
    command.add_option("A", options.before.file, std::string("The old descriptor") + inputHelp)->required();
    command.add_option("B", options.after.file, std::string("The new descriptor") + inputHelp)->required();
    valueOption(command.add_option("--format", options.format, "text (the default) or json"), "text|json")
        ->check(oneOf({"text", "json"}));
    // One callback sets both sides, so A and B are either read in the same named form or each by
    // its content.
    addForm(
        command, [&options](Form named) { options.before.form = options.after.form = named; }, "--from",
        "Read A and B", "Form of A and B (default: by each one's content)");
    addEncodingOption(command, options.encoding);
}

void addMergeOptions(CLI::App &command, MergeOptions &options)
{
    // Positional words are assigned in the order these options are added, so swapping the calls
    // would swap the roles of the files.
    command.add_option("BASE", options.base, std::string("The common ancestor") + inputHelp)->required();
    command.add_option("OURS", options.ours, "Our descriptor, replaced by the result in its form")
        ->required()
        ->check(savedInPlace);
    command.add_option("THEIRS", options.theirs, std::string("Their descriptor") + inputHelp)->required();
    valueOption(command.add_option("--report", options.report, "Write the conflicts to FILE as JSON"),
                "FILE");
    valueOption(command.add_option("--name", options.name, "What OURS is called in messages (git's %P)"),
                "NAME");
    addForm(command, options.from, "--from", "Read the three",
            "Form of BASE, OURS and THEIRS (default: by each one's content)");
    addEncodingOption(command, options.encoding);
}

void addBuildOptions(CLI::App &command, BuildOptions &options)
{
    command.add_option("JSON", options.json, std::string("Document as dump writes it") + inputHelp)
        ->required();
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    addForm(command, options.form, "--to", "Write OUT", writtenFormHelp);
    addEncodingOption(command, options.encoding);
}

void addConvertOptions(CLI::App &command, ConvertOptions &options)
{
    command.add_option("IN", options.in, std::string("Descriptor file to read") + inputHelp)->required();
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    // Here --prs and --plain speak for OUT alone, so --from is added without them and does not
    // exclude them: "--from bin --prs" reads a plain file and writes a compressed one.
    addFormOption(command, "--from", options.from, "Form of IN (default: by its content)");
    addForm(command, options.to, "--to", "Write OUT", writtenFormHelp);
}

void addImportPacOptions(CLI::App &command, ImportPacOptions &options)
{
    command.add_option("DESCRIPTOR", options.descriptor, "Descriptor file, saved in place")
        ->required()
        ->check(savedInPlace);
    // The first word goes to DESCRIPTOR and the rest are collected here in the order given.
    command.add_option("PAC", options.archives, "PAC archives, in order (a listed name is updated)")
        ->required();
    // Unlike in convert, the flags set the form read and the form saved together. The two named
    // options set one side each, so "--from prs --to bin" reads a compressed file and saves it
    // plain.
    addFormFlags(
        command, [&options](Form named) { options.from = options.to = named; }, "Read and save it");
    addFormOption(command, "--from", options.from, "Form read (default: by the content)");
    addFormOption(command, "--to", options.to, "Form saved (default: the form read)");
    // Without --at the field keeps UINT32_MAX, which stands for the end. The validator admits that
    // number too, so giving it explicitly means the same as leaving the option out.
    valueOption(command.add_option("--at", options.at, "Position of the first new entry (default: the end)"),
                "N")
        ->check(position);
    addEncodingOption(command, options.encoding);
}

void addCheckOptions(CLI::App &command, CheckOptions &options)
{
    command.add_option("FILE", options.files, std::string("Descriptor files") + inputHelp)->required();
    addForm(command, options.form, "--from", "Read the files",
            "Form of the files (default: by each one's content)");
    // The target is an optional, so leaving the option out differs from naming a folder, and
    // summary can tell the user that archives were not checked.
    valueOption(
        command.add_option("--pac-dir", options.pacDir, "Folder of the PAC archives to check against"),
        "DIR");
    valueOption(command.add_option("--format", options.format, "text (the default) or json"), "text|json")
        ->check(oneOf({"text", "json"}));
    addEncodingOption(command, options.encoding);
}

void addDefaultOptions(CLI::App &command, DefaultOptions &options)
{
    command.add_option("OUT", options.out, std::string("Descriptor file to write") + outputHelp)->required();
    addForm(command, options.form, "--to", "Write OUT", writtenFormHelp);
}

void addPrsOptions(CLI::App &command, PrsOptions &options)
{
    command.add_option("IN", options.in, std::string("File to read") + inputHelp)->required();
    command.add_option("OUT", options.out, std::string("File to write") + outputHelp)->required();
}

// Its exit status tells whether an error was found.
Subcommand checkSubcommand(CLI::App &app)
{
    Subcommand check =
        addSubcommand(app, "check", "Find what makes no sense in descriptors",
                      "sampledex check sound.prs --pac-dir game/sound", runCheck, addCheckOptions);
    // Replaces the footer addSubcommand has just set, because status 1 here means an error found
    // in a descriptor and 2 also covers a file that could not be read. The example passed above is
    // therefore not shown; a change to the help belongs in this text.
    check.app->footer("Example:\n  sampledex check sound.prs --pac-dir game/sound\n\n"
                      "Exit status: 0 no error found (warnings alone: 0), 1 an error found, 2 a file\n"
                      "could not be read or the command line is bad.\n"
                      "-q, -f and -V work here as before the command.");
    return check;
}

// The raw codec, one level down: "sampledex prs compress IN OUT".
std::vector<Subcommand> addPrsSubcommands(CLI::App &app)
{
    // This level has no work of its own: it demands one of its two subcommands, and only those are
    // returned, so the search in runCommandLine finds the inner command and not this one.
    CLI::App *prs = app.add_subcommand("prs", "The PRS codec on any file")->group("Commands");
    prs->require_subcommand(1);
    prs->footer(std::string("Example:\n  sampledex prs decompress blob.prs - | xxd | less\n\n") + exitStatus +
                "\n" + globalOptions);
    return {addSubcommand(*prs, "compress", "Compress IN into OUT",
                          "sampledex prs compress blob.raw blob.prs", runPrsCompress, addPrsOptions),
            addSubcommand(*prs, "decompress", "Decompress IN into OUT",
                          "sampledex prs decompress blob.prs blob.raw", runPrsDecompress, addPrsOptions)};
}

std::vector<Subcommand> addSubcommands(CLI::App &app)
{
    // Elements in braces are evaluated from left to right, so the commands are registered with the
    // parser in the order written. The vector copies them out of the list, which is harmless
    // because the copies share one options object through their closures.
    std::vector<Subcommand> subcommands{
        addSubcommand(app, "info", "Show what descriptors hold", "sampledex info game/sound.prs", runInfo,
                      addInfoOptions),
        addSubcommand(app, "dump", "Write a descriptor as JSON, CSV or text",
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
        checkSubcommand(app),
        addSubcommand(app, "default", "Write the built-in default descriptor", "sampledex default start.prs",
                      runDefault, addDefaultOptions),
        addSubcommand(app, "diff", "Show how two descriptors differ", "sampledex diff old.prs new.bin",
                      runDiff, addDiffOptions, diffStatus),
        addSubcommand(app, "merge", "Merge two descriptors' changes (a git merge driver)",
                      "sampledex merge base.prs sound.prs theirs.prs --report conflicts.json", runMerge,
                      addMergeOptions, mergeStatus),
    };
    // The inner PRS commands join the same flat list, so runCommandLine need not descend into
    // levels to find the one parsed.
    for (Subcommand &subcommand : addPrsSubcommands(app))
        subcommands.push_back(std::move(subcommand));
    return subcommands;
}

// The second line names the level where the mistake was made: for a bad option after info it reads
// "Try 'sampledex info --help' for more information."
void printUsageError(const usage::Problem &problem)
{
    printError(problem.text);
    Progress::printLine("Try '" + problem.helpPath + " --help' for more information.");
}

// Where the manual is: the manual page, or on Windows the page beside the
// program in its ZIP.
#ifdef _WIN32
constexpr const char *manual = "sampledex.html";
#else
constexpr const char *manual = "sampledex(1)";
#endif

} // namespace

int runCommandLine(int argc, char **argv)
{
    CLI::App app{"Reads, writes and converts sample descriptor files, plain or PRS-compressed.", "sampledex"};
    // CLI11 copies the formatter, the help flag, the Windows option style and the fallthrough
    // setting into a subcommand when it is created. They must therefore be set before
    // addSubcommands is called; set afterwards, they would reach only the top level.
    app.formatter(usage::helpFormatter());
    // "/path" is a file on every system, not an option as the parser's
    // Windows default would have it.
    app.allow_windows_style_options(false);
    app.set_version_flag("-V,--version", std::string("sampledex ") + SAMPLEDEX_VERSION, "Show the version");
    app.set_help_flag("-h,--help", "Show this help");
    // This callback and the one for --force act while the line is parsed, so both settings are in
    // place before a command's work begins, wherever the flags stand.
    app.add_flag_callback(
        "-q,--quiet", [] { Progress::silence(); }, "No progress lines, no import report");
    app.add_flag_callback(
        "-f,--force", [] { forceBinaryOutput(); }, "Write binary data to a terminal too");
    // Makes the parser refuse a line with no command, or with more than one at this level.
    app.require_subcommand(1);
    app.fallthrough(); // the options above are taken after a command too
    app.footer("A file read may be plain or PRS-compressed: its content tells. A file written\n"
               "is compressed when its name ends in .prs, unless --to, --prs or --plain says\n"
               "otherwise.\n\n"
               "Examples:\n"
               "  sampledex info game/sound.prs\n"
               "  sampledex dump game/sound.prs > sound.json\n"
               "  sampledex build sound.json game/sound.prs\n\n" +
               std::string(exitStatus) + "\nSee " + manual + " for the whole manual.");
    // Kept in a variable until the end of the function because its closures keep alive the options
    // that parse writes into.
    const std::vector<Subcommand> subcommands = addSubcommands(app);
    // Runs before the parser so that a misspelt word gets a suggestion and the right help path. It
    // judges words only: "sampledex infoo" ends here, while "sampledex info" without a file passes
    // and is refused by parse for the missing FILE.
    if (const std::optional<usage::Problem> problem = usage::wordProblem(app, argc, argv)) {
        printUsageError(*problem);
        return exitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // CLI11 reports a request for help or the version as an exception too, with exit code 0.
        // app.exit prints the text asked for; real errors skip it and are worded by parseProblem
        // instead.
        if (error.get_exit_code() == 0)
            return app.exit(error) == 0 ? exitSuccess : exitUsage;
        printUsageError(usage::parseProblem(app, error));
        return exitUsage;
    }
    // At most one listed command can have been parsed, so the first match is the one chosen.
    for (const Subcommand &subcommand : subcommands)
        if (subcommand.app->parsed())
            return subcommand.work();
    // A fallback: the required subcommands at both levels make parse throw before a line without a
    // command gets this far.
    return exitUsage;
}
