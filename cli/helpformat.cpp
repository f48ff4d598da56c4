#include "helpformat.h"

namespace usage {
namespace {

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

std::shared_ptr<CLI::Formatter> helpFormatter()
{
    return std::make_shared<HelpFormatter>();
}

} // namespace usage
