#include "parseproblem.h"

namespace usage {
namespace {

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

} // namespace

// The parser's complaint in the tool's words; the parser's own texts are
// kept only where they are built from ours (the validators' messages).
Problem parseProblem(const CLI::App &app, const CLI::ParseError &error)
{
    const CLI::App *command = deepestCommand(app);
    const std::string where = command == &app ? "" : pathOf(command).substr(app.get_name().size() + 1) + ": ";
    std::string text = error.what();
    if (dynamic_cast<const CLI::RequiredError *>(&error))
        text = where + missingPart(command);
    else if (dynamic_cast<const CLI::ExtrasError *>(&error))
        text = where + unexpectedPart(app);
    else if (dynamic_cast<const CLI::ExcludesError *>(&error))
        text = conflictPart(command);
    return {text, pathOf(command)};
}

} // namespace usage
