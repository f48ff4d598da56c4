#include "helpformat.h"

#include "terminal.h"

#include <cstdio>
#include <sstream>

namespace usage {
namespace {

// Where the rest of a line goes when it is wrapped: under an option's or a
// command's description (the text after the first gap of two spaces), or
// else under the line's own start; `start` is where the line's text begins.
std::size_t continuationIndent(const std::string &line, std::size_t start, std::size_t width)
{
    const std::size_t gap = line.find("  ", start);
    const std::size_t description = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    const std::size_t indent = description == std::string::npos ? start : description;
    return indent + 20 <= width ? indent : 0;
}

// The line broken at spaces into lines of at most `width` characters; a word
// longer than a whole line stands on a line of its own.
std::string wrappedLine(const std::string &line, std::size_t width)
{
    const std::size_t start = line.find_first_not_of(' ');
    if (line.size() <= width || start == std::string::npos)
        return line;
    const std::string indent(continuationIndent(line, start, width), ' ');
    std::string wrapped, rest = line;
    while (rest.size() > width) {
        const std::size_t text = rest.find_first_not_of(' ');
        std::size_t at = rest.rfind(' ', width);
        if (at == std::string::npos || at < text)
            at = rest.find(' ', width);
        const std::size_t next = at == std::string::npos ? at : rest.find_first_not_of(' ', at);
        if (next == std::string::npos)
            break;
        wrapped += rest.substr(0, rest.find_last_not_of(' ', at) + 1) + "\n";
        rest = indent + rest.substr(next);
    }
    return wrapped + rest;
}

// The help as wide as the terminal it goes to, 80 columns when it goes
// elsewhere, less one so that no terminal wraps a full line itself.
std::string wrapped(const std::string &help)
{
    const std::size_t width =
        (terminal::isTerminal(stdout) ? terminal::columns(stdout).value_or(80) : 80) - 1;
    std::istringstream lines(help);
    std::string text;
    for (std::string line; std::getline(lines, line);)
        text += wrappedLine(line, std::max<std::size_t>(width, 20)) + "\n";
    return text;
}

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

    std::string make_help(const CLI::App *app, std::string name, CLI::AppFormatMode mode) const override
    {
        return wrapped(CLI::Formatter::make_help(app, std::move(name), mode));
    }

    std::string make_positionals(const CLI::App *app) const override
    {
        const std::vector<const CLI::Option *> arguments =
            app->get_options([](const CLI::Option *option) { return option->get_positional(); });
        return arguments.empty() ? std::string() : make_group("Arguments", true, arguments);
    }
};

} // namespace

std::shared_ptr<CLI::Formatter> helpFormatter()
{
    return std::make_shared<HelpFormatter>();
}

} // namespace usage
