#include "commandwords.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <vector>

namespace usage {
namespace {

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
// "'infoo' is not a command; did you mean 'info'?". The line after it
// points to the help, so this one does not.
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
    return quotedValue(word) + " is not a" + (level.get_parent() ? " " + level.get_name() : "") + " command" +
           (guess ? "; did you mean '" + *guess + "'?" : "");
}

} // namespace

// Walks the words as the parser will.
std::optional<Problem> wordProblem(CLI::App &app, int argc, char **argv)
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
            return Problem{*problem, levels.helpPath()};
    }
    return std::nullopt;
}

} // namespace usage
