#include "commands.h"

#include "descriptorfiles.h"

#include <algorithm>
#include <cctype>

namespace {

bool hasPrsExtension(const std::string &path)
{
    constexpr std::string_view extension = ".prs";
    return path.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), path.end() - extension.size(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool isCompressed(const std::string &form, const std::string &path)
{
    return form.empty() ? hasPrsExtension(path) : form == "prs";
}

} // namespace

ExitCode runConvert(const ConvertOptions &options)
{
    sampledex model;
    if (!loadDescriptor(model, options.in, isCompressed(options.from, options.in)))
        return exitFailure;
    return saveDescriptor(model, options.out, isCompressed(options.to, options.out)) ? exitSuccess
                                                                                     : exitFailure;
}
